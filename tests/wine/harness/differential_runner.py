"""Runs one generated case on both backends and gathers what each run
changed, in one form the comparison reads.

The media is built once per case (media.orig) and copied for each backend.
The Wine side is the Wine tier's WineRun, the simulated PC's the tier's
SimRun; here they are only told where the media comes from, and the state
before the run is taken so that the changes can be found by difference:
every file created, changed or removed on C: and D:, every registry key and
value added, changed or removed.
"""

from __future__ import annotations

import dataclasses
import json
import os
import pathlib
import shutil
import subprocess
import time

import known_differences as known
import reg_text
from differential_cases import (PROGRAM_SUFFIXES, STANDIN_TEXT, WINDOWS, apply_inf_edit,
                                setup_ini_bytes)
from scenario import EXAMPLE_MEDIA, STANDIN, Answer, Scenario
from sim_backend import USER, SimRun
from wine_backend import WineRun, write_new

# Every wait of a driver installation runs to its end under Wine (no card,
# no installer window): a thousandth of the real pauses keeps their order.
PAUSE_SCALE = "0.001"
# Seconds a run under Wine may take before it counts as one that did not end.
WINE_TIMEOUT_S = 25
DIRECTORY = b"<folder>"
# The Wine tier's overrides, and no sound driver of the host: the simulated
# machines have no mixer device either (the no-host-sound row).
WINE_OVERRIDES = "mscoree,mshtml=;wineboot.exe=n;winealsa.drv,winepulse.drv,wineoss.drv="
# Wine's own processes of a prefix, which end with its server.
WINE_OWN_PROCESSES = (b"WINESERVER", b"SERVICES.EXE", b"EXPLORER.EXE", b"WINEDEVICE.EXE",
                      b"PLUGPLAY.EXE", b"SVCHOST.EXE", b"RPCSS.EXE", b"CONHOST.EXE")


@dataclasses.dataclass
class Observed:
    """What one backend's run did, as compared."""
    backend: str
    ended: bool = True
    exit_code: int | None = None
    restart: bool = False
    starts: list = dataclasses.field(default_factory=list)
    messages: list = dataclasses.field(default_factory=list)  # (caption, text, buttons)
    dialogs: list = dataclasses.field(default_factory=list)
    files: dict = dataclasses.field(default_factory=dict)  # PATH -> bytes, DIRECTORY or None
    files_before: dict = dataclasses.field(default_factory=dict)  # PATH -> old bytes (changed)
    registry: dict = dataclasses.field(default_factory=dict)  # see registry_changes
    problems: list = dataclasses.field(default_factory=list)  # the harness's own failures
    rows_used: set = dataclasses.field(default_factory=set)  # known differences evened out


def case_scenario(case: dict) -> Scenario:
    answers = []
    for rule in case["answers"]:
        if rule["kind"] == "message":
            answers.append(Answer(on=rule["on"], button=rule["button"]))
        else:
            answers.append(Answer(on=rule["on"], click=rule["click"], check=tuple(rule["check"]),
                                  uncheck=tuple(rule["uncheck"])))
    files = {path: (STANDIN if value == STANDIN_TEXT else value)
             for path, value in case["files"].items()}
    return Scenario(name=f"case{case['index']}", release=case["release"], args=case["args"],
                    setup_ini=None, registry="\r\n".join(case["registry"]), files=files,
                    windows=[WINDOWS[t] for t in case["windows"]], run_ms=dict(case["run_ms"]),
                    answers=answers, timeout_s=WINE_TIMEOUT_S,
                    environment={"KXSETUP_PAUSE_SCALE": PAUSE_SCALE,
                                 "WINEDLLOVERRIDES": WINE_OVERRIDES})


def answers_ini(case: dict) -> str:
    """kxsetup's answers: each rule answers once, as kxauto's rules do."""
    out = []
    for rule in case["answers"]:
        if rule["kind"] == "message":
            out.append(f"[message]\r\ntext = *{rule['on']}*\r\nanswer = {rule['button']}\r\n"
                       "times = 1\r\n")
            continue
        lines = ["[dialog]", f"dialog = *{rule['on']}*"]
        lines += [f"check = {c}" for c in rule["check"]]
        lines += [f"uncheck = {c}" for c in rule["uncheck"]]
        lines += ["times = 1", "end = OK" if rule["click"] == 1 else "end = Cancel"]
        out.append("\r\n".join(lines) + "\r\n")
    return "".join(out)


