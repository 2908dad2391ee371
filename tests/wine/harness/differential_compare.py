"""Compares what one case did under Wine and on the simulated PC.

The result is the list of disagreements (kind, detail) and the names of the
known-difference rows that had to even something out for the rest to agree.
Kinds, in the order they are examined: problem (a backend's own failure),
ended, exit, restart, starts, messages, dialogs, file, registry.
"""

from __future__ import annotations

import re

import known_differences as known
from differential_changes import DIRECTORY, Observed

KINDS = ["problem", "ended", "exit", "restart", "starts", "messages", "dialogs", "file",
         "registry"]
CLASSES_ROOT = "HKEY_CLASSES_ROOT"
CLASSES_UNDER_MACHINE = "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES"


class Comparison:
    def __init__(self):
        self.disagreements = []  # (kind, detail)
        self.rows_used = set()
        self.reached = []  # what the run under Wine got to (for the run's tally)

    def differ(self, kind: str, detail: str) -> None:
        self.disagreements.append((kind, detail))

    @property
    def kinds(self) -> list:
        return sorted({k for k, _ in self.disagreements}, key=KINDS.index)


def _short(value, limit: int = 300) -> str:
    text = repr(value)
    return text if len(text) <= limit else text[:limit] + "..."


def _even(comparison: Comparison, text: str) -> str:
    evened = known.even_text(text)
    if evened != text:
        comparison.rows_used.add("hashed-short-names")
    return evened


def _compare_lists(comparison: Comparison, kind: str, wine: list, sim: list) -> None:
    if wine == sim:
        return
    evened_wine = [tuple(_even(comparison, x) if isinstance(x, str) else x for x in item)
                   if isinstance(item, tuple) else _even(comparison, item) for item in wine]
    evened_sim = [tuple(_even(comparison, x) if isinstance(x, str) else x for x in item)
                  if isinstance(item, tuple) else _even(comparison, item) for item in sim]
    if evened_wine != evened_sim:
        comparison.differ(kind, f"wine {_short(wine, 600)}\n    sim  {_short(sim, 600)}")


def _excluded(comparison: Comparison, kind: str, name: str, rows: list) -> bool:
    for row in rows:
        if known.matches(row, name):
            comparison.rows_used.add(row)
            return True
    return False


OEM_COPY = re.compile(r"^C:\\WINDOWS\\INF\\OEM\d+\.INF$")
FILE_EXCLUSIONS = ["harness-folder", "wine-session-files", "wine-precompiled-inf",
                   "wine-catalog-copy"]


def _pair_oem_copies(comparison: Comparison, wine: dict, sim: dict, conditions: set) -> None:
    """The oem-inf-copy row: the simulated PC's inf\\OEMn.INF copy is paired
    with Wine's copy of the same bytes under another name (which may be the
    name of an INF the run removed first: then the two sides agree on that
    name as the simulated PC left it). The oem-copy-catalog row: where a
    catalog the media's INFs name is missing, a copy only the simulated PC
    made is left out."""
    copies = [p for p, d in sim.items() if p not in wine and OEM_COPY.match(p)
              and isinstance(d, bytes) and d != DIRECTORY]
    for sim_path in copies:
        for wine_path, wine_data in list(wine.items()):
            if wine_data == sim[sim_path] and wine.get(wine_path) != sim.get(wine_path) \
                    and known.matches("oem-inf-copy", wine_path):
                if wine_path in sim:
                    wine[wine_path] = sim[wine_path]
                else:
                    del wine[wine_path]
                del sim[sim_path]
                comparison.rows_used.add("oem-inf-copy")
                break
    if "catalog-missing" in conditions:
        for sim_path in [p for p in copies if p in sim]:
            del sim[sim_path]
            comparison.rows_used.add("oem-copy-catalog")


def _blanks_only(path: str, a, b, wine_before: dict, sim_before: dict) -> bool:
    """The profile-write-leading-blanks row: a profile file that one side
    left as it was and the other changed only in blanks around values."""
    if not known.matches("profile-rewrite", path):
        return False
    for changed, other, old in ((a, b, wine_before), (b, a, sim_before)):
        if other == "unchanged" and isinstance(changed, bytes) and path in old \
                and old[path] is not None \
                and known.profile_lines(changed) == known.profile_lines(old[path]):
            return True
    return False


