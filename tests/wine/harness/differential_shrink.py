"""Shrinks a case that disagrees: drops whole groups first, then single
entries (registry blocks, files, windows, media entries, setup.ini lines,
INF edits, answers), keeping each drop after which the same kind of
disagreement is still there. Greedy, with a budget of runs.
"""

from __future__ import annotations

import copy

# The case's parts that can lose entries, in the order they are tried.
PARTS = ["registry", "files", "windows", "run_ms", "media", "inf_edits", "answers"]


def _without(case: dict, part: str, key) -> dict:
    smaller = copy.deepcopy(case)
    if part == "setup_ini":
        del smaller["setup_ini"]["lines"][key]
    elif isinstance(smaller[part], dict):
        del smaller[part][key]
    else:
        del smaller[part][key]
    return smaller


def _emptied(case: dict, part: str) -> dict:
    smaller = copy.deepcopy(case)
    if part == "setup_ini":
        smaller["setup_ini"]["lines"] = []
    else:
        smaller[part] = type(smaller[part])()
    return smaller


def _parts(case: dict) -> list:
    parts = list(PARTS)
    if isinstance(case.get("setup_ini"), dict):
        parts.append("setup_ini")
    return parts


def _entries(case: dict, part: str) -> list:
    if part == "setup_ini":
        return list(range(len(case["setup_ini"]["lines"])))
    value = case[part]
    return list(value) if isinstance(value, dict) else list(range(len(value)))


def shrink(case: dict, kind: str, still_disagrees, budget: int = 40) -> tuple:
    """The smallest case found, and the number of runs spent; still_disagrees(case)
    tells whether a case still shows a disagreement of `kind`."""
    runs = 0
    for part in _parts(case):
        if runs >= budget:
            break
        if not _entries(case, part):
            continue
        runs += 1
        candidate = _emptied(case, part)
        if still_disagrees(candidate):
            case = candidate
    for part in _parts(case):
        # From the end, so that the positions still to try stay where they were.
        for key in reversed(_entries(case, part)):
            if runs >= budget:
                return case, runs
            runs += 1
            candidate = _without(case, part, key)
            if still_disagrees(candidate):
                case = candidate
    return case, runs
