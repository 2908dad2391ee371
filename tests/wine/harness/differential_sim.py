"""One case on the simulated PC: the Wine tier's SimRun on a machine made
equivalent to the Wine prefix (its win.ini and system.ini, its keys where
Setup looks), with answers that each answer once, and the state before the
run taken.
"""

from __future__ import annotations

import json
import pathlib
import shutil

import known_differences as known
import reg_text
from differential_changes import (Observed, _ancestors, canonical_keys, file_changes,
                                  registry_changes, snapshot)
from differential_inputs import answers_ini, case_scenario
from sim_backend import USER, SimRun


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
        # A run stopped as stuck is compared as one that did not end.
        seen.problems = [p for p in effects.problems if not p.startswith("run stuck")
                         and not (not seen.ended and p.startswith("kxsetup ended with status 3"))]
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