def build_media(case: dict, dest: pathlib.Path, setup_exe: bytes, standin: bytes) -> None:
    if dest.exists():
        shutil.rmtree(dest)
    if case["layout"]:
        shutil.copytree(EXAMPLE_MEDIA / case["layout"], dest,
                        ignore=shutil.ignore_patterns(".gitattributes"))
    dest.mkdir(parents=True, exist_ok=True)
    for program in [p for p in dest.rglob("*") if p.is_file()]:
        if str(program.relative_to(dest)).replace("/", "\\").upper().endswith(PROGRAM_SUFFIXES):
            program.write_bytes(standin)
    write_new(dest / "SETUP.EXE", setup_exe)
    ini = case["setup_ini"]
    if ini != "layout":
        for existing in dest.iterdir():
            if existing.name.upper() == "SETUP.INI":
                existing.unlink()
        if ini is not None:
            write_new(dest / "setup.ini", setup_ini_bytes(ini))
    for rel, value in case["media"].items():
        target = dest / rel.replace("\\", "/")
        if value is None:
            if target.exists():
                target.unlink()
        else:
            write_new(target, standin if value == STANDIN_TEXT else value.encode("cp1252"))
    for edit in case["inf_edits"]:
        target = dest / edit["file"].replace("\\", "/")
        if target.is_file():
            target.write_bytes(apply_inf_edit(target.read_bytes(), edit["op"], edit["at"]))


def snapshot(root: pathlib.Path, drive: str) -> dict:
    """Windows path (upper case) -> (host path, is folder, size, mtime, inode)."""
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            host = pathlib.Path(folder) / name
            st = host.lstat()
            rel = str(host.relative_to(root)).replace("/", "\\")
            out[(drive + ":\\" + rel).upper()] = (host, name in dirs, st.st_size, st.st_mtime_ns,
                                                  st.st_ino)
    return out


def file_changes(before: dict, after: dict, before_bytes, old_contents: dict) -> dict:
    """Windows path -> bytes (created or changed), DIRECTORY (a folder
    created) or None (removed); before_bytes(path) reads an old content,
    which old_contents receives for each file changed."""
    changes = {}
    for path, (host, is_dir, size, mtime, ino) in after.items():
        old = before.get(path)
        if old is None:
            changes[path] = DIRECTORY if is_dir else host.read_bytes()
        elif is_dir != old[1]:
            changes[path] = DIRECTORY if is_dir else host.read_bytes()
        elif not is_dir and (size, mtime, ino) != old[2:]:
            data, old_data = host.read_bytes(), before_bytes(path)
            if data != old_data:
                changes[path] = data
                old_contents[path] = old_data
    for path in before:
        if path not in after:
            changes[path] = None
    return changes


def _ancestors(names) -> set:
    """Every key above these: both backends save a key with subkeys only
    through its subkeys, so a key exists when one below it does."""
    return {name.rsplit("\\", i)[0] for name in names for i in range(1, name.count("\\") + 1)}


def canonical_keys(keys: dict) -> dict:
    """HKEY_CLASSES_ROOT under its one name (the classes-root row), root keys
    themselves left out."""
    out = {}
    for name, key in keys.items():
        if name.startswith("HKEY_CLASSES_ROOT\\"):
            name = "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES" + name[len("HKEY_CLASSES_ROOT"):]
        if "\\" in name:
            out[name] = key
    return out


