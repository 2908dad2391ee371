#!/usr/bin/env python3
"""The randomized differential run: generated cases, each run with the real
Setup.exe under Wine and with kxsetup on the simulated PC, and what they did
compared.

  differential.py run --cases N --seed S [-j 2] --out DIR --win32 BUILD-WIN32
                      --kxsetup PATH [--base PREFIX] [--no-shrink]
  differential.py replay CASE.json --out DIR --win32 BUILD-WIN32 --kxsetup PATH
                      [--base PREFIX]
  differential.py show --seed S --index I

`run` ends with the summary line
  cases run N, agreed A, disagreed D, known differences K
(A + D = N; K counts the agreed cases that agreed only through a row of the
known-differences table) and exits with 1 when D > 0. Each disagreement is
shrunk and written as a reproducer folder (see write_reproducer); their
paths are printed before the summary. `replay` runs one case.json again and
prints what differs; `show` prints a generated case.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import json
import pathlib
import shlex
import shutil
import sys
import time

import reg_text
from known_differences import BY_NAME
from differential_cases import make_case
from differential_compare import compare
from differential_changes import _ancestors
from differential_inputs import answers_ini, build_media
from differential_sim import DiffSimRun
from differential_wine import DiffWineRun
from differential_shrink import shrink
from wine_backend import make_base, stop

_BASE_REGISTRY = {}  # base prefix -> its registry and key names, read once per process


def base_registry(base: pathlib.Path) -> tuple:
    if base not in _BASE_REGISTRY:
        hives = reg_text.HiveReader(base)
        _BASE_REGISTRY[base] = hives, set(hives.base) | _ancestors(hives.base)
    return _BASE_REGISTRY[base]


def run_case(case: dict, work: pathlib.Path, base: pathlib.Path, win32: pathlib.Path,
             kxsetup: pathlib.Path):
    """Both runs of a case in `work`; returns (comparison, wine, sim)."""
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    (work / "case.json").write_text(json.dumps(case, indent=1))
    media = work / "media.orig"
    build_media(case, media, (win32 / "win32" / "Setup.exe").read_bytes(),
                (win32 / "wine-programs" / "kxstandin.exe").read_bytes())
    hives, names = base_registry(base)
    wine_run = DiffWineRun(case, work, base, win32, media)
    try:
        wine = wine_run.observe(hives)
    finally:
        stop(wine_run.prefix)
    sim = DiffSimRun(case, work, kxsetup, media, base, hives.base, names).observe()
    return compare(wine, sim), wine, sim


def describe(comparison) -> str:
    return "\n".join(f"  [{kind}] {detail}" for kind, detail in comparison.disagreements)


def write_reproducer(case: dict, work: pathlib.Path, folder: pathlib.Path,
                     comparison, kxsetup: pathlib.Path, options: str) -> None:
    """machine/ (the kxsetup machine image), media/, args.txt, answers.ini,
    case.json, differences.txt and commands.txt (the two replay commands)."""
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    shutil.copytree(work / "sim" / "machine", folder / "machine")
    shutil.copytree(work / "media.orig", folder / "media")
    (folder / "args.txt").write_text(case["args"] + "\n")
    (folder / "answers.ini").write_text(answers_ini(case), encoding="cp1252")
    (folder / "case.json").write_text(json.dumps(case, indent=1))
    (folder / "differences.txt").write_text(describe(comparison) + "\n")
    kx_args = [str(kxsetup), "--machine", str(folder / "machine"), "--media",
               str(folder / "media"), "--program", "D:\\SETUP.EXE", "--answers",
               str(folder / "answers.ini")]
    if case["args"]:
        kx_args += ["--", case["args"]]
    harness = pathlib.Path(__file__).resolve()
    commands = [
        "# the simulated PC alone: kxsetup on the machine image and media of this folder",
        shlex.join(kx_args),
        "# both sides again, as the run had them; prints what still differs",
        shlex.join([sys.executable, str(harness), "replay", str(folder / "case.json")])
        + " " + options,
    ]
    (folder / "commands.txt").write_text("\n".join(commands) + "\n")


def reached(seen) -> list:
    """What a run under Wine got to, for the run's tally of what the cases
    exercised."""
    out = []
    if not seen.ended:
        out.append("did not end")
    if seen.restart:
        out.append("restart requested")
    if seen.starts:
        out.append("programs started")
    if seen.messages:
        out.append("message boxes")
    out += [f"dialog: {caption}" for caption in sorted(set(seen.dialogs))]
    if any(p.startswith("C:\\PROGRAM FILES\\KESTRIX\\") for p in seen.files):
        out.append("driver staged")
    if any(p.endswith("WININIT.INI") for p in seen.files):
        out.append("renames scheduled")
    if any(v is None for v in seen.registry.values()):
        out.append("registry keys removed")
    return out


def _worker(job):
    case, work, base, win32, kxsetup = job
    started = time.monotonic()
    try:
        comparison, wine, _ = run_case(case, work, base, win32, kxsetup)
        comparison.reached = reached(wine)
        return case, comparison, None, time.monotonic() - started
    except Exception as error:  # a harness failure is reported, not hidden
        return case, None, f"{type(error).__name__}: {error}", time.monotonic() - started


def run_many(args) -> int:
    out = args.out
    out.mkdir(parents=True, exist_ok=True)
    base = args.base or out / "base"
    if not (base / "system.reg").exists():
        make_base(base)
    cases = [make_case(args.seed, i) for i in range(args.first, args.first + args.cases)]
    jobs = [(case, out / "work" / f"case-{case['index']}", base, args.win32, args.kxsetup)
            for case in cases]
    agreed = known = 0
    disagreed = []
    row_counts = {}
    tally = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for done, (case, comparison, failure, seconds) in enumerate(pool.map(_worker, jobs), 1):
            if args.times:
                print(f"case {case['index']}: {seconds:.1f} s", flush=True)
            work = out / "work" / f"case-{case['index']}"
            if comparison is not None:
                for item in comparison.reached:
                    tally[item] = tally.get(item, 0) + 1
            if failure is not None:
                print(f"case {case['index']}: harness failure: {failure}", flush=True)
                disagreed.append((case, None, failure))
            elif comparison.disagreements:
                print(f"case {case['index']}: disagrees ({', '.join(comparison.kinds)})",
                      flush=True)
                disagreed.append((case, comparison, None))
            else:
                agreed += 1
                known += any(not BY_NAME[r].everyday for r in comparison.rows_used)
                for row in comparison.rows_used:
                    row_counts[row] = row_counts.get(row, 0) + 1
                shutil.rmtree(work, ignore_errors=True)
            if done % 25 == 0:
                print(f"... {done} of {len(jobs)}", flush=True)
    reproducers = report_disagreements(args, disagreed, base)
    for item, count in sorted(tally.items()):
        print(f"reached {item}: {count} cases")
    for row, count in sorted(row_counts.items()):
        print(f"known difference {row}: evened out in {count} agreed cases")
    for folder in reproducers:
        print(f"reproducer: {folder}")
    print(f"cases run {len(cases)}, agreed {agreed}, disagreed {len(disagreed)}, "
          f"known differences {known}")
    return 1 if disagreed else 0


def report_disagreements(args, disagreed: list, base: pathlib.Path) -> list:
    """Shrinks the first case of each kind of disagreement; every other one
    is written down as it was generated."""
    out = args.out
    options = (f"--out {shlex.quote(str(out / 'replay'))} --win32 {shlex.quote(str(args.win32))}"
               f" --kxsetup {shlex.quote(str(args.kxsetup))} --base {shlex.quote(str(base))}")
    folders, shrunk_kinds = [], set()
    for case, comparison, failure in disagreed:
        folder = out / "reproducers" / f"case-{case['index']}"
        work = out / "work" / f"case-{case['index']}"
        if comparison is None:
            folder.mkdir(parents=True, exist_ok=True)
            (folder / "case.json").write_text(json.dumps(case, indent=1))
            (folder / "differences.txt").write_text(f"harness failure: {failure}\n")
            folders.append(folder)
            continue
        kind = comparison.kinds[0]
        if not args.no_shrink and kind not in shrunk_kinds:
            shrunk_kinds.add(kind)
            shrink_work = out / "work" / f"shrink-{case['index']}"

            def still_disagrees(candidate: dict) -> bool:
                try:
                    result, _, _ = run_case(candidate, shrink_work, base, args.win32,
                                            args.kxsetup)
                except Exception:
                    return False
                return kind in result.kinds

            smaller, runs = shrink(case, kind, still_disagrees)
            comparison, _, _ = run_case(smaller, shrink_work, base, args.win32, args.kxsetup)
            if kind in comparison.kinds:
                case, work = smaller, shrink_work
                print(f"case {case['index']}: shrunk in {runs} runs", flush=True)
        write_reproducer(case, work, folder, comparison, args.kxsetup, options)
        print(f"case {case['index']}:\n{describe(comparison)}")
        folders.append(folder)
    return folders


def replay(args) -> int:
    case = json.loads(args.case.read_text())
    base = args.base or args.out / "base"
    if not (base / "system.reg").exists():
        make_base(base)
    comparison, _, _ = run_case(case, args.out / "replay", base, args.win32, args.kxsetup)
    print(describe(comparison) or "both backends agree"
          + (f" (known differences: {', '.join(sorted(comparison.rows_used))})"
             if comparison.rows_used else ""))
    return 1 if comparison.disagreements else 0


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["run", "replay", "show"])
    parser.add_argument("case", nargs="?", type=pathlib.Path)
    parser.add_argument("--cases", type=int, default=20)
    parser.add_argument("--first", type=int, default=0, help="index of the first case")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--index", type=int, default=0)
    parser.add_argument("-j", "--jobs", type=int, default=1)
    parser.add_argument("--out", type=pathlib.Path)
    parser.add_argument("--win32", type=pathlib.Path)
    parser.add_argument("--kxsetup", type=pathlib.Path)
    parser.add_argument("--base", type=pathlib.Path)
    parser.add_argument("--no-shrink", action="store_true")
    parser.add_argument("--times", action="store_true", help="print each case's seconds")
    args = parser.parse_args()
    if args.command == "show":
        print(json.dumps(make_case(args.seed, args.index), indent=1))
        return 0
    for name in ("out", "win32", "kxsetup"):
        if getattr(args, name) is None:
            parser.error(f"--{name} is needed")
    for name in ("out", "win32", "kxsetup", "base"):
        if getattr(args, name) is not None:
            setattr(args, name, getattr(args, name).resolve())
    return run_many(args) if args.command == "run" else replay(args)


if __name__ == "__main__":
    sys.exit(main())
