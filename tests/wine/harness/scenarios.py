"""The scenarios of the Windows tier, one row each.

Adding one: give it a name, the Windows release, the machine (registry,
files, open windows), the media and the command line, the answers to the
dialogs Setup will show (Answer: a message box's button by name, a dialog's
boxes and buttons by control id) and the effects to expect. It runs on the
simulated PC too unless wine_only says why not. The simulated PC is given
the message-box answers only; a scenario that goes through one of Setup's
own dialogs sets wine_only until kxsetup's answers files cover dialogs
(then SimRun.prepare passes those answers too).
"""

from scenario import EXAMPLE_MEDIA, SHORT_PAUSES, STANDIN, Answer, Expect, Scenario, Window

WIN = "C:\\windows"
CD_PLAYER_INI = WIN + "\\KXCDPLAY.INI"
RUN_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
AUDIO_KEY = "HKCU\\Software\\Microsoft\\Multimedia\\Audio"
DEFAULT_AUDIO_KEY = "HKU\\.Default\\Software\\Microsoft\\Multimedia\\Audio"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvanta Applications"

# A machine where the housekeeping has something to do: the applications'
# Run value, and recording formats with a CD-quality entry in both users.
HOUSEKEEPING_REGISTRY = r"""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run]
"Orvanta Applications"="C:\\Program Files\\Orvanta\\TuneStack.exe /tray"
"Other"="other.exe"

[HKEY_CURRENT_USER\Software\Microsoft\Multimedia\Audio]
"SystemFormats"="Radio Quality, CD Quality,Telephone Quality"
"DefaultFormat"="Radio Quality"

[HKEY_USERS\.DEFAULT\Software\Microsoft\Multimedia\Audio]
"DefaultFormat"="Radio Quality"
"""

# What the housekeeping leaves on that machine, whatever path follows.
HOUSEKEEPING_DONE = {
    RUN_KEY: {"Orvanta Applications": None, "Other": "other.exe"},
    AUDIO_KEY: {"DefaultFormat": " CD Quality"},
    DEFAULT_AUDIO_KEY: {"DefaultFormat": " CD Quality"},
}


def cd_player_ini(value: str) -> dict:
    return {CD_PLAYER_INI: f"[DISC PLAYER]\r\nUsingCDDA={value}\r\n"}


NT5_MEDIA = {"W2KSetup.dat": STANDIN, "W2KSetup.exe": STANDIN}

# The applications setup programs of the new media layout.
APPS_MEDIA = {"W2K-ME\\app\\Setup.exe": STANDIN, "W95-98\\app\\Setup.exe": STANDIN,
              "NT40\\app\\Setup.exe": STANDIN}

# The applications package as installed: its players' windows and its
# InstallShield uninstaller, which runs a while.
UNINSTALLER = WIN + "\\IsUninst.exe"
APPS_INSTALLED_REGISTRY = r"""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanta Applications]
"InstallShieldUninstallString"="C:\\windows\\IsUninst.exe -fC:\\Program Files\\Orvanta\\Uninst.isu"
"UninstallString"="C:\\windows\\unused.exe"
"""
UNINSTALL_COMMAND = (UNINSTALLER + " -fC:\\Program Files\\Orvanta\\Uninst.isu -a", "D:\\")
PLAYERS = "C:\\Program Files\\Orvanta\\"
RACK = Window("TuneStack", "KxTuneStack", PLAYERS + "TuneStack.exe")
DISC = Window("Disc Player", "KxDiscPlayer", PLAYERS + "Disc Player.exe")
TRACK = Window("Track Player", "KxTrackPlayer", PLAYERS + "Track Player.exe")

# The unattended driver installation under Wine: the card's device and the
# driver installer's windows do not exist, the tray restarts from the system
# folder.
SYSTRAY = WIN + "\\system32\\SysTray.exe"
STAGING = "C:\\Program Files\\Kestrix\\"
# A Windows 9x machine has the Run key the mixer's start-up entry goes to.
RUN_KEY_REGISTRY = r"""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run]
"SystemTray"="SysTray.Exe"
"""
DRIVER_MESSAGES = [
    ("Setup", "The driver will be installed now. It need a few minutes to complete."),
    ("Setup", "Setup completed! The system will restart now!"),
]
DRIVER_ANSWERS = [Answer(on="driver will be installed", button="OK"),
                  Answer(on="Setup completed", button="OK")]
