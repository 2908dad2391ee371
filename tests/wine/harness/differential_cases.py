"""The generator of the differential run: whole cases made at random from a
seed, each reproducible from (seed, index) alone.

A case is a plain dict (it is written as case.json beside a reproducer):

  release     Wine's name of the Windows release
  registry    REGEDIT4 blocks, one machine entry each
  files       C:\\ path -> text, or "<standin>" for a program
  windows     titles of the players open when Setup starts
  run_ms      C:\\ path -> how long that program runs once started
  layout      a bundled media folder (examples/media/NAME) or None
  media       relative path -> text, "<standin>" or None (the file removed)
  setup_ini   None (no setup.ini at all) or {"lines": [...], "end": "\\r\\n"}
  inf_edits   odd lines put into the media's INF files, in order
  args        the command line after the program
  answers     rules for message boxes and dialogs, in the order tried

Every list and dict entry can be dropped on its own, which is what the
shrinker does.
"""

from __future__ import annotations

import random

from scenario import EXAMPLE_MEDIA, Window

STANDIN_TEXT = "<standin>"
WIN = "C:\\windows"
SYSTRAY = WIN + "\\system32\\SysTray.exe"
UNINSTALLER = WIN + "\\IsUninst.exe"
PLAYERS = "C:\\Program Files\\Orvanta\\"

# The players Setup closes, and a mixer, keyed by title.
WINDOWS = {
    "TuneStack": Window("TuneStack", "KxTuneStack", PLAYERS + "TuneStack.exe"),
    "Disc Player": Window("Disc Player", "KxDiscPlayer", PLAYERS + "Disc Player.exe"),
    "Track Player": Window("Track Player", "KxTrackPlayer", PLAYERS + "Track Player.exe"),
    "Synth Player": Window("Synth Player", "KxSynthPlayer", PLAYERS + "Synth Player.exe"),
    "Mixer": Window("Mixer", "KxMixer", WIN + "\\NewMixer.exe"),
}

RELEASES = ["win95"] * 3 + ["win98"] * 3 + ["winme"] * 3 + ["nt40", "win2k", "winxp"]
LAYOUTS = ["new-layout"] * 3 + ["old-layout"] * 2 + ["web-dialog"] * 2 + ["web-dialog-wdm"] * 2 \
    + ["web-flat", None]

# Programs of the media Setup may start: always stand-ins that write down
# their start (a program that will not start is a fault of its own, played by
# the machine's fault lines, not by the generator).
PROGRAM_SUFFIXES = ("\\APP\\SETUP.EXE", "\\DRV\\SETUP.EXE", "W2KSETUP.DAT", "W2KSETUP.EXE",
                    "DXSETUP.EXE", "MIXER.EXE")

COMMAND_LINES = ["", "", "", "/AP", "-ap", "AP", "/DRIVER", "-Driver", "driver", "/driver /ap",
                 "/AP /DRIVER", "/X", "  /AP  ", '"/AP"', "/APX", "/DRIVERS", "/D", "/?",
                 "/ap extra words", "DRIVER=1"]

SETUP_INI_KEYS = {
    "InstallOption": ["WebSetup", "DriverOnly", "InstallWDMDriver", "Windows98SEDriver",
                      "Windows98SEDriverAskUser", "WindowsMEDriver", "WindowsMEDriverAskUser",
                      "FullPackage"],
    "Default": ["UsingCDDA"],
}
ODD_NUMBERS = ["0", "1", "1", "0", "2", "3", "7", "-1", " 1", "1 ", '"1"', "", "abc", "0x10",
               "99999999999", "01", "+1", "1;note", "1abc", "  ", "'0'"]

MEDIA_CLASS = r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\MEDIA"
MEDIA_RESOURCES = r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\control\MediaResources"
ENUM = r"HKEY_LOCAL_MACHINE\Enum"
RUN_KEY = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run"
UNINSTALL = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"

