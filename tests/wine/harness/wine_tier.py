#!/usr/bin/env python3
"""The Windows tier's command, as CTest runs it.

  wine_tier.py list
  wine_tier.py prefix --work DIR
  wine_tier.py run NAME --work DIR --win32 BUILD-WIN32 [--kxsetup PATH] [--keep]
  wine_tier.py conformance --work DIR --win32 BUILD-WIN32

`conformance` runs the platform conformance tests (kx_conformance.exe) in a
copy of the base prefix set to Windows 98.

`prefix` makes the base Wine prefix every scenario copies; `run` runs one
scenario under Wine (and on the simulated PC when kxsetup is given) and
exits non-zero with the differences when an expected effect is missing.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys

import scenarios
from scenario import check, compare
from sim_backend import SimRun
from wine_backend import WineRun, clone, make_base, stop, wine_env, write_new


def run_conformance(base: pathlib.Path, work: pathlib.Path, win32: pathlib.Path) -> int:
    prefix = work / "prefix"
    clone(base, prefix)
    kx = prefix / "drive_c" / "kx"
    write_new(kx / "kx_conformance.exe",
              (win32 / "posix" / "conformance" / "kx_conformance.exe").read_bytes())
    write_new(kx / "release.reg", b'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine]\r\n'
              b'"Version"="win98"\r\n')
    env = wine_env(prefix)
    try:
        subprocess.run(["wine", "regedit", "/S", "C:\\kx\\release.reg"], env=env, check=True,
                       timeout=60, cwd=prefix / "drive_c")
        status = subprocess.run(["wine", "C:\\kx\\kx_conformance.exe"], env=env,
                                timeout=120, cwd=prefix / "drive_c").returncode
    finally:
        stop(prefix)
    if status == 0:
        shutil.rmtree(work, ignore_errors=True)
    return status


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["list", "prefix", "run", "conformance"])
    parser.add_argument("name", nargs="?")
    parser.add_argument("--work", type=pathlib.Path)
    parser.add_argument("--win32", type=pathlib.Path)
    parser.add_argument("--kxsetup", type=pathlib.Path)
    parser.add_argument("--keep", action="store_true", help="keep the prefix of a passing run")
    args = parser.parse_args()

    if args.command == "list":
        print(";".join(s.name for s in scenarios.SCENARIOS))
        return 0
    base = args.work / "base"
    if args.command == "prefix":
        make_base(base)
        return 0

    if args.command == "conformance":
        return run_conformance(base, args.work / "conformance", args.win32)

    scenario = scenarios.find(args.name)
    work = args.work / scenario.name
    wine = WineRun(scenario, work, base, args.win32)
    wine_effects = wine.run()
    problems = check(scenario.expect, wine_effects, windows_real=True)
    if args.kxsetup and not scenario.wine_only:
        sim_effects = SimRun(scenario, work, args.kxsetup, wine.media).run()
        problems += check(scenario.expect, sim_effects, windows_real=False)
        problems += compare(scenario.expect, wine_effects, sim_effects)
    for p in problems:
        print(p)
    if problems:
        print(f"kept for a look: {work} (kxauto.log, prefix/drive_c/kx/standin.log, sim/)")
        return 1
    if not args.keep:
        stop(wine.prefix)
        shutil.rmtree(work, ignore_errors=True)
    print(f"{scenario.name}: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