def registry_changes(before: dict, after: dict) -> dict:
    """KEY -> None (removed) or {VALUE: (type, data) or None (removed)}; a key
    added with no values is {}."""
    changes = {}
    implied_after = _ancestors(after)
    implied_before = _ancestors(before)
    for name in set(after) | (implied_after - implied_before):
        key = after.get(name)
        values = key.values if key is not None else {}
        old = before.get(name)
        old_values = old.values if old is not None else {}
        delta = {v: (val.type, val.data) for v, val in values.items()
                 if v not in old_values or (old_values[v].type, old_values[v].data)
                 != (val.type, val.data)}
        delta.update({v: None for v in old_values if v not in values})
        if delta or (old is None and name not in implied_before):
            changes[name] = delta
    for name in set(before) | implied_before:
        if name not in after and name not in implied_after:
            changes[name] = None
    return changes


def read_numbers_as_wine(media: pathlib.Path) -> bool:
    """The profile-int-reading row: setup.ini's numbers written 0x... or +N are given
    to the simulated PC as Wine's GetPrivateProfileIntA reads them (in
    decimal). True when there was one."""
    for ini in [p for p in media.iterdir() if p.name.upper() == "SETUP.INI"]:
        data = ini.read_bytes()
        evened = known.numbers_as_wine_reads_them(data)
        if evened != data:
            ini.write_bytes(evened)
            return True
    return False


class DiffWineRun(WineRun):
    def __init__(self, case: dict, work: pathlib.Path, base: pathlib.Path, win32: pathlib.Path,
                 media: pathlib.Path):
        super().__init__(case_scenario(case), work, base, win32)
        self.case = case
        self.pristine_media = media

    def prepare_media(self) -> None:
        if self.media.exists():
            shutil.rmtree(self.media)
        shutil.copytree(self.pristine_media, self.media)

    def prepare(self) -> None:
        super().prepare()
        self.before = {**snapshot(self.prefix / "drive_c", "C"), **snapshot(self.media, "D")}

    def import_registry(self, env: dict) -> None:
        """Appends the case's entries to the prefix's hive files, which the
        Wine server reads when it starts (a regedit run costs a whole Wine
        start), and starts that server so that it ends as soon as the last
        program has: waiting for Setup's children then costs no more than
        they run."""
        imported = reg_text.parse(
            (self.prefix / "drive_c" / "kx" / "scenario.reg").read_text("cp1252"))
        for file_name, text in reg_text.wine_hive_text(imported).items():
            with open(self.prefix / file_name, "a", encoding="utf-8") as hive:
                hive.write(text)
        subprocess.run(["wineserver", "-p0"], env=env, check=True, timeout=30)

    def wait_for_children(self, env: dict, effects) -> None:
        """Waits until only Wine's own processes are left in the prefix (the
        children of Setup exist as host processes by the time it has ended),
        then ends those at once rather than after their shutdown."""
        deadline = time.monotonic() + 20
        quiet = 0
        log = self.prefix / "drive_c" / "kx" / "auto.log"
        if "timeout after" in (log.read_text("utf-8", "replace") if log.exists() else ""):
            quiet = 2  # Setup was ended from outside: what it started goes too
        while quiet < 2:
            if time.monotonic() > deadline:
                effects.problems.append("programs still running 20 s after Setup ended")
                break
            quiet = quiet + 1 if not self.user_processes() else 0
            time.sleep(0.1)
        subprocess.run(["wineserver", "-k"], env=env, timeout=30)

    def user_processes(self) -> list:
        prefix = f"WINEPREFIX={self.prefix}".encode()
        found = []
        for proc in pathlib.Path("/proc").iterdir():
            if not proc.name.isdigit():
                continue
            try:
                if prefix not in (proc / "environ").read_bytes().split(b"\0"):
                    continue
                command = (proc / "cmdline").read_bytes().replace(b"\0", b" ").upper()
            except OSError:
                continue
            if not any(name in command for name in WINE_OWN_PROCESSES):
                found.append(command)
        return found

    def before_bytes(self, path: str) -> bytes | None:
        """A file's content before the run: the case's own, the media's or
        the base prefix's."""
        host = self.before[path][0]
        if path.startswith("D:"):
            target = self.pristine_media / host.relative_to(self.media)
        else:
            target = self.base / "drive_c" / host.relative_to(self.prefix / "drive_c")
            for written, value in self.case["files"].items():
                if written.upper() == path:
                    return self.content(STANDIN if value == STANDIN_TEXT else value)
            for w in self.scenario.windows:
                if w.program.upper() == path:
                    return self.standin
        return target.read_bytes() if target.is_file() else None

    def read_registry(self) -> dict:
        return self.hives.read(self.prefix)

    def observe(self, hives: reg_text.HiveReader) -> Observed:
        self.hives = hives
        effects = self.run()
        seen = Observed("wine", exit_code=effects.exit_code, restart=effects.restart,
                        starts=list(effects.starts), dialogs=list(effects.dialogs))
        seen.messages = [(c, t, b) for (c, t), b in zip(effects.messages,
                                                         effects.message_buttons)]
        log = (self.work / "kxauto.log").read_text("utf-8", "replace")
        seen.ended = "timeout after" not in log
        if "start failed" in log or not log:
            seen.problems.append("kxauto could not start Setup")
        # A box no rule answers, a rule no box needed, a time-out and a click
        # on a disabled control (it does nothing, on both sides) are part of
        # what is compared, not failures of the harness.
        seen.problems += [p for p in effects.problems
                          if not p.startswith(("kxauto: unexpected", "kxauto: rule not used",
                                               "kxauto: timeout", "kxauto ended with status"))
                          and not p.endswith("failed: the control is disabled or hidden")]
        after = {**snapshot(self.prefix / "drive_c", "C"), **snapshot(self.media, "D")}
        seen.files = file_changes(self.before, after, self.before_bytes, seen.files_before)
        seen.registry = registry_changes(_WineBefore(hives.base, self.scenario_registry()),
                                         canonical_keys(effects.registry))
        return seen

    def scenario_registry(self) -> dict:
        """The case's entries as the prefix holds them (HKEY_CLASSES_ROOT
        under HKEY_LOCAL_MACHINE\\Software\\Classes)."""
        text = (self.prefix / "drive_c" / "kx" / "scenario.reg").read_text("cp1252")
        text = text.replace("[HKEY_CLASSES_ROOT", "[HKEY_LOCAL_MACHINE\\Software\\Classes")
        return reg_text.parse(text)