OLD_SYSTEM_FILES = ["system\\SPACE3D.DLL", "system\\Q3D.DLL", "system\\KX4320.VXD",
                    "system\\KXAUDIO.VXD", "system\\KXMPU.EXE", "system\\kxsmidi.drv",
                    "system\\BNKWAVE.DAT", "system\\SYNTH32P.DLL", "system\\ASIO4720.DLL",
                    "system32\\drivers\\KXPCI.SYS", "inf\\CATALOG\\kxaudio.CAT",
                    "system32\\KXprop.DLL", "system\\DSXL3D.DLL"]
OLD_INF_NAMES = ["inf\\OTHER\\KXOLD.INF", "inf\\OTHER\\Other.inf", "inf\\KXAUDIO.INF",
                 "inf\\kxvxd.inf", "inf\\OEM3.INF", "inf\\oem12.inf", "inf\\OTHER\\kx old.inf",
                 "inf\\OTHER\\KXAUDIO.INFO", "inf\\KX.INF"]
OLD_INF_MARKERS = ['SSC-Legacy.DeviceDesc="KXI4720 legacy device"',
                   'WDM_KXPCI.Wave.szPname="KXAUDIO Wave"', 'SSC-Legacy.DeviceDesc="Kestrix"',
                   'SSC-Legacy.DeviceDesc="kestrix device"', 'WDM_KXPCI.Wave.szPname=KXI4320',
                   'SSC-Legacy.DeviceDesc="Other device"', 'Other.Key="KXI4720"']


def _reg_block(key: str, values: dict) -> str:
    lines = [f"[{key}]"]
    for name, value in values.items():
        shown = "@" if name == "" else '"' + name + '"'
        if isinstance(value, int):
            lines.append(f"{shown}=dword:{value:08x}")
        else:
            lines.append(shown + '="' + value.replace("\\", "\\\\").replace('"', '\\"') + '"')
    return "\r\n".join(lines) + "\r\n"


def _old_driver_keys(rng: random.Random) -> list:
    """Old driver keys of each kind the removal looks for, and near misses."""
    blocks = []
    for number in rng.sample(["0000", "0001", "0002", "00031"], rng.randint(0, 3)):
        provider = rng.choice(["Kestrix Inc.", "KESTRIX", "kestrix audio", "Kest", "Other Corp",
                               "Kestrix" + "x" * 90])
        values = {"DriverDesc": "Audio device", "ProviderName": provider}
        if rng.random() < 0.3:
            values = {"providername": provider, "DriverDesc": "Audio device"}
        blocks.append(_reg_block(MEDIA_CLASS + "\\" + number, values))
        for kind in rng.sample(["wave", "midi", "mixer", "aux", "joystick"], rng.randint(0, 2)):
            blocks.append(_reg_block(f"{MEDIA_RESOURCES}\\{kind}\\kxaudio.drv<{number[:4]}>",
                                     {"Driver": "kxaudio.drv"}))
    for name in rng.sample(["VEN_1A9C&DEV_0100&SUBSYS_00000000\\BUS_00&DEV_0B",
                            "VEN_1A9C&DEV_0111", "ven_1a9c&dev_0100", "VEN_8086&DEV_7110"],
                           rng.randint(0, 2)):
        blocks.append(_reg_block(f"{ENUM}\\PCI\\{name}", {"DeviceDesc": "PCI device"}))
    for name in rng.sample(["CHILD0000", "CHILD0001", "child0002", "OTHER0000"],
                           rng.randint(0, 2)):
        blocks.append(_reg_block(f"{ENUM}\\KXI\\{name}", {"DeviceDesc": "child"}))
    for name in rng.sample(["SSC-SWMIDI", "SSC-DOSEMU", "SSC-LEGACY", "SSC-SBEMU", "SSC-JOYSTK",
                            "SSC-OTHER"], rng.randint(0, 2)):
        blocks.append(_reg_block(f"{ENUM}\\VIRTUAL\\{name}", {"DeviceDesc": "virtual"}))
    for key in rng.sample([r"HKEY_CLASSES_ROOT\Space3D",
                           r"HKEY_CLASSES_ROOT\CLSID\{D8F1EEE0-F634-11CF-8700-00A0245D918B}",
                           r"HKEY_LOCAL_MACHINE\SOFTWARE\ASIO\Kestrix ASIO",
                           r"HKEY_CLASSES_ROOT\CLSID\{6A04F3B2-E7C9-4b81-9D35-1C8E52A07F66}"],
                          rng.randint(0, 2)):
        blocks.append(_reg_block(key, {"": "old"}))
    return blocks


