#!/usr/bin/env python3
"""Checks that a program loads on Windows 95/98: it may import only DLLs
those systems ship, and none of the functions their KERNEL32 lacks.
Device installation and multimedia (SETUPAPI, CFGMGR32, WINMM) must be bound
at run time instead, as Windows 95 lacks some of them.

  check_imports.py OBJDUMP PROGRAM.exe
"""

import re
import subprocess
import sys

SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "ADVAPI32.DLL", "MSVCRT.DLL",
               "SHELL32.DLL", "COMCTL32.DLL", "COMDLG32.DLL"}
# KERNEL32 functions of the NT line only (what a posix-thread-model runtime
# pulls in, among others).
NT_ONLY_FUNCTIONS = {"AddVectoredExceptionHandler", "RemoveVectoredExceptionHandler",
                     "GetTickCount64", "TryEnterCriticalSection", "GetHandleInformation",
                     "SetHandleInformation", "InitializeCriticalSectionAndSpinCount",
                     "InitializeSRWLock", "AcquireSRWLockExclusive", "SleepConditionVariableCS",
                     "GetSystemTimePreciseAsFileTime", "FlsAlloc", "CreateSymbolicLinkA"}


def imports(objdump: str, program: str) -> dict:
    text = subprocess.run([objdump, "-p", program], capture_output=True, text=True,
                          check=True).stdout
    found, dll = {}, None
    for line in text.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).upper()
            found[dll] = []
            continue
        m = re.match(r"\s+[0-9a-f]+\s+[0-9]+\s+(\w+)$", line)
        if dll and m:
            found[dll].append(m.group(1))
    return found


def main() -> int:
    objdump, program = sys.argv[1:3]
    found = imports(objdump, program)
    problems = [f"{dll} is not a DLL of Windows 95/98" for dll in found if dll not in SYSTEM_DLLS]
    for dll, functions in found.items():
        problems += [f"{dll}!{f} does not exist on Windows 95/98" for f in functions
                     if f in NT_ONLY_FUNCTIONS]
    if "KERNEL32.DLL" not in found:
        problems.append("no import table read (is this a Windows program?)")
    for p in problems:
        print(f"{program}: {p}")
    print(f"{program}: imports {', '.join(sorted(found))}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
