"""The functions Setup.exe may import: each one is exported by the DLLs of
Windows 95's first release (4.00.950), with where that is recorded.

KERNEL32: Wine's historical relay32 export table of kernel32 (wine-mirror/wine, commit
02e90087ff40), the section "Functions exported by the Win95 kernel32.dll",
ordinals 1 to 780; the number is the function's Win95 ordinal there. Functions
that came later (IsDebuggerPresent, InterlockedCompareExchange,
GetFileAttributesExA, GetDiskFreeSpaceExA, TryEnterCriticalSection,
GetLongPathNameA, ...) are not in that section and so not here.

USER32 and ADVAPI32: Wine's relay32 export table of user32 (commit 02e90087ff40) and
relay32 export table of advapi32 (commit 026d9db8c521) of the same time, which list the
exports of the Windows 95 / NT 3.51 generation of those DLLs; the number is the
ordinal there. Only ANSI functions: Windows 95 implements the wide-character
versions of all but a few functions as stubs that fail ("Windows 95 General
Limitations", MSDN Library, June 1998), so no W function is allowed.

A function Setup starts to use is added here with its source; one whose
presence on Windows 95 cannot be sourced must not be used (bind it at run time
instead, as Setup does for SETUPAPI, CFGMGR32 and WINMM).
"""

_K32 = "Wine relay32 export table of kernel32 02e90087ff40, Win95 kernel32.dll exports, ordinal"
_U32 = "Wine relay32 export table of user32 02e90087ff40, ordinal"
_A32 = "Wine relay32 export table of advapi32 026d9db8c521, ordinal"

_KERNEL32 = {
    "CloseHandle": 137, "CopyFileA": 149, "CreateDirectoryA": 152, "CreateFileA": 158,
    "CreateProcessA": 171, "DeleteFileA": 186, "ExitProcess": 214, "FindClose": 246,
    "FindFirstFileA": 250, "FindNextFileA": 253, "FreeLibrary": 271, "GetCommandLineA": 289,
    "GetCurrentDirectoryA": 304, "GetEnvironmentVariableA": 322, "GetExitCodeProcess": 325,
    "GetFileAttributesA": 327, "GetFileSize": 330, "GetLastError": 340,
    "GetModuleFileNameA": 348, "GetModuleHandleA": 350, "GetPrivateProfileIntA": 362,
    "GetPrivateProfileStringA": 368, "GetProcAddress": 372, "GetProcessHeap": 375,
    "GetShortPathNameA": 391, "GetStartupInfoA": 393, "GetSystemDirectoryA": 402,
    "GetTickCount": 421, "GetVersionExA": 428, "GetWindowsDirectoryA": 432, "HeapAlloc": 459,
    "HeapFree": 463, "HeapReAlloc": 465, "LoadLibraryA": 495, "ReadFile": 577,
    "SetCurrentDirectoryA": 635, "SetErrorMode": 643, "SetFileAttributesA": 647,
    "SetFilePointer": 649, "SetLastError": 654, "Sleep": 679, "SleepEx": 680,
    "WaitForSingleObject": 723, "WinExec": 728, "WriteFile": 738,
    "WritePrivateProfileStringA": 742,
}

_USER32 = {
    "AppendMenuA": 5, "BeginPaint": 10, "CheckDlgButton": 45, "DialogBoxParamA": 139,
    "DrawIcon": 159, "EnableWindow": 172, "EndDialog": 174, "EndPaint": 176,
    "ExitWindowsEx": 196, "FindWindowExA": 199, "GetClientRect": 220, "GetDlgItem": 235,
    "GetSystemMenu": 291, "GetSystemMetrics": 292, "GetWindowLongA": 305,
    "IsDlgButtonChecked": 344, "IsIconic": 345, "LoadCursorA": 359, "LoadIconA": 363,
    "LoadStringA": 375, "MessageBoxA": 391, "RedrawWindow": 426, "SendMessageA": 454,
    "SendMessageTimeoutA": 457, "SetCursor": 472, "SetDlgItemTextA": 478,
    "SetWindowLongA": 517, "ShowWindow": 534, "WaitForInputIdle": 577,
}

_ADVAPI32 = {
    "RegCloseKey": 164, "RegDeleteKeyA": 171, "RegDeleteValueA": 173, "RegEnumKeyExA": 176,
    "RegEnumValueA": 179, "RegOpenKeyExA": 187, "RegQueryValueExA": 195,
    "RegSetValueExA": 207,
}

# DLL name (upper case) -> {function: source}
ALLOWED = {
    "KERNEL32.DLL": {name: f"{_K32} {n}" for name, n in _KERNEL32.items()},
    "USER32.DLL": {name: f"{_U32} {n}" for name, n in _USER32.items()},
    "ADVAPI32.DLL": {name: f"{_A32} {n}" for name, n in _ADVAPI32.items()},
}