def _registry(rng: random.Random, case: dict) -> list:
    blocks = []
    if rng.random() < 0.6:
        blocks.append(_reg_block(RUN_KEY, {"SystemTray": "SysTray.Exe"}))
    if rng.random() < 0.3:
        blocks.append(_reg_block(RUN_KEY, {"Orvanta Applications": rng.choice(
            ["C:\\Program Files\\Orvanta\\TuneStack.exe /tray", ""]), "Other": "other.exe"}))
    if rng.random() < 0.4:
        formats = rng.choice(["Radio Quality, CD Quality,Telephone Quality",
                              "Radio Quality,Telephone Quality,CD Quality", "CD Quality,",
                              "", ",,", "cd quality,Radio", "Radio Quality,CDX,"])
        blocks.append(_reg_block(r"HKEY_CURRENT_USER\Software\Microsoft\Multimedia\Audio",
                                 {"SystemFormats": formats, "DefaultFormat": "Radio Quality"}))
        if rng.random() < 0.5:
            blocks.append(_reg_block(
                r"HKEY_USERS\.DEFAULT\Software\Microsoft\Multimedia\Audio",
                {"DefaultFormat": "Radio Quality"}))
    if rng.random() < 0.4:
        product = rng.choice(["Orvanta Applications"] * 3 + ["Orvanta WinNT Applications"])
        values = {}
        command = UNINSTALLER + rng.choice([" -fC:\\Program Files\\Orvanta\\Uninst.isu",
                                            " -f\"C:\\Orvanta\\Uninst.isu\"", ""])
        if rng.random() < 0.6:
            values["InstallShieldUninstallString"] = command
        if rng.random() < 0.6:
            values["UninstallString"] = rng.choice([command, "C:\\windows\\unused.exe", ""])
        blocks.append(_reg_block(f"{UNINSTALL}\\{product}", values))
        if rng.random() < 0.85:
            case["files"][UNINSTALLER] = STANDIN_TEXT
            case["run_ms"][UNINSTALLER] = rng.choice([200, 500, 900])
    blocks += _old_driver_keys(rng)
    return blocks


def _files(rng: random.Random, case: dict) -> None:
    files = case["files"]
    if rng.random() < 0.7:
        files[SYSTRAY] = STANDIN_TEXT
    if rng.random() < 0.4:
        files[WIN + "\\win.ini"] = rng.choice([
            "[windows]\r\nload=\r\nrun=C:\\KX\\KXMPU.EXE\r\n",
            "[Windows]\r\nRUN=x.exe\r\n\r\n[Desktop]\r\nWallpaper=(None)\r\n",
            "; comment\r\n[windows]\r\nrun=\r\n", "[windows]\nrun=a.exe\n", "[other]\r\nx=1"])
    if rng.random() < 0.3:
        files[WIN + "\\KXCDPLAY.INI"] = rng.choice([
            "[DISC PLAYER]\r\nUsingCDDA=1\r\n", "[disc player]\r\nusingcdda=0\r\n",
            "[Other]\r\nA=1\r\n\r\n[DISC PLAYER]\r\nB=2\r\n", ""])
    for name in rng.sample(OLD_SYSTEM_FILES, rng.choice([0, 0, 1, 2, 4])):
        files[WIN + "\\" + name] = "old " + name.rsplit("\\", 1)[-1]
    for name in rng.sample(OLD_INF_NAMES, rng.choice([0, 0, 1, 2, 3])):
        marker = rng.choice(OLD_INF_MARKERS)
        files[WIN + "\\" + name] = "[Version]\r\nSignature=$CHICAGO$\r\n[Strings]\r\n" + marker \
            + "\r\n"
        if rng.random() < 0.4 and name.upper().endswith(".INF"):
            files[WIN + "\\" + name[:-3] + "PNF"] = "precompiled"
    if rng.random() < 0.15:
        files[WIN + "\\KXISETUP.INI"] = rng.choice([
            "[Need_To_Install_DX]\r\nInstall=YES\r\n[Need_To_InstallDriver]\r\nInstallDX=YES\r\n"
            "InstallDXCommand=D:\\DirectX\\DXSETUP.EXE\r\n",
            "[Need_To_Reboot]\r\nInstall=YES\r\n",
            "[Need_To_InstallDriver]\r\nInstallDX=YES\r\nInstallDXCommand=D:\\missing.exe\r\n"])