class _WineBefore(dict):
    """The prefix's registry before the run: the base prefix with the case's
    entries imported over it, looked up without copying the base."""

    def __init__(self, base: dict, imported: dict):
        super().__init__()
        self.base, self.imported = base, imported

    def get(self, name, default=None):
        mine, theirs = self.imported.get(name), self.base.get(name)
        if mine is None:
            return theirs if theirs is not None else default
        if theirs is None:
            return mine
        return reg_text.Key(mine.name, {**theirs.values, **mine.values})

    def __iter__(self):
        yield from self.base
        yield from (k for k in self.imported if k not in self.base)

    def __contains__(self, name):
        return name in self.base or name in self.imported

    def __len__(self):
        return len(self.base) + len(self.imported)


# Where Setup reads and writes the registry: the simulated machine is given
# the Wine prefix's keys there (and the keys above them), as a Windows
# machine has them.
STANDARD_KEYS = tuple(k.upper() + "\\" for k in (
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run",
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall",
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Setup",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class",
    r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\MediaResources",
    r"HKEY_LOCAL_MACHINE\Enum", r"HKEY_LOCAL_MACHINE\Software\ASIO",
    r"HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{D8F1EEE0-F634-11CF-8700-00A0245D918B}",
    r"HKEY_LOCAL_MACHINE\Software\Classes\CLSID\{6A04F3B2-E7C9-4b81-9D35-1C8E52A07F66}",
    r"HKEY_LOCAL_MACHINE\Software\Classes\Space3D",
    r"HKEY_CURRENT_USER\Software\Microsoft\Multimedia",
    r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run",
    r"HKEY_USERS\.DEFAULT\Software\Microsoft\Multimedia"))
STANDARD_KEY_PARENTS = {k[:-1] for k in STANDARD_KEYS} | _ancestors(k[:-1] for k in STANDARD_KEYS)


