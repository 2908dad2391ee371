"""A generated case turned into what the backends run: the Wine tier's
Scenario, kxsetup's answers file and the media folder (built once per case,
then copied for each backend).
"""

from __future__ import annotations

import pathlib
import shutil

from differential_cases import (PROGRAM_SUFFIXES, STANDIN_TEXT, WINDOWS, apply_inf_edit,
                                setup_ini_bytes)
from scenario import EXAMPLE_MEDIA, STANDIN, Answer, Scenario
from wine_backend import write_new

# Every wait of a driver installation runs to its end under Wine (no card,
# no installer window): a thousandth of the real pauses keeps their order.
PAUSE_SCALE = "0.001"
# Seconds a run under Wine may take before it counts as one that did not end.
WINE_TIMEOUT_S = 15
# The Wine tier's overrides, and no sound driver of the host: the simulated
# machines have no mixer device either (the no-host-sound row).
WINE_OVERRIDES = "mscoree,mshtml=;wineboot.exe=n;winealsa.drv,winepulse.drv,wineoss.drv="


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
