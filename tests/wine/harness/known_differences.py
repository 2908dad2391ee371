"""The one table of known differences between Setup.exe under Wine and
kxsetup on the simulated PC, read by the differential comparison (and the
place to look up why a Wine-tier scenario checks less than it could).

Each row names what it evens out or leaves out of the comparison, and why,
with its source. A row applies to one kind of observation:
  file      a changed file's path (upper case, C:\\... or D:\\...)
  registry  a changed key's full name (upper case)
  text      every string compared (paths, command lines, file lines)
  input     what the simulated PC is given differently, so that it reads as Wine does
  observe   what is not compared at all
Rows with `exclude` drop matching entries on both sides; rows with `even`
rewrite both sides the same way before they are compared. Nothing else is
left out: a change on one side that no row names is a disagreement.
"""

from __future__ import annotations

import dataclasses
import re


@dataclasses.dataclass(frozen=True)
class Row:
    name: str
    applies_to: str
    reason: str
    source: str
    pattern: str = ""  # a regular expression on the upper-case path or key name
    # Applies to every run (the harness's and Wine's own state): not counted
    # as a known difference of the case.
    everyday: bool = False


ROWS = [
    # -- What only one side has, or what the harness itself puts there.
    Row("harness-folder", "file",
        "C:\\kx holds kxauto, its log, the scenario's registry file and the stand-ins' plan "
        "and log: the Wine harness's own working folder, not Setup's.",
        "tests/wine/harness/wine_backend.py (WineRun.prepare)", r"^C:\\KX(\\|$)", everyday=True),
    Row("wine-session-files", "file",
        "Wine writes its own per-session files at every start (the user's temporary and "
        "profile folders, the font and shell caches); the simulated PC has no such files.",
        "observed in every run of the Wine tier",
        r"^C:\\(USERS|WINDOWS\\TEMP|WINDOWS\\LOGS|PROGRAMDATA)(\\|$)", everyday=True),
    Row("wine-precompiled-inf", "file",
        "Wine's SetupAPI writes a precompiled .PNF beside each INF it copies or opens; Windows 9x "
        "writes its own precompiled files only in the device installer, which the simulated PC "
        "does not play.",
        "Wine dlls/setupapi; DESIGN.md (Wine facts)", r"^C:\\WINDOWS\\INF\\[^\\]*\.PNF$"),
    Row("oem-inf-copy", "file",
        "SetupCopyOEMInfA: the simulated PC (as Windows) names its copy inf\\OEMn.INF; Wine's "
        "copy may take another number or the source INF's name (also the name of an old "
        "INF the run has just removed). The simulated PC's copy is paired with Wine's copy "
        "of the same bytes.",
        "tests/wine/harness/scenarios.py (driver_unattended_me); Wine dlls/setupapi",
        r"^C:\\WINDOWS\\INF\\(OEM\d+|[^\\]+)\.INF$"),
    Row("oem-copy-catalog", "file",
        "SetupCopyOEMInfA under Wine adds the catalog the INF names (CryptCATAdminAddCatalog) "
        "and fails when that file is not beside the INF; Windows 9x copies the INF without "
        "looking at the catalog. Where the media lacks a catalog its INFs name, an inf\\OEMn.INF "
        "copy only the simulated PC made is left out.",
        "Wine dlls/setupapi/misc.c (SetupCopyOEMInfW); seen in the differential run",
        r"^C:\\WINDOWS\\INF\\OEM\d+\.INF$"),
    Row("wine-registry-session", "registry",
        "Wine keeps its own state in the registry at every start (its Software\\Wine keys, "
        "the hardware description, mounted devices, the session's environment and window "
        "metrics, fonts, the volatile keys it saves); none of it is Setup's.",
        "observed in every run of the Wine tier",
        r"^HKEY_CURRENT_USER\\SOFTWARE\\WINE(\\|$)|^HKEY_LOCAL_MACHINE\\SOFTWARE\\WINE(\\|$)|"
        r"^HKEY_LOCAL_MACHINE\\HARDWARE(\\|$)|^HKEY_LOCAL_MACHINE\\SYSTEM\\MOUNTEDDEVICES$|"
        r"^HKEY_CURRENT_USER\\VOLATILE ENVIRONMENT$|^HKEY_CURRENT_USER\\CONTROL PANEL(\\|$)|"
        r"ENUM\\ROOT\\|^HKEY_LOCAL_MACHINE\\SYSTEM\\CURRENTCONTROLSET\\CONTROL\\(CLASS|"
        r"DEVICECLASSES|VIDEO)(\\|$)|^HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS NT\\"
        r"CURRENTVERSION\\(FONTS|PERFLIB)|^HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\"
        r"CURRENTVERSION\\FONTS$|^HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\"
        r"CURRENTVERSION\\EXPLORER(\\|$)", everyday=True),
    Row("wine-catalog-copy", "file",
        "Wine's SetupCopyOEMInfA also installs the INF's catalog under system32\\catroot, as "
        "Windows 2000 and later do; Windows 9x (and the simulated PC) keep catalogs where "
        "Setup copies them (inf\\CATALOG).", "Wine dlls/setupapi (SetupCopyOEMInfA)",
        r"^C:\\WINDOWS\\SYSTEM32\\CATROOT(\\|$)"),
    Row("standard-keys", "registry",
        "A simulated machine holds only the keys its case gives, Windows (and the Wine prefix) "
        "the whole standard tree. The simulated machine is given the prefix's keys where Setup "
        "looks (Run, Uninstall, Setup, the MEDIA class, MediaResources, Enum, ASIO, the two "
        "CLSIDs, Multimedia; differential_sim.STANDARD_KEYS); elsewhere a key with no values "
        "that the simulated PC brought into being above a key Setup created, and that the "
        "prefix already had, is no change.",
        "sim_backend.py (the machine image); Wine's default registry"),
    Row("no-host-sound", "registry",
        "Wine's audio device list (MMDevices) is kept by Wine itself; the Wine runs have no "
        "sound driver of the host, as the simulated machines have no mixer device.",
        "Wine dlls/mmdevapi",
        r"^HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\MMDEVICES(\\|$)"),
    Row("installation-sources", "registry",
        "SetupSetSourceListA fails under Wine, so the staging folder never reaches "
        "\"Installation Sources\"; the simulated PC adds it as Windows does.",
        "DESIGN.md (Wine facts: SetupSetSourceListA fails); tests/wine/harness/scenarios.py",
        r"^HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\SETUP$"),
    # -- Evened out: both sides rewritten the same way.
    Row("profile-rewrite", "file",
        "Wine's profile functions rewrite the whole file: blank lines go and a key keeps the "
        "file's spelling where Windows 9x writes the caller's; files written through them "
        "(*.INI, *.INF) compare line by line, blank lines left out, key names without case.",
        "tests/wine/harness/scenario.py (profile_text); tests/conformance profile tables",
        r"\.(INI|INF)$"),
    Row("profile-write-leading-blanks", "file",
        "WritePrivateProfileStringA under Wine drops the blanks at the start of the value and "
        "leaves the file alone when the rest equals the old value (run= stays run=); Windows "
        "writes the value as given (run= followed by a blank). A profile file one side left "
        "as it was and the other changed only in blanks around a value compares equal.",
        "Wine dlls/kernel32/profile.c (PROFILE_SetString); seen in the differential run",
        r"\.(INI|INF)$"),
    Row("hashed-short-names", "text",
        "Wine's short names are hashed (PROG~FBU where Windows has PROGRA~1) and keep the case "
        "of a component already in 8.3 form; a path with a short component compares with the "
        "component as <short> and without case.",
        "tests/wine/harness/dialog_scenarios.py (Named); scenario.py (profile_text)"),
    Row("classes-root", "registry",
        "HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\\Software\\Classes; Wine saves it only under "
        "the latter name.", "Windows registry layout; Wine server/registry.c"),
    Row("profile-int-reading", "input",
        "GetPrivateProfileIntA under Wine converts with RtlUnicodeStringToInteger in base 0: "
        "\"0x10\" reads 16 and \"+1\" reads 1 there, 0 on Windows 9x (and the simulated PC), "
        "which reads decimal digits only. A setup.ini number written 0x... or with a plus sign "
        "is given to the simulated PC as Wine reads it (in plain decimal); the Windows 9x "
        "reading is tested by the profile tests.",
        "Wine dlls/kernel32/profile.c (GetPrivateProfileIntW); WINDOWS-NOTES.md (+1); "
        "seen in the differential run"),
    # -- Observed on one side only.
    Row("devices", "observe",
        "No device of the card exists under Wine (its CM_* calls are not implemented), so the "
        "generated machines have no devices on either side; device removal is left to the "
        "unit and scenario tests.", "DESIGN.md (Wine facts)"),
    Row("closed-windows", "observe",
        "Which windows got WM_CLOSE is recorded only by the Wine stand-ins; its effect (what "
        "Setup starts or waits for after) is compared.", "tests/wine/harness/scenario.py"),
    Row("disabled-control", "observe",
        "A click on a disabled or hidden control does nothing on either side; kxauto writes "
        "it down as an action that failed, kxsetup as a click that did nothing. Neither is "
        "a difference; what the dialog does afterwards is compared.",
        "tests/wine/programs/kxauto.cc; sim/sim_platform_dialogs.cc (Click)"),
    Row("kxauto-unexpected", "observe",
        "A dialog no rule answers makes kxauto fail the Wine tier's run; here it is answered "
        "with its first button on both sides (kxsetup's default) and not a difference.",
        "tests/wine/programs/kxauto.cc; sim/run/user.cc"),
]