def dialogs_as_shown(report: dict) -> list:
    """The captions of the dialogs kxsetup showed, in the order they were
    shown (its report lists them as they opened: the main dialog opens
    before the architecture question its initialisation asks, which is
    shown first); the transcript says when each was shown."""
    waiting = {}
    for record in report.get("dialogs", []):
        waiting.setdefault(str(record["dialog"]), []).append(record["caption"])
    shown = []
    for entry in report.get("transcript", []):
        what = entry["what"]
        if what.startswith("dialog ") and " shown: " in what:
            number = what[len("dialog "):].split(" ", 1)[0]
            if waiting.get(number):
                shown.append(waiting[number].pop(0))
    return shown


class DiffSimRun(SimRun):
    def __init__(self, case: dict, work: pathlib.Path, kxsetup: pathlib.Path,
                 media: pathlib.Path, base: pathlib.Path, base_keys: dict, standard_keys: set):
        super().__init__(case_scenario(case), work, kxsetup, media)
        self.case = case
        self.base = base
        self.base_keys = base_keys
        self.standard_keys = standard_keys

    def prepare(self) -> pathlib.Path:
        machine = super().prepare()
        # The standard-keys row: the Wine prefix's keys where Setup looks.
        standard = [key for name, key in self.base_keys.items()
                    if name.startswith(STANDARD_KEYS) or name in STANDARD_KEY_PARENTS]
        text = reg_text.regedit4_text(standard).replace("[HKEY_CURRENT_USER\\",
                                                        f"[HKEY_USERS\\{USER}\\")
        with open(machine / "registry.reg", "a", encoding="cp1252", newline="") as reg:
            reg.write("\r\n" + text)
        # The profile files every Wine prefix has, where the case has none.
        for name in ("win.ini", "system.ini"):
            target = machine / "C" / "windows" / name
            if not target.exists():
                shutil.copy(self.base / "drive_c" / "windows" / name, target)
        (self.work / "answers.ini").write_text(answers_ini(self.case), encoding="cp1252")
        return machine

    def observe(self) -> Observed:
        pristine = self.media
        self.media = self.work.parent / "media.sim"  # SimRun.prepare empties its folder
        if self.media.exists():
            shutil.rmtree(self.media)
        shutil.copytree(pristine, self.media)
        if read_numbers_as_wine(self.media):
            seen_rows = {"profile-int-reading"}
        else:
            seen_rows = set()
        media_before = snapshot(self.media, "D")
        effects = self.run()
        machine = self.work / "machine"
        seen = Observed("simulated PC", exit_code=effects.exit_code, restart=effects.restart,
                        starts=list(effects.starts), rows_used=seen_rows)
        report = self.work / "report.json"
        data = json.loads(report.read_text()) if report.exists() else {}
        seen.ended = data.get("outcome") != "stuck"
        seen.problems = [p for p in effects.problems if not p.startswith("run stuck")]
        seen.messages = [(m["caption"], m["text"], tuple(m["buttons"]))
                         for m in data.get("message_boxes", [])]
        seen.dialogs = dialogs_as_shown(data)
        out = self.work / "after"
        before = snapshot(machine / "C", "C")
        after = snapshot(out / "C", "C") if (out / "C").exists() else dict(before)
        seen.files = file_changes(before, after, lambda path: before[path][0].read_bytes(),
                                  seen.files_before)
        seen.files.update(file_changes(media_before, snapshot(self.media, "D"),
                                       lambda path: (pristine / media_before[path][0]
                                                     .relative_to(self.media)).read_bytes(),
                                       seen.files_before))
        registry_text = (machine / "registry.reg").read_text("cp1252")
        registry_text = registry_text.replace(f"[HKEY_USERS\\{USER}\\", "[HKEY_CURRENT_USER\\")
        seen.registry = registry_changes(canonical_keys(reg_text.parse(registry_text)),
                                         canonical_keys(effects.registry))
        # The standard-keys row: a key that creating its subkey brought into
        # being here, and that every Wine prefix (as Windows) already has.
        for name, values in list(seen.registry.items()):
            if values == {} and name in self.standard_keys:
                del seen.registry[name]
                seen.rows_used.add("standard-keys")
        return seen
