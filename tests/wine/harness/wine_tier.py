#!/usr/bin/env python3
"""The Windows tier's command, as CTest runs it.

  wine_tier.py list
  wine_tier.py prefix --work DIR
  wine_tier.py run NAME --work DIR --win32 BUILD-WIN32 [--kxsetup PATH] [--keep]

`prefix` makes the base Wine prefix every scenario copies; `run` runs one
scenario under Wine (and on the simulated PC when kxsetup is given) and
exits non-zero with the differences when an expected effect is missing.
"""

import argparse
import pathlib
import shutil
import sys

import scenarios
from scenario import check, compare
from sim_backend import SimRun
from wine_backend import WineRun, make_base, stop


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["list", "prefix", "run"])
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