def _media(rng: random.Random, case: dict) -> None:
    layout = case["layout"]
    media = case["media"]
    present = _layout_files(layout)
    for rel in rng.sample(present, min(len(present), rng.choice([0, 0, 0, 1, 2]))):
        if rel.upper() != "SETUP.EXE":
            media[rel] = None
    if rng.random() < 0.3:
        extra = rng.choice(["W2K-ME\\app\\Setup.exe", "W95-98\\app\\Setup.exe",
                            "W2KSetup.dat", "W2KSetup.exe", "DirectX\\DXSETUP.EXE",
                            "WIN_9x\\app\\Setup.exe", "NT40\\app\\Setup.exe"])
        media[extra] = STANDIN_TEXT


def _setup_ini(rng: random.Random, case: dict) -> None:
    if rng.random() < 0.1:
        case["setup_ini"] = None
        return
    if case["layout"] and rng.random() < 0.35:
        case["setup_ini"] = "layout"  # the layout's own file as it ships
        return
    lines = []
    for section, keys in SETUP_INI_KEYS.items():
        chosen = rng.sample(keys, rng.randint(0, min(3, len(keys))))
        if not chosen and rng.random() < 0.5:
            continue
        lines.append(rng.choice([f"[{section}]"] * 4 + [f"[{section.lower()}]", f" [{section}]"]))
        for key in chosen:
            spelled = rng.choice([key] * 4 + [key.lower(), key.upper()])
            gap = rng.choice(["="] * 5 + [" = ", "= ", "\t=\t"])
            lines.append(spelled + gap + rng.choice(ODD_NUMBERS))
            if rng.random() < 0.1:
                lines.append(spelled + "=" + rng.choice(ODD_NUMBERS))
        if rng.random() < 0.2:
            lines.append(rng.choice(["; comment", "", "NoEquals", "=1"]))
    case["setup_ini"] = {"lines": lines, "end": rng.choice(["\r\n"] * 3 + ["\n", "\r"]),
                         "final": rng.random() < 0.8}


def _inf_edits(rng: random.Random, case: dict) -> None:
    infs = [rel for rel in _layout_files(case["layout"]) if rel.upper().endswith(".INF")
            and case["media"].get(rel, "") is not None]
    if not infs or rng.random() < 0.4:
        return
    for _ in range(rng.randint(1, 4)):
        op = rng.choice(["comment", "spacing", "upper", "lower", "duplicate", "blank", "lf",
                         "no_final_end"])
        case["inf_edits"].append({"file": rng.choice(infs), "op": op,
                                  "at": rng.randint(0, 400)})


