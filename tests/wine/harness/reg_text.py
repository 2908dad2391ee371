"""Registry files read into one comparable form.

Two dialects are read: the REGEDIT4 files the simulated PC writes
(`[HKEY_LOCAL_MACHINE\\Software\\...]`, backslashes in key names as they
stand) and Wine's own hive files (system.reg, user.reg, userdef.reg: key
names relative to the hive's root with backslashes doubled, `str(2):` and
`str(7):` for expandable and multi-strings, `#` lines for metadata).

A registry is a dict: upper-cased full key name -> Key, with values in a
dict upper-cased value name ("" for the default value) -> Value.
"""

from __future__ import annotations

import dataclasses
import re

REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ = 1, 2, 3, 4, 7

ROOT_NAMES = {
    "HKLM": "HKEY_LOCAL_MACHINE",
    "HKCU": "HKEY_CURRENT_USER",
    "HKU": "HKEY_USERS",
    "HKCR": "HKEY_CLASSES_ROOT",
}


@dataclasses.dataclass
class Value:
    type: int
    data: bytes
    # The name as spelled where the value was read (not compared).
    name: str = dataclasses.field(default="", compare=False)

    def text(self) -> str:
        """A string value's text, without the terminating zeros."""
        return self.data.rstrip(b"\0").decode("cp1252", "replace")


@dataclasses.dataclass
class Key:
    name: str
    values: dict = dataclasses.field(default_factory=dict)


def full_key_name(name: str) -> str:
    """HKLM\\x and HKEY_LOCAL_MACHINE\\x name the same key."""
    root, _, rest = name.partition("\\")
    root = ROOT_NAMES.get(root.upper(), root.upper())
    return root + ("\\" + rest if rest else "")


