"""Runs a scenario on the simulated PC with kxsetup, on a machine image made
equivalent to the Wine prefix: the same release, Windows and system folders,
registry entries, files, open windows and media.

The current user's registry is HKEY_USERS\\kxuser here, apart from
HKEY_USERS\\.DEFAULT as in Wine (on Windows 9x without user profiles the two
are one key: a known difference of Wine, kept on both sides alike).
"""

from __future__ import annotations

import json
import pathlib
import shutil
import subprocess

import reg_text
from scenario import STANDIN, WINE_RELEASES, Effects, Scenario
from wine_backend import host_path

USER = "kxuser"


def _bytes(value) -> bytes:
    if value is STANDIN:
        return b"MZ stand-in\r\n"
    return value.encode("cp1252") if isinstance(value, str) else value


class SimRun:
    def __init__(self, scenario: Scenario, work: pathlib.Path, kxsetup: pathlib.Path,
                 media: pathlib.Path):
        self.scenario = scenario
        self.work = work / "sim"
        self.kxsetup = kxsetup
        self.media = media  # the Wine run's media folder, reused as it stands

    def machine_ini(self) -> str:
        s = self.scenario
        lines = ["[machine]", f"release = {WINE_RELEASES[s.release]}",
                 "windows_folder = C:\\windows", "system_folder = C:\\windows\\system32",
                 "start_folder = D:\\", f"current_user = {USER}", "", "[drive C]",
                 "folder = C", ""]
        for i, w in enumerate(s.windows):
            lines += [f"[window w{i}]", f"title = {w.title}", f"class = {w.window_class}", ""]
        for i, (path, ms) in enumerate(s.run_ms.items()):
            lines += [f"[program p{i}]", f"path = {path}", f"runs = {ms}ms", ""]
        return "\r\n".join(lines)

    def prepare(self) -> pathlib.Path:
        s = self.scenario
        if self.work.exists():
            shutil.rmtree(self.work)
        machine = self.work / "machine"
        for folder in ("C/windows/system32", "C/windows/inf", "C/Program Files"):
            (machine / folder).mkdir(parents=True, exist_ok=True)
        (machine / "machine.ini").write_text(self.machine_ini(), encoding="cp1252")
        registry = s.registry.replace("[HKEY_CURRENT_USER\\", f"[HKEY_USERS\\{USER}\\")
        (machine / "registry.reg").write_bytes(
            ("REGEDIT4\r\n\r\n" + registry.replace("\r\n", "\n").replace("\n", "\r\n"))
            .encode("cp1252"))
        for path, value in list(s.files.items()) + [(w.program, STANDIN) for w in s.windows]:
            target = machine / "C" / path[3:].replace("\\", "/")
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(_bytes(value))
        answers = []
        for a in s.answers:
            if a.button:
                answers.append(f"[message]\r\ntext = *{a.on}*\r\nanswer = {a.button}\r\n")
            elif hasattr(a, "answers_ini"):  # a rule for one of Setup's own dialogs
                answers.append(a.answers_ini())
        (self.work / "answers.ini").write_text("".join(answers), encoding="cp1252")
        return machine

    def run(self) -> Effects:
        s = self.scenario
        machine = self.prepare()
        report = self.work / "report.json"
        out = self.work / "after"
        args = [str(self.kxsetup), "--machine", str(machine), "--media", str(self.media),
                "--program", s.program, "--answers", str(self.work / "answers.ini"), "--out",
                str(out), "--report", str(report), "--quiet"]
        if s.args:
            args += ["--", s.args]
        result = subprocess.run(args, capture_output=True, text=True, timeout=60)
        (self.work / "kxsetup.out").write_text(result.stdout + result.stderr)
        effects = Effects("simulated PC")
        if result.returncode != 0:
            effects.problems.append(f"kxsetup ended with status {result.returncode}: "
                                    + result.stderr.strip())
        if not report.exists():
            effects.problems.append("kxsetup wrote no report")
            effects.read_file = lambda path: None
            return effects
        data = json.loads(report.read_text())
        effects.exit_code = data.get("exit_code")
        effects.restart = data.get("restart_requested", False)
        if effects.restart and data.get("restart_flags") != 2:
            effects.problems.append(f"ExitWindowsEx flags {data.get('restart_flags')}, "
                                    "not a plain restart (EWX_REBOOT)")
        if data.get("outcome") != "completed":
            effects.problems.append(f"run {data.get('outcome')}: {data.get('message')}")
        effects.starts = [(p["command"], p["current_dir"]) for p in data.get("started", [])
                          if p.get("started")]
        effects.messages = [(m["caption"], m["text"]) for m in data.get("message_boxes", [])]
        registry_text = (out / "registry.reg").read_text("cp1252") if out.exists() else ""
        registry_text = registry_text.replace(f"[HKEY_USERS\\{USER}\\", "[HKEY_CURRENT_USER\\")
        registry_text = registry_text.replace(f"[HKEY_USERS\\{USER}]", "[HKEY_CURRENT_USER]")
        effects.registry = reg_text.parse(registry_text)
        drives = {"C": out / "C", "D": self.media}

        def read_file(path: str):
            found = host_path(out, drives, path)
            return found.read_bytes() if found is not None and found.is_file() else None

        effects.read_file = read_file
        return effects
