"""Runs a scenario with the real Setup.exe in a throw-away Wine prefix.

The base prefix (WINEARCH=win32, no Mono or Gecko, the null graphics driver,
no crash dialog, WIN.INI and SYSTEM.INI left as files) is made once per test
run; each scenario works in a copy of it whose large unchanging files (the
DLLs and programs of Wine) are hard links, so that a copy costs a fraction of
a second. A file the scenario writes is always unlinked first, so the base is
never written through a link.
"""

from __future__ import annotations

import os
import pathlib
import re
import shutil
import subprocess

import reg_text
from scenario import BUTTONS, EXAMPLE_MEDIA, STANDIN, Effects, Scenario

BASE_SETTINGS = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Graphics"="null"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\IniFileMapping\win.ini]

[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\IniFileMapping\system.ini]
"""

# A message box's buttons by control id.
BUTTON_NAMES = {number: name for name, number in BUTTONS.items()}

CONTROL_LINE = re.compile(r'^  control (-?\d+) (\S+) "((?:[^"\\]|\\.)*)"')

# Files of the base prefix that nothing writes: shared by hard links.
SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".tlb", ".nls",
                   ".ttf", ".fon", ".ax", ".ds", ".msstyles", ".vxd", ".com", ".dll16",
                   ".exe16", ".mod16", ".drv16")


def wine_env(prefix: pathlib.Path, overrides: str = "mscoree,mshtml=") -> dict:
    env = dict(os.environ)
    env.update(WINEPREFIX=str(prefix), WINEARCH="win32", WINEDEBUG="-all",
               WINEDLLOVERRIDES=overrides)
    env.pop("DISPLAY", None)
    return env


def wineserver(prefix: pathlib.Path, *args: str) -> None:
    subprocess.run(["wineserver", *args], env=wine_env(prefix), check=False)


def stop(prefix: pathlib.Path) -> None:
    """Ends every process of the prefix; the registry is saved on the way."""
    wineserver(prefix, "-k")
    wineserver(prefix, "-w")


def host_path(prefix: pathlib.Path, drives: dict, windows_path: str) -> pathlib.Path | None:
    """The host file a Windows path names, looked up without regard to case."""
    letter = windows_path[0].upper()
    root = drives.get(letter)
    if root is None:
        return None
    here = pathlib.Path(root)
    for part in [p for p in windows_path[3:].split("\\") if p]:
        if not here.is_dir():
            return None
        match = [c for c in here.iterdir() if c.name.upper() == part.upper()]
        if not match:
            return None
        here = match[0]
    return here


def write_new(path: pathlib.Path, data: bytes) -> None:
    """Writes a file in place of any of the same name in another case (as
    Windows would see it), never through a hard link shared with the base."""
    path.parent.mkdir(parents=True, exist_ok=True)
    for existing in path.parent.iterdir():
        if existing.name.upper() == path.name.upper() and not existing.is_dir():
            existing.unlink()
    path.write_bytes(data)


def make_base(base: pathlib.Path) -> None:
    if base.exists():
        stop(base)
        shutil.rmtree(base)
    base.parent.mkdir(parents=True, exist_ok=True)
    env = wine_env(base)
    subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    settings = base / "drive_c" / "settings.reg"
    settings.write_text(BASE_SETTINGS.replace("\n", "\r\n"), encoding="ascii")
    subprocess.run(["wine", "regedit", "/S", "C:\\settings.reg"], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stop(base)
    settings.unlink()
    # Nothing of the host is visible to the program under test.
    (base / "dosdevices" / "z:").unlink(missing_ok=True)


def clone(base: pathlib.Path, dest: pathlib.Path) -> None:
    if dest.exists():
        shutil.rmtree(dest)
    for folder, dirs, files in os.walk(base):
        rel = pathlib.Path(folder).relative_to(base)
        (dest / rel).mkdir(parents=True, exist_ok=True)
        for name in dirs + files:
            src = pathlib.Path(folder) / name
            dst = dest / rel / name
            if src.is_symlink():
                os.symlink(os.readlink(src), dst)
            elif name in files:
                if name.lower().endswith(SHARED_SUFFIXES) and rel.parts[:1] == ("drive_c",):
                    os.link(src, dst)
                else:
                    shutil.copy2(src, dst)


class WineRun:
    def __init__(self, scenario: Scenario, work: pathlib.Path, base: pathlib.Path,
                 win32_build: pathlib.Path):
        self.scenario = scenario
        self.work = work
        self.prefix = work / "prefix"
        self.media = work / "media"
        self.base = base
        self.standin = (win32_build / "wine-programs" / "kxstandin.exe").read_bytes()
        self.kxauto = win32_build / "wine-programs" / "kxauto.exe"
        self.setup_exe = win32_build / "win32" / "Setup.exe"

    def drives(self) -> dict:
        return {"C": self.prefix / "drive_c", "D": self.media}

    def content(self, value) -> bytes:
        if value is STANDIN:
            return self.standin
        return value.encode("cp1252") if isinstance(value, str) else value

    def prepare_media(self) -> None:
        """The media folder as the scenario describes it, Setup.exe at its root."""
        s = self.scenario
        if self.media.exists():
            shutil.rmtree(self.media)
        if s.media_from:
            shutil.copytree(EXAMPLE_MEDIA / s.media_from, self.media)
        self.media.mkdir(parents=True, exist_ok=True)
        write_new(self.media / "SETUP.EXE", self.setup_exe.read_bytes())
        if s.setup_ini is not None:
            write_new(self.media / "setup.ini", s.setup_ini.encode("cp1252"))
        for rel, value in s.media.items():
            write_new(self.media / rel.replace("\\", "/"), self.content(value))

    def prepare(self) -> None:
        s = self.scenario
        clone(self.base, self.prefix)
        self.prepare_media()
        (self.prefix / "dosdevices" / "d:").symlink_to(self.media.resolve())

        drive_c = self.prefix / "drive_c"
        for path, value in s.files.items():
            write_new(drive_c / path[3:].replace("\\", "/"), self.content(value))
        plan = []
        for w in s.windows:
            write_new(drive_c / w.program[3:].replace("\\", "/"), self.standin)
            name = w.program.rsplit("\\", 1)[-1]
            plan.append(f"[{name}]\r\nwindow_title={w.title}\r\nwindow_class={w.window_class}\r\n")
        for path, ms in s.run_ms.items():
            plan.append(f"[{path.rsplit(chr(92), 1)[-1]}]\r\nrun_ms={ms}\r\n")
        write_new(drive_c / "windows/system32/wineboot.exe", self.standin)

        kx = drive_c / "kx"
        write_new(kx / "kxauto.exe", self.kxauto.read_bytes())
        write_new(kx / "standin.ini", "".join(plan).encode("cp1252"))
        write_new(kx / "command.txt", s.command_line.encode("utf-8"))
        registry = ("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine]\r\n"
                    f"\"Version\"=\"{s.release}\"\r\n\r\n" + s.registry.replace("\r\n", "\n")
                    .replace("\n", "\r\n"))
        write_new(kx / "scenario.reg", registry.encode("cp1252"))

    def import_registry(self, env: dict) -> None:
        """The scenario's registry entries (C:\\kx\\scenario.reg) into the prefix."""
        subprocess.run(["wine", "regedit", "/S", "C:\\kx\\scenario.reg"], env=env, check=True,
                       timeout=60, cwd=self.prefix / "drive_c")

    def wait_for_children(self, env: dict, effects: Effects) -> None:
        # Setup's children may still be starting or running: give them time
        # to end on their own before the rest is ended.
        try:
            subprocess.run(["wineserver", "-w"], env=env, timeout=20)
        except subprocess.TimeoutExpired:
            effects.problems.append("programs still running 20 s after Setup ended")

    def run(self) -> Effects:
        s = self.scenario
        self.prepare()
        env = wine_env(self.prefix)
        effects = Effects("wine")
        try:
            self.import_registry(env)
            args = ["wine", "C:\\kx\\kxauto.exe", "--log", "C:\\kx\\auto.log", "--timeout",
                    str(s.timeout_s), "--cwd", "D:\\"]
            for w in s.windows:
                args += ["--spawn", w.program]
            for answer in s.answers:
                args += answer.kxauto_args()
            args += ["--command-file", "C:\\kx\\command.txt"]
            env = wine_env(self.prefix, "mscoree,mshtml=;wineboot.exe=n")
            env.update(KX_STANDIN_LOG="C:\\kx\\standin.log", KX_STANDIN_PLAN="C:\\kx\\standin.ini")
            env.update(s.environment)
            result = subprocess.run(args, env=env, timeout=s.timeout_s + 30,
                                    cwd=self.prefix / "drive_c")
            if result.returncode not in (0, 2):
                effects.problems.append(f"kxauto ended with status {result.returncode}"
                                        " (3: time-out, 4: could not start)")
            self.wait_for_children(env, effects)
        finally:
            stop(self.prefix)
        self.read_effects(effects)
        return effects

    def read_registry(self) -> dict:
        return reg_text.read_wine_hives(self.prefix)

    def read_effects(self, effects: Effects) -> None:
        kx = self.prefix / "drive_c" / "kx"
        auto_log = (kx / "auto.log").read_text("utf-8", "replace") if (kx / "auto.log").exists() \
            else ""
        (self.work / "kxauto.log").write_text(auto_log)
        # A message box is the dialog with an icon place (control 1088) and
        # its text in control 0xFFFF; any other dialog is one of Setup's own
        # (whose unnamed labels are 0xFFFF too).
        dialog = None
        for line in auto_log.splitlines() + ["end"]:
            if (line.startswith("dialog ") or not line.startswith("  ")) and dialog is not None:
                caption, texts = dialog
                if 65535 in texts and 1088 in texts:
                    effects.messages.append((caption, texts[65535]))
                    effects.message_buttons.append(
                        tuple(BUTTON_NAMES[i] for i in sorted(texts) if i in BUTTON_NAMES))
                else:
                    effects.dialogs.append(caption)
                dialog = None
            if line.startswith("dialog "):
                dialog = (unescape(line[len("dialog "):]), {})
            elif line.startswith("  control ") and dialog is not None:
                m = CONTROL_LINE.match(line)
                if m:
                    dialog[1][int(m.group(1))] = unescape(m.group(3))
            elif line.startswith("exit "):
                effects.exit_code = int(line.split()[1])
            elif line.startswith(("unexpected", "rule not used", "timeout")) or (
                    line.startswith("answer ") and "failed" in line):
                effects.problems.append("kxauto: " + line)
        spawned = {w.program.upper() for w in self.scenario.windows}
        ended_since_start = []
        standin_log = kx / "standin.log"
        lines = standin_log.read_text("cp1252").splitlines() if standin_log.exists() else []
        for line in lines:
            fields = line.split("|")
            if fields[0] == "start":
                program, command, cwd = fields[1], fields[2], fields[3]
                if program.upper().endswith("\\SYSTEM32\\WINEBOOT.EXE"):
                    if "--init" not in command:
                        effects.restart = True
                        if not command.rstrip().endswith("--end-session"):
                            effects.problems.append("ExitWindowsEx not as a plain restart: "
                                                    + command)
                elif program.upper() not in spawned:
                    effects.starts.append((command, cwd))
                    effects.waited_for += ended_since_start
                    ended_since_start = []
            elif fields[0] == "end" and fields[1].upper() not in spawned \
                    and not fields[1].upper().endswith("\\WINEBOOT.EXE"):
                ended_since_start.append(fields[1])
            elif fields[0] == "close":
                effects.closed.append(fields[2])
        effects.registry = self.read_registry()
        drives = self.drives()

        def read_file(path: str):
            found = host_path(self.prefix, drives, path)
            return found.read_bytes() if found is not None and found.is_file() else None

        effects.read_file = read_file


def unescape(quoted: str) -> str:
    text = quoted.strip()
    if text.startswith('"') and text.endswith('"'):
        text = text[1:-1]
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)