def _unescape_wine(text: str) -> str:
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
            out.append({"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def _quoted(text: str, start: int, wine: bool):
    """The string that opens with the quote at start, and where it ends."""
    i = start + 1
    raw = []
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            raw.append(text[i:i + 2])
            i += 2
            continue
        if c == '"':
            break
        raw.append(c)
        i += 1
    body = "".join(raw)
    if wine:
        return _unescape_wine(body), i + 1
    return re.sub(r"\\(.)", r"\1", body), i + 1


def _encode(text: str) -> bytes:
    return text.encode("cp1252", "replace")


def _value(data: str, wine: bool) -> Value:
    if data.startswith('"'):
        text, _ = _quoted(data, 0, wine)
        return Value(REG_SZ, _encode(text) + b"\0")
    if data.startswith("dword:"):
        return Value(REG_DWORD, int(data[6:], 16).to_bytes(4, "little"))
    m = re.match(r"str\((\d+)\):", data)
    if m:
        text, _ = _quoted(data, m.end(), wine)
        return Value(int(m.group(1)), _encode(text) + b"\0")
    m = re.match(r"hex(?:\(([0-9a-fA-F]+)\))?:", data)
    if m:
        kind = int(m.group(1), 16) if m.group(1) else REG_BINARY
        hex_bytes = bytes(int(b, 16) for b in data[m.end():].replace(" ", "").split(",") if b)
        if wine and kind in (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ):
            # Wine stores strings as UTF-16.
            hex_bytes = _encode(hex_bytes.decode("utf-16-le", "replace"))
        return Value(kind, hex_bytes)
    raise ValueError("unreadable value: " + data)


def _logical_lines(text: str):
    pending = ""
    for line in text.splitlines():
        if pending:
            line = pending + line.strip()
            pending = ""
        if line.endswith("\\") and not line.rstrip().endswith('"'):
            pending = line[:-1]
            continue
        yield line


def parse(text: str, root: str = "", wine: bool = False, into: dict | None = None) -> dict:
    """Reads a registry file; root prefixes the key names of a Wine hive."""
    keys = {} if into is None else into
    current = None
    for line in _logical_lines(text):
        stripped = line.strip()
        if not stripped or stripped.startswith((";", "#")) or stripped in (
                "REGEDIT4", "WINE REGISTRY Version 2"):
            continue
        if stripped.startswith("["):
            close = stripped.rfind("]")
            name = stripped[1:close]
            if name.startswith("-"):
                for k in [k for k in keys if k == full_key_name(name[1:]).upper()
                          or k.startswith(full_key_name(name[1:]).upper() + "\\")]:
                    del keys[k]
                current = None
                continue
            if wine:
                name = root + "\\" + name.replace("\\\\", "\\")
            name = full_key_name(name)
            current = keys.setdefault(name.upper(), Key(name))
            continue
        if current is None:
            continue
        if stripped.startswith("@="):
            value_name, rest = "", stripped[2:]
        elif stripped.startswith('"'):
            value_name, end = _quoted(stripped, 0, wine)
            rest = stripped[end + 1:]
        else:
            continue
        if rest == "-":
            current.values.pop(value_name.upper(), None)
        else:
            value = _value(rest, wine)
            value.name = value_name
            current.values[value_name.upper()] = value
    return keys


HIVE_FILES = (("system.reg", "HKEY_LOCAL_MACHINE"), ("user.reg", "HKEY_CURRENT_USER"),
              ("userdef.reg", "HKEY_USERS\\.DEFAULT"))


def read_wine_hives(prefix) -> dict:
    """The registry of a Wine prefix, from its saved hive files."""
    keys: dict = {}
    for file_name, root in HIVE_FILES:
        with open(prefix / file_name, encoding="utf-8", errors="replace") as f:
            parse(f.read(), root, wine=True, into=keys)
    return keys


def hive_blocks(text: str) -> dict:
    """A Wine hive file's keys: the key's line as written -> its whole text."""
    blocks = {}
    for block in text.split("\n["):
        header = block.split("]", 1)[0]
        blocks[header] = block
    return blocks


class HiveReader:
    """Reads the registry of prefixes copied from one base prefix, parsing
    only the keys that differ from the base's."""

    def __init__(self, base_prefix):
        self.base = read_wine_hives(base_prefix)
        self.blocks = {}
        for file_name, root in HIVE_FILES:
            with open(base_prefix / file_name, encoding="utf-8", errors="replace") as f:
                self.blocks[file_name] = hive_blocks(f.read())

    def read(self, prefix) -> dict:
        keys = dict(self.base)
        for file_name, root in HIVE_FILES:
            with open(prefix / file_name, encoding="utf-8", errors="replace") as f:
                blocks = hive_blocks(f.read())
            base_blocks = self.blocks[file_name]
            for header in base_blocks.keys() - blocks.keys():
                name = full_key_name(root + "\\" + header.replace("\\\\", "\\")).upper()
                keys.pop(name, None)
            changed = [blocks[h] for h in blocks if base_blocks.get(h) != blocks[h]]
            fresh = parse("\n[".join([""] + changed), root, wine=True)
            keys.update(fresh)
        return keys


# Which hive file of a Wine prefix holds a root, and the root's path there.
WINE_HIVES = (("HKEY_CLASSES_ROOT", "system.reg", "Software\\Classes"),
              ("HKEY_LOCAL_MACHINE", "system.reg", ""),
              ("HKEY_CURRENT_USER", "user.reg", ""),
              ("HKEY_USERS\\.DEFAULT", "userdef.reg", ""))


def _wine_string(text: str) -> str:
    out = []
    for c in text:
        if c in '\\"':
            out.append("\\" + c)
        elif " " <= c <= "~":
            out.append(c)
        else:
            out.append(f"\\x{ord(c):04x}")
    return '"' + "".join(out) + '"'


def wine_hive_text(keys: dict) -> dict:
    """Keys (as parse returns them) in Wine's hive-file form, by hive file
    name: what appending to the prefix's hives imports, as regedit would."""
    out: dict = {}
    for key in keys.values():
        for root, file_name, under in WINE_HIVES:
            if key.name.upper() == root or key.name.upper().startswith(root + "\\"):
                rest = key.name[len(root) + 1:]
                break
        else:
            continue
        path = "\\".join(p for p in (under, rest) if p).replace("\\", "\\\\")
        lines = [f"\n[{path}] 0"]
        for value in key.values.values():
            name = "@" if value.name == "" else _wine_string(value.name)
            if value.type == REG_DWORD:
                data = f"dword:{int.from_bytes(value.data[:4], 'little'):08x}"
            elif value.type == REG_SZ:
                data = _wine_string(value.text())
            else:
                data = f"hex({value.type:x}):" + ",".join(f"{b:02x}" for b in value.data)
            lines.append(f"{name}={data}")
        out[file_name] = out.get(file_name, "") + "\n".join(lines) + "\n"
    return out


def _regedit4_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def regedit4_text(keys: list) -> str:
    """Keys (as parse returns them) as REGEDIT4 blocks."""
    blocks = []
    for key in keys:
        lines = [f"[{key.name}]"]
        for value in key.values.values():
            name = "@" if value.name == "" else _regedit4_string(value.name)
            if value.type == REG_DWORD and len(value.data) == 4:
                data = f"dword:{int.from_bytes(value.data, 'little'):08x}"
            elif value.type == REG_SZ and value.data.endswith(b"\0") \
                    and b"\0" not in value.data[:-1]:
                data = _regedit4_string(value.text())
            else:
                data = f"hex({value.type:x}):" + ",".join(f"{b:02x}" for b in value.data)
            lines.append(f"{name}={data}")
        blocks.append("\r\n".join(lines) + "\r\n")
    return "\r\n".join(blocks)