MIXER_RUN_VALUE = {RUN_KEY: {"Kestrix Mixer": WIN + "\\NewMixer.exe /startup",
                             "SystemTray": "SysTray.Exe"}}


CONTINUATION_FILE = WIN + "\\KXISETUP.INI"


def web_dialog(name: str) -> bytes:
    return (EXAMPLE_MEDIA / "web-dialog" / name).read_bytes()


def web_dialog_wdm(name: str) -> bytes:
    return (EXAMPLE_MEDIA / "web-dialog-wdm" / name).read_bytes()


def new_layout(path: str) -> bytes:
    """A file of the bundled new-layout media, as staging must copy it."""
    return (EXAMPLE_MEDIA / "new-layout" / path.replace("\\", "/")).read_bytes()


SCENARIOS = [
    # The Windows 2000/XP hand-off: W2KSetup.dat before W2KSetup.exe, " /DRIVER"
    # only for a driver request; the housekeeping is done first.
    Scenario(
        name="xp_handoff",
        release="winxp",
        setup_ini="[Default]\r\nUsingCDDA=5\r\n",
        media=NT5_MEDIA,
        registry=HOUSEKEEPING_REGISTRY,
        expect=Expect(starts=[("D:\\W2KSetup.dat", "D:\\")], registry=HOUSEKEEPING_DONE,
                      files=cd_player_ini("1")),
    ),
    Scenario(
        name="xp_handoff_driver_switch",
        release="winxp",
        args="-Driver",
        media=NT5_MEDIA,
        expect=Expect(starts=[("D:\\W2KSetup.dat /DRIVER", "D:\\")], files=cd_player_ini("0")),
    ),
    Scenario(
        name="w2k_handoff_driver_only_option",
        release="win2k",
        setup_ini="[InstallOption]\r\nWebSetup=2\r\nDriverOnly=1\r\n",
        media={"W2KSetup.exe": STANDIN},
        expect=Expect(starts=[("D:\\W2KSetup.exe /DRIVER", "D:\\")]),
    ),
    Scenario(
        name="w2k_handoff_program_missing",
        release="win2k",
        args="/DRIVER",
        registry=HOUSEKEEPING_REGISTRY,
        answers=[Answer(on="Windows 2000/XP", button="OK")],
        expect=Expect(messages=[("Setup", "Can not find the setup program for Windows 2000/XP.")],
                      registry=HOUSEKEEPING_DONE, files=cd_player_ini("0")),
    ),
    # Windows NT 4.0 with a driver request ends at once, without a word, after
    # the housekeeping.
    Scenario(
        name="nt4_driver_request_ends_silently",
        release="nt40",
        args="/driver",
        setup_ini="[Default]\r\nUsingCDDA=1\r\n",
        media=NT5_MEDIA,
        registry=HOUSEKEEPING_REGISTRY,
        expect=Expect(registry=HOUSEKEEPING_DONE, files=cd_player_ini("1")),
    ),
    Scenario(
        name="nt4_flat_package_ends_silently",
        release="nt40",
        setup_ini="[InstallOption]\r\nWebSetup=3\r\n",
        expect=Expect(files=cd_player_ini("0")),
    ),
    # The housekeeping on its own terms: a format list whose only CD entry is
    # the last one changes nothing, and no setup.ini means UsingCDDA 0.
    Scenario(
        name="housekeeping_last_format_never_examined",
        release="winxp",
        setup_ini=None,
        media=NT5_MEDIA,
        registry=r"""
[HKEY_CURRENT_USER\Software\Microsoft\Multimedia\Audio]
"SystemFormats"="Radio Quality,Telephone Quality,CD Quality"
"DefaultFormat"="Radio Quality"
""",
        files={CD_PLAYER_INI: "[DISC PLAYER]\r\nUsingCDDA=1\r\n"},
        expect=Expect(starts=[("D:\\W2KSetup.dat", "D:\\")],
                      registry={AUDIO_KEY: {"DefaultFormat": "Radio Quality"},
                                DEFAULT_AUDIO_KEY: None},
                      files=cd_player_ini("0")),
    ),
    # Applications only: close the players (the rack player alone when it is
    # open), run the previous package's uninstaller with " -a" and wait for
    # it, then start the applications setup for the architecture setup.ini
    # implies (98 SE: VxD by default, ME: WDM by default).
    Scenario(
        name="apps_only_98se_vxd",
        release="win98",
        args="/AP",
        media=APPS_MEDIA,
        registry=APPS_INSTALLED_REGISTRY + HOUSEKEEPING_REGISTRY,
        files={UNINSTALLER: STANDIN},
        windows=[RACK, DISC],
        run_ms={UNINSTALLER: 1500},
        expect=Expect(starts=[UNINSTALL_COMMAND, ("D:\\W95-98\\app\\Setup.exe", "D:\\W2K-ME")],
                      closed=["TuneStack"], waited_for=[UNINSTALLER],
                      registry=HOUSEKEEPING_DONE),
    ),
    Scenario(
        name="apps_only_me_wdm",
        release="winme",
        args="-ap",
        media=APPS_MEDIA,
        registry=APPS_INSTALLED_REGISTRY,
        files={UNINSTALLER: STANDIN},
        windows=[DISC, TRACK],
        run_ms={UNINSTALLER: 1500},
        expect=Expect(starts=[UNINSTALL_COMMAND, ("D:\\W2K-ME\\app\\Setup.exe", "D:\\W2K-ME")],
                      closed=["Disc Player", "Track Player"], waited_for=[UNINSTALLER]),
    ),
    # On Windows XP the AP switch installs the applications itself, without
    # the hand-off; the NT variant of the package registers its uninstaller
    # under its own key.
    Scenario(
        name="apps_only_xp_no_handoff",
        release="winxp",
        args="AP",
        media={**APPS_MEDIA, **NT5_MEDIA},
        registry=r"""
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanta WinNT Applications]
"UninstallString"="C:\\windows\\IsUninst.exe -fC:\\Orvanta\\Uninst.isu"
""",
        files={UNINSTALLER: STANDIN},
        expect=Expect(starts=[(UNINSTALLER + " -fC:\\Orvanta\\Uninst.isu -a", "D:\\"),
                              ("D:\\W2K-ME\\app\\Setup.exe", "D:\\W2K-ME")]),
    ),
    # The old media layout (no W2K-ME folder) on Windows 95, nothing installed
    # before: the folder test leaves the current folder where it was.
    Scenario(
        name="apps_only_95_old_layout",
        release="win95",
        args="/AP",
        media={"WIN_9x\\app\\Setup.exe": STANDIN, "WIN_ME\\app\\Setup.exe": STANDIN},
        expect=Expect(starts=[("D:\\WIN_9x\\app\\Setup.exe", "D:\\")]),
    ),
    Scenario(
        name="apps_only_setup_missing",
        release="winme",
        args="/AP",
        media={"W95-98\\app\\Setup.exe": STANDIN},
        answers=[Answer(on="Orvanta Applications setup", button="OK")],
        expect=Expect(messages=[("Setup", "Can not find the Orvanta Applications setup program.")]),
    ),
    # The unattended driver installation from the media: WDM on ME, VxD on
    # 98 SE by default. Under Wine the card's device, its installer window and
    # the game port never appear, so every wait runs to its end. Known Wine
    # differences, not checked: SetupCopyOEMInfA names its copy after the
    # source INF (inf\KXAUDIO.INF, with a .pnf) where Windows and the
    # simulated PC use inf\OEMn.INF, and SetupSetSourceListA fails, so the
    # staging folder is not added to "Installation Sources".
    Scenario(
        name="driver_unattended_me",
        release="winme",
        args="/DRIVER",
        media_from="new-layout",
        registry=RUN_KEY_REGISTRY,
        files={SYSTRAY: STANDIN},
        answers=DRIVER_ANSWERS,
        expect=Expect(
            starts=[("SysTray.exe", "D:\\")],
            messages=DRIVER_MESSAGES,
            restart=True,
            registry=MIXER_RUN_VALUE,
            files={
                STAGING + "WIN_ME\\KXAUDIO.INF": new_layout("W2K-ME\\drv\\KXAUDIO.INF"),
                STAGING + "WIN_ME\\kxwdm.sys": new_layout("W2K-ME\\drv\\kxwdm.sys"),
                STAGING + "WIN_ME\\MESetup.dat": new_layout("W2K-ME\\drv\\MESetup.dat"),
                STAGING + "DOS\\KXDOS.CFG": new_layout("Dosdrv\\KXDOS.CFG"),
                STAGING + "DOS\\DOSAPP\\KXMIXDOS.EXE": new_layout("Dosdrv\\DOSAPP\\KXMIXDOS.EXE"),
                WIN + "\\inf\\CATALOG\\kxaudio.cat": new_layout("W2K-ME\\drv\\kxaudio.cat"),
                WIN + "\\NewMixer.exe": new_layout("W2K-ME\\drv\\Mixer.dat"),
                STAGING + "WIN_9x": None,
            }),
        environment=SHORT_PAUSES,
    ),
    # 98 SE also retires what an old VxD driver left: its INF goes, its system
    # files are renamed at the next start (WININIT.INI), WIN.INI's run= line
    # is blanked.
    Scenario(
        name="driver_unattended_98se",
        release="win98",
        args="/DRIVER",
        media_from="new-layout",
        registry=RUN_KEY_REGISTRY,
        files={SYSTRAY: STANDIN,
               WIN + "\\win.ini": "[windows]\r\nload=\r\nrun=C:\\KX\\KXMPU.EXE\r\n",
               WIN + "\\SYSTEM\\KXAUDIO.VXD": "old vxd",
               WIN + "\\inf\\OTHER\\KXOLD.INF":
                   "[Strings]\r\nSSC-Legacy.DeviceDesc=\"KXI4720 legacy device\"\r\n"},
        answers=DRIVER_ANSWERS,
        expect=Expect(
            starts=[("SysTray.exe", "D:\\")],
            messages=DRIVER_MESSAGES,
            restart=True,
            registry=MIXER_RUN_VALUE,
            files={
                STAGING + "WIN_9x\\kxvxd.vxd": new_layout("W95-98\\drv\\98\\kxvxd.vxd"),
                STAGING + "DOS\\KXDOS.CFG": new_layout("Dosdrv\\KXDOS.CFG"),
                WIN + "\\NewMixer.exe": new_layout("W95-98\\drv\\98\\Mixer.dat"),
                WIN + "\\SYSTEM\\KXAUDIO.VXD": "old vxd",
                WIN + "\\inf\\OTHER\\KXOLD.INF": None,
                STAGING + "WIN_ME": None,
            },
            # The INF copies with their source disks pointed at the staging
            # tree, the renames and the blanked run= line.
            same_files=[WIN + "\\inf\\KXVXD.INF", WIN + "\\inf\\OTHER\\KXVXD.INF",
                        WIN + "\\WININIT.INI", WIN + "\\win.ini"]),
        environment=SHORT_PAUSES,
    ),
    # Windows 95 takes the VxD driver from the media's "95" folder; on ME
    # DriverOnly=1 is a driver request without any switch.
    Scenario(
        name="driver_unattended_95",
        release="win95",
        args="DRIVER",
        media_from="new-layout",
        registry=RUN_KEY_REGISTRY,
        files={SYSTRAY: STANDIN},
        answers=DRIVER_ANSWERS,
        expect=Expect(
            starts=[("SysTray.exe", "D:\\")],
            messages=DRIVER_MESSAGES,
            restart=True,
            registry=MIXER_RUN_VALUE,
            files={STAGING + "WIN_9x\\kxvxd.vxd": new_layout("W95-98\\drv\\95\\kxvxd.vxd"),
                   WIN + "\\NewMixer.exe": new_layout("W95-98\\drv\\95\\Mixer.dat")}),
        environment=SHORT_PAUSES,
    ),
    Scenario(
        name="driver_only_option_me",
        release="winme",
        setup_ini="[InstallOption]\r\nDriverOnly=1\r\n",
        media_from="new-layout",
        registry=RUN_KEY_REGISTRY,
        files={SYSTRAY: STANDIN},
        answers=DRIVER_ANSWERS,
        expect=Expect(
            starts=[("SysTray.exe", "D:\\")],
            messages=DRIVER_MESSAGES,
            restart=True,
            files={STAGING + "WIN_ME\\kxwdm.sys": new_layout("W2K-ME\\drv\\kxwdm.sys")}),
        environment=SHORT_PAUSES,
    ),
    # The flat package (WebSetup neither 0 nor 1): the driver files lie in
    # the media's root. With a pending DirectX installation in the
    # continuation file it hands over to the DirectX setup instead of
    # restarting, and marks the hand-off done.
    Scenario(
        name="flat_package_me_wdm",
        release="winme",
        setup_ini="[InstallOption]\r\nWebSetup=2\r\nInstallWDMDriver=1\r\n",
        media_from="web-dialog-wdm",
        registry=RUN_KEY_REGISTRY,
        files={SYSTRAY: STANDIN},
        answers=DRIVER_ANSWERS,
        expect=Expect(
            starts=[("SysTray.exe", "D:\\")],
            messages=DRIVER_MESSAGES,
            restart=True,
            files={STAGING + "WIN_ME\\kxwdm.sys": web_dialog_wdm("kxwdm.sys"),
                   WIN + "\\NewMixer.exe": web_dialog_wdm("Mixer.dat"),
                   STAGING + "WIN_9x": None}),
        environment=SHORT_PAUSES,
    ),
    Scenario(
        name="flat_package_98se_directx_handoff",
        release="win98",
        setup_ini="[InstallOption]\r\nWebSetup=7\r\nInstallWDMDriver=0\r\n",
        media_from="web-dialog",
        media={"DirectX\\DXSETUP.EXE": STANDIN},
        registry=RUN_KEY_REGISTRY,
        files={SYSTRAY: STANDIN,
               CONTINUATION_FILE: "[Need_To_Install_DX]\r\nInstall=YES\r\n"
                                  "[Need_To_InstallDriver]\r\nInstallDX=YES\r\n"
                                  "InstallDXCommand=D:\\DirectX\\DXSETUP.EXE\r\n"},
        answers=[DRIVER_ANSWERS[0], Answer(on="DirectX will be installed", button="OK")],
        expect=Expect(
            starts=[("SysTray.exe", "D:\\"), ("D:\\DirectX\\DXSETUP.EXE", "D:\\")],
            messages=[DRIVER_MESSAGES[0],
                      ("Setup", "DirectX will be installed now. Please make sure the installation "
                                "CD is in your CDROM.")],
            registry=MIXER_RUN_VALUE,
            files={STAGING + "WIN_9x\\kxvxd.vxd": web_dialog("kxvxd.vxd"),
                   CONTINUATION_FILE: "[Need_To_Install_DX]\r\nInstall=YES\r\n"
                                      "[Need_To_InstallDriver]\r\nInstallDX=NO\r\n"
                                      "InstallDXCommand=NO\r\n"}),
        environment=SHORT_PAUSES,
    ),
]

# The scenarios through Setup's own dialogs live in a file of their own.
from dialog_scenarios import DIALOG_SCENARIOS  # noqa: E402

SCENARIOS += DIALOG_SCENARIOS


def find(name: str) -> Scenario:
    for s in SCENARIOS:
        if s.name == name:
            return s
    raise KeyError(name)