BY_NAME = {row.name: row for row in ROWS}
_COMPILED = {row.name: re.compile(row.pattern) for row in ROWS if row.pattern}


def matches(name: str, text: str) -> bool:
    return bool(_COMPILED[name].search(text))


SHORT_COMPONENT = re.compile(r"(?<![^\\ :\"])[^\\/ ,;=\"]{1,6}~[^\\/ ,;=\"]{1,3}(?=[\\/\" ,;]|$)")


def even_text(text: str) -> str:
    """The hashed-short-names row: a short component becomes <short>, and a
    string that held one compares without case."""
    evened = SHORT_COMPONENT.sub("<short>", text)
    return evened.upper() if evened != text else text


def profile_lines(data: bytes) -> list:
    """The profile-rewrite row: lines without blanks, key names upper case."""
    out = []
    for line in data.decode("cp1252", "replace").replace("\r\n", "\n").replace("\r", "\n") \
            .split("\n"):
        if not line.strip():
            continue
        key, eq, rest = line.partition("=")
        line = (key.strip().upper() + "=" + rest.strip()) if eq else line.strip()
        out.append(even_text(line))
    return out


WINE_NUMBER = re.compile(rb"^([^=;\[]*=[ \t]*)(0[xX][0-9a-fA-F]*|\+[0-9]+)")


def numbers_as_wine_reads_them(data: bytes) -> bytes:
    """The profile-int-reading row: each key's number written 0x... or with a
    plus sign in plain decimal, as Wine reads it (lines end in CR LF, LF or
    a CR alone)."""
    def decimal(m):
        number = m.group(2)
        value = int(number[2:] or b"0", 16) if number[:2].upper() == b"0X" else int(number)
        return m.group(1) + str(value).encode()

    parts = re.split(rb"(\r\n|\r|\n)", data)
    return b"".join(WINE_NUMBER.sub(decimal, part) for part in parts)