def _answers(rng: random.Random, case: dict) -> None:
    """Answers for the dialogs and message boxes the case may show; a box no
    rule answers gets its first button on both backends."""
    answers = case["answers"]
    main = {"kind": "dialog", "on": "PCI Audio Device Driver And Applications Setup Program",
            "check": [], "uncheck": rng.sample([1001, 1002], rng.choice([0, 0, 1, 1, 2])),
            "click": rng.choice([1] * 5 + [2])}
    # OK is disabled with both boxes unchecked, and on Windows NT, 2000 and XP
    # (where the driver box is) with the applications box unchecked: such a
    # dialog stays open until the run is ended, which costs the whole
    # time-out under Wine. Kept, but rare.
    nt = case["release"] in ("nt40", "win2k", "winxp")
    if len(main["uncheck"]) == 2 or (nt and 1001 in main["uncheck"] and rng.random() < 0.8):
        main["click"] = 2
    arch = {"kind": "dialog", "on": "device-driver architecture selection",
            "check": [rng.choice([1004, 1005])], "uncheck": [],
            "click": rng.choice([1] * 5 + [2])}
    vxd = {"kind": "dialog", "on": "Driver Setup Program for Windows 95/98/ME",
           "check": rng.sample([1000, 1001, 1007, 1012, 1013], rng.randint(0, 2)),
           "uncheck": [], "click": rng.choice([1] * 5 + [2])}
    wdm = {"kind": "dialog", "on": "Driver Setup Program for Windows 98 SE/ME",
           "check": rng.sample([1000, 1012, 1013], rng.randint(0, 2)),
           "uncheck": [], "click": rng.choice([1] * 5 + [2])}
    for rule in (arch, main, vxd, wdm):
        if rng.random() < 0.9:
            answers.append(rule)
    boxes = [("driver will be installed", ["OK"]), ("Setup completed", ["OK"]),
             ("DirectX will be installed", ["OK"]), ("Can not find DirectX", ["OK", "Cancel"]),
             ("insert the installation CD", ["Cancel", "Cancel", "OK"]),
             ("Can not find", ["OK"]), ("can not be used on Windows NT", ["OK"]),
             ("WDM driver can only", ["OK"])]
    for text, buttons in boxes:
        if rng.random() < 0.85:
            answers.append({"kind": "message", "on": text, "button": rng.choice(buttons)})


def _layout_files(layout: str | None) -> list:
    if not layout:
        return []
    root = EXAMPLE_MEDIA / layout
    return sorted(str(p.relative_to(root)).replace("/", "\\") for p in root.rglob("*")
                  if p.is_file() and p.name != ".gitattributes")


def make_case(seed: int, index: int) -> dict:
    rng = random.Random(f"{seed}:{index}")
    case = {"seed": seed, "index": index, "release": rng.choice(RELEASES), "registry": [],
            "files": {}, "windows": [], "run_ms": {}, "layout": rng.choice(LAYOUTS),
            "media": {}, "setup_ini": None, "inf_edits": [], "args": rng.choice(COMMAND_LINES),
            "answers": []}
    case["registry"] = _registry(rng, case)
    _files(rng, case)
    case["windows"] = rng.sample(sorted(WINDOWS), rng.choice([0, 0, 1, 1, 2, 3]))
    _media(rng, case)
    _setup_ini(rng, case)
    _inf_edits(rng, case)
    _answers(rng, case)
    return case


def apply_inf_edit(data: bytes, op: str, at: int) -> bytes:
    """One odd line (or line-end change) put into an INF's bytes."""
    if op == "lf":
        return data.replace(b"\r\n", b"\n")
    if op == "no_final_end":
        return data.rstrip(b"\r\n")
    lines = data.split(b"\r\n")
    if not lines:
        return data
    i = at % len(lines)
    line = lines[i]
    if op == "comment":
        lines.insert(i, b"; a comment = with an equals sign")
    elif op == "blank":
        lines.insert(i, b"   ")
    elif op == "duplicate":
        lines.insert(i, line)
    elif op == "spacing":
        lines[i] = b"  " + line.replace(b"=", b" = ", 1).replace(b",", b" , ", 1) + b"\t"
    elif op == "upper":
        lines[i] = line.upper()
    elif op == "lower":
        lines[i] = line.lower()
    return b"\r\n".join(lines)


def setup_ini_bytes(ini: dict) -> bytes:
    text = ini["end"].join(ini["lines"])
    if ini.get("final", True) and ini["lines"]:
        text += ini["end"]
    return text.encode("cp1252")
