"""One case under Wine: the Wine tier's WineRun with the media built for the
case, the registry entries appended to the prefix's hives, the state before
the run taken, and the prefix ended as soon as Setup's children have.
"""

from __future__ import annotations

import pathlib
import re
import shutil
import subprocess
import time

import reg_text
from differential_changes import Observed, canonical_keys, file_changes, registry_changes, snapshot
from differential_cases import STANDIN_TEXT
from differential_inputs import case_scenario
from scenario import STANDIN
from wine_backend import WineRun

# Wine's own processes of a prefix, which end with its server.
WINE_OWN_PROCESSES = (b"WINESERVER", b"SERVICES.EXE", b"EXPLORER.EXE", b"WINEDEVICE.EXE",
                      b"PLUGPLAY.EXE", b"SVCHOST.EXE", b"RPCSS.EXE", b"CONHOST.EXE")


CATALOG_LINE = re.compile(rb"^\s*CatalogFile\s*=\s*([^\r\n;]*?)\s*$",
                          re.IGNORECASE | re.MULTILINE)


def missing_catalogs(media: pathlib.Path) -> list:
    """The catalog files the media's INFs name that are not beside them."""
    missing = []
    for inf in media.rglob("*"):
        if not inf.is_file() or inf.suffix.upper() != ".INF":
            continue
        beside = {p.name.upper() for p in inf.parent.iterdir()}
        for match in CATALOG_LINE.finditer(inf.read_bytes()):
            name = match.group(1).decode("cp1252").strip('"')
            if name.upper() not in beside:
                missing.append(inf.parent / name)
    return missing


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
        if missing_catalogs(self.pristine_media):
            seen.conditions.add("catalog-missing")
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
