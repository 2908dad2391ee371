"""What a run changed, found by difference: the state of a drive or a
registry before and after, in one form for both backends.
"""

from __future__ import annotations

import dataclasses
import os
import pathlib

DIRECTORY = b"<folder>"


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
    # Facts of the case a row of the table depends on (e.g. "catalog-missing").
    conditions: set = dataclasses.field(default_factory=set)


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
