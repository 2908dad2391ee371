#!/usr/bin/env python3
"""The differential comparison on made-up observations: a difference that no
row of the known-differences table covers must be reported, one a row covers
must not, and the changes found by difference must be the real ones."""

import unittest

import known_differences as known
import reg_text
from differential_changes import DIRECTORY, Observed, registry_changes
from differential_compare import compare


def observed(backend: str, **fields) -> Observed:
    return Observed(backend, exit_code=0, **fields)


def keys(text: str) -> dict:
    return reg_text.parse(text)


class ComparisonTest(unittest.TestCase):
    # (what differs, wine fields, sim fields, kinds reported, rows used)
    CASES = [
        ("same start", {"starts": [("D:\\W2KSetup.dat", "D:\\")]},
         {"starts": [("D:\\W2KSetup.dat", "D:\\")]}, [], set()),
        ("hashed short name", {"starts": [("C:\\PROG~FBU\\Kestrix\\WIN_ME\\Setup.exe", "D:\\")]},
         {"starts": [("C:\\PROGRA~1\\KESTRIX\\WIN_ME\\Setup.exe", "D:\\")]}, [],
         {"hashed-short-names"}),
        ("other program", {"starts": [("D:\\W2KSetup.dat", "D:\\")]},
         {"starts": [("D:\\W2KSetup.exe", "D:\\")]}, ["starts"], set()),
        ("box buttons", {"messages": [("Setup", "x", ("OK",))]},
         {"messages": [("Setup", "x", ("OK", "Cancel"))]}, ["messages"], set()),
        ("restart", {"restart": True}, {}, ["restart"], set()),
        ("did not end on one side", {"ended": False}, {}, ["ended"], set()),
        ("did not end on both", {"ended": False, "restart": True}, {"ended": False}, [], set()),
        ("profile file rewritten", {"files": {"C:\\WINDOWS\\WIN.INI": b"[windows]\r\nRun=x\r\n"}},
         {"files": {"C:\\WINDOWS\\WIN.INI": b"[windows]\r\n\r\nrun = x\r\n"}}, [],
         {"profile-rewrite"}),
        ("profile value differs", {"files": {"C:\\WINDOWS\\WIN.INI": b"[windows]\r\nrun=x\r\n"}},
         {"files": {"C:\\WINDOWS\\WIN.INI": b"[windows]\r\nrun=y\r\n"}}, ["file"], set()),
        ("binary file bytes", {"files": {"C:\\A.SYS": b"ab"}}, {"files": {"C:\\A.SYS": b"ac"}},
         ["file"], set()),
        ("folder only on one side", {"files": {"C:\\PROGRAM FILES\\KESTRIX": DIRECTORY}}, {},
         ["file"], set()),
        ("harness folder", {"files": {"C:\\KX\\AUTO.LOG": b"log"}}, {}, [], {"harness-folder"}),
        ("OEM copy under another name", {"files": {"C:\\WINDOWS\\INF\\KXAUDIO.INF": b"inf"}},
         {"files": {"C:\\WINDOWS\\INF\\OEM0.INF": b"inf"}}, [], {"oem-inf-copy"}),
        ("OEM copy under the name of a removed INF",
         {"files": {"C:\\WINDOWS\\INF\\KXAUDIO.INF": b"inf"}},
         {"files": {"C:\\WINDOWS\\INF\\OEM0.INF": b"inf",
                    "C:\\WINDOWS\\INF\\KXAUDIO.INF": None}},
         [], {"oem-inf-copy"}),
        ("OEM copy with other bytes", {"files": {"C:\\WINDOWS\\INF\\KXAUDIO.INF": b"inf"}},
         {"files": {"C:\\WINDOWS\\INF\\OEM0.INF": b"other"}}, ["file"], set()),
        ("OEM copy Wine refused: a catalog missing", {"conditions": {"catalog-missing"}},
         {"files": {"C:\\WINDOWS\\INF\\OEM0.INF": b"inf"}}, [], {"oem-copy-catalog"}),
        ("OEM copy only on one side", {}, {"files": {"C:\\WINDOWS\\INF\\OEM0.INF": b"inf"}},
         ["file"], set()),
        ("blank-only write Wine skips", {},
         {"files": {"C:\\WINDOWS\\WIN.INI": b"[windows]\r\nrun= \r\n"},
          "files_before": {"C:\\WINDOWS\\WIN.INI": b"[windows]\r\nrun=\r\n"}}, [],
         {"profile-write-leading-blanks"}),
        ("registry value", {"registry": {"HKEY_LOCAL_MACHINE\\SOFTWARE\\A": {"V": (1, b"x\0")}}},
         {"registry": {"HKEY_LOCAL_MACHINE\\SOFTWARE\\A": {"V": (1, b"y\0")}}}, ["registry"],
         set()),
        ("Wine's own keys", {"registry": {"HKEY_CURRENT_USER\\SOFTWARE\\WINE\\X": {}}}, {}, [],
         {"wine-registry-session"}),
    ]

    def test_cases(self):
        for name, wine, sim, kinds, rows in self.CASES:
            with self.subTest(name):
                result = compare(observed("wine", **wine), observed("simulated PC", **sim))
                self.assertEqual(result.kinds, kinds, result.disagreements)
                self.assertEqual(result.rows_used, rows)


class ChangesTest(unittest.TestCase):
    def test_keys_above_a_new_key_exist_through_it(self):
        before = keys("[HKEY_LOCAL_MACHINE\\Software\\A]\n\"v\"=\"1\"\n")
        after = keys("[HKEY_LOCAL_MACHINE\\Software\\A]\n\"v\"=\"1\"\n"
                     "[HKEY_LOCAL_MACHINE\\Software\\B\\C]\n")
        self.assertEqual(registry_changes(before, after),
                         {"HKEY_LOCAL_MACHINE\\SOFTWARE\\B": {},
                          "HKEY_LOCAL_MACHINE\\SOFTWARE\\B\\C": {}})

    def test_removed_key_and_value(self):
        before = keys("[HKEY_LOCAL_MACHINE\\S\\A]\n\"v\"=\"1\"\n\"w\"=dword:1\n"
                      "[HKEY_LOCAL_MACHINE\\S\\B]\n\"x\"=\"2\"\n")
        after = keys("[HKEY_LOCAL_MACHINE\\S\\A]\n\"v\"=\"1\"\n")
        self.assertEqual(registry_changes(before, after),
                         {"HKEY_LOCAL_MACHINE\\S\\A": {"W": None},
                          "HKEY_LOCAL_MACHINE\\S\\B": None})

    def test_numbers_as_wine_reads_them(self):
        for text, evened in [(b"a=0x10\r\nb=+1\r\n", b"a=16\r\nb=1\r\n"),
                             (b"a = 0X1f\rb=1", b"a = 31\rb=1"), (b"a=-1\nb=10x\n", b"a=-1\nb=10x\n")]:
            self.assertEqual(known.numbers_as_wine_reads_them(text), evened)


if __name__ == "__main__":
    unittest.main()