def compare_files(comparison: Comparison, wine: dict, sim: dict, wine_before: dict,
                  sim_before: dict, conditions: set = frozenset()) -> None:
    if "profile-int-reading" in comparison.rows_used:  # copies of setup.ini as the sim read it
        wine = {p: known.numbers_as_wine_reads_them(d) if isinstance(d, bytes) and d != DIRECTORY
                else d for p, d in wine.items()}
    wine = {p: d for p, d in wine.items() if not _excluded(comparison, "file", p,
                                                           FILE_EXCLUSIONS)}
    sim = {p: d for p, d in sim.items() if not _excluded(comparison, "file", p,
                                                         FILE_EXCLUSIONS)}
    _pair_oem_copies(comparison, wine, sim, conditions)
    for path in sorted(set(wine) | set(sim)):
        a, b = wine.get(path, "unchanged"), sim.get(path, "unchanged")
        if a == b:
            continue
        if _blanks_only(path, a, b, wine_before, sim_before):
            comparison.rows_used.add("profile-write-leading-blanks")
            continue
        if isinstance(a, bytes) and isinstance(b, bytes) and DIRECTORY not in (a, b) \
                and known.matches("profile-rewrite", path):
            lines_a, lines_b = known.profile_lines(a), known.profile_lines(b)
            if lines_a == lines_b:
                comparison.rows_used.add("profile-rewrite")
                continue
            comparison.differ("file", f"{path}\n    wine {_short(lines_a, 800)}\n"
                                      f"    sim  {_short(lines_b, 800)}")
            continue
        comparison.differ("file", f"{path}\n    wine {_short(a)}\n    sim  {_short(b)}")


def _key_name(comparison: Comparison, name: str) -> str:
    if name == CLASSES_ROOT or name.startswith(CLASSES_ROOT + "\\"):
        comparison.rows_used.add("classes-root")
        return CLASSES_UNDER_MACHINE + name[len(CLASSES_ROOT):]
    return name


def _value_text(comparison: Comparison, value):
    if value is None:
        return None
    kind, data = value
    if kind in (1, 2):
        return kind, _even(comparison, data.rstrip(b"\0").decode("cp1252", "replace"))
    return kind, data


REGISTRY_EXCLUSIONS = ["wine-registry-session", "no-host-sound", "installation-sources"]


def compare_registry(comparison: Comparison, wine: dict, sim: dict) -> None:
    wine = {_key_name(comparison, k): v for k, v in wine.items()
            if not _excluded(comparison, "registry", k, REGISTRY_EXCLUSIONS)}
    sim = {_key_name(comparison, k): v for k, v in sim.items()
           if not _excluded(comparison, "registry", k, REGISTRY_EXCLUSIONS)}
    for key in sorted(set(wine) | set(sim)):
        a, b = wine.get(key, "unchanged"), sim.get(key, "unchanged")
        if isinstance(a, dict) and isinstance(b, dict):
            a = {n: _value_text(comparison, v) for n, v in a.items()}
            b = {n: _value_text(comparison, v) for n, v in b.items()}
        if a != b:
            comparison.differ("registry", f"{key}\n    wine {_short(a)}\n    sim  {_short(b)}")


def compare(wine: Observed, sim: Observed) -> Comparison:
    comparison = Comparison()
    comparison.rows_used |= wine.rows_used | sim.rows_used
    for seen in (wine, sim):
        for problem in seen.problems:
            comparison.differ("problem", f"{seen.backend}: {problem}")
    if not wine.ended or not sim.ended:
        if wine.ended != sim.ended:
            comparison.differ("ended", f"wine {'ended' if wine.ended else 'did not end'}, "
                                       f"sim {'ended' if sim.ended else 'did not end'}")
        # A run ended from outside leaves its effects half done: both not
        # ending is the agreement.
        return comparison
    if wine.exit_code != sim.exit_code:
        comparison.differ("exit", f"wine {wine.exit_code}, sim {sim.exit_code}")
    if wine.restart != sim.restart:
        comparison.differ("restart", f"wine {wine.restart}, sim {sim.restart}")
    _compare_lists(comparison, "starts", wine.starts, sim.starts)
    _compare_lists(comparison, "messages", wine.messages, sim.messages)
    _compare_lists(comparison, "dialogs", wine.dialogs, sim.dialogs)
    compare_files(comparison, wine.files, sim.files, wine.files_before, sim.files_before,
                  wine.conditions | sim.conditions)
    compare_registry(comparison, wine.registry, sim.registry)
    return comparison
