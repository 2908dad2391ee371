"""The scenarios that go through Setup's own dialogs: the main dialog (its
two boxes and the OK flow), the architecture question before it, and the
driver option dialogs of the flat packages with their installations.

A dialog is answered by a DialogAnswer: under Wine kxauto works the real
controls (boxes checked or unchecked by a click, as a user does), on the
simulated PC kxsetup's answers file does the same by control id.

Two kinds of expected values compare by what they name rather than letter
for letter, because Wine's short names are hashed (PROG~FBU where Windows
and the simulated PC have PROGRA~1) and its profile functions rewrite a whole
file without its blank lines:
  - Named(path): a path in which a short component stands for the long one;
  - Profile(text): a profile file's lines, short names evened out.
HasLines(lines) expects a file to hold some lines, wherever Wine's rewrite
of a profile file has put them.
"""

from __future__ import annotations

import dataclasses

from scenario import EXAMPLE_MEDIA, SHORT_PAUSES, STANDIN, Answer, Expect, Scenario, profile_text
from scenarios import (DRIVER_ANSWERS, DRIVER_MESSAGES, MIXER_RUN_VALUE, RUN_KEY_REGISTRY,
                       STAGING, SYSTRAY, WIN, new_layout)

MAIN = "PCI Audio Device Driver And Applications Setup Program"
ARCHITECTURE = "Windows 98SE/ME device-driver architecture selection"
APPS_BOX, DRIVER_BOX, VXD_RADIO, WDM_RADIO = 1001, 1002, 1004, 1005
OK, CANCEL = 1, 2
ABOUT = "About Setup"
ABOUT_COMMAND = 16  # the system-menu entry the main dialog adds


def _short_component_names(short: str, long: str) -> bool:
    """Whether a path component in 8.3 form can stand for the long one: the
    same name, or a name with a ~ tail whose head starts the long name (its
    blanks left out), as both the FAT numbering and Wine's hashing make it."""
    if short.upper() == long.upper():
        return True
    if "~" not in short:
        return False
    head = short.split("~", 1)[0].upper()
    return bool(head) and long.replace(" ", "").upper().startswith(head)


class _Loose:
    """An expected value whose own __eq__ decides both == and !=; being a
    subclass of the compared type, it is asked before the value that was
    found."""

    def __ne__(self, other):
        equal = self.__eq__(other)
        return equal if equal is NotImplemented else not equal


class Named(_Loose, str):
    """An expected path that equals any path naming the same file, short
    components allowed on the side that was run."""

    def __eq__(self, other):
        if not isinstance(other, str):
            return NotImplemented
        mine, theirs = str(self).split("\\"), other.split("\\")
        return len(mine) == len(theirs) and all(
            _short_component_names(t, m) for m, t in zip(mine, theirs))

    __hash__ = str.__hash__


class Profile(_Loose, bytes):
    """An expected profile file, compared line by line after the known Wine
    differences are evened out."""

    def __eq__(self, other):
        if other is not None and not isinstance(other, bytes):
            return NotImplemented
        return other is not None and profile_text(bytes(self)) == profile_text(other)

    __hash__ = bytes.__hash__


class HasLines(_Loose, bytes):
    """An expected text file that holds each of these lines (with CR LF), the
    rest as it may be."""

    def __new__(cls, *lines: str):
        return super().__new__(cls, "\r\n".join(lines).encode("cp1252"))

    def __eq__(self, other):
        if other is not None and not isinstance(other, bytes):
            return NotImplemented
        have = set(other.split(b"\r\n")) if other is not None else set()
        return all(line in have for line in bytes(self).split(b"\r\n"))

    __hash__ = bytes.__hash__


@dataclasses.dataclass
class DialogAnswer(Answer):
    """Answers one of Setup's own dialogs (caption containing `on`): boxes
    checked and unchecked, then OK or Cancel pressed by a click, or, with
    `command`, the command of a control sent to the dialog as a program
    would send it (to press a button that is disabled). With `about`, the
    About box is opened from the system menu first (and answered by a rule
    of its own)."""
    command: int | None = None
    about: bool = False

    def kxauto_args(self) -> list:
        args = super().kxauto_args()
        if self.about:
            args[2:2] = ["--sysmenu", str(ABOUT_COMMAND)]
        return args + ["--command", str(self.command)] if self.command is not None else args

    def answers_ini(self) -> str:
        lines = ["[dialog]", f"dialog = *{self.on}*"]
        if self.about:
            lines.append("system menu = *About*")
        lines += [f"check = {c}" for c in self.check]
        lines += [f"uncheck = {c}" for c in self.uncheck]
        if self.command is not None:
            lines.append(f"command = {self.command}")
        elif self.click is not None:
            lines.append({OK: "end = OK", CANCEL: "end = Cancel"}.get(self.click,
                                                                    f"click = {self.click}"))
        return "\r\n".join(lines) + "\r\n"


def continuation(reboot: str, driver: str, command: str, install_dx: str) -> Profile:
    return Profile(("[Need_To_Reboot]\r\nInstall=" + reboot + "\r\n"
                    "[Need_To_InstallDriver]\r\nInstall=" + driver + "\r\nCommand=" + command
                    + "\r\nInstallDX=" + install_dx + "\r\n").encode("cp1252"))


KXISETUP = WIN + "\\KXISETUP.INI"
WDM_FOLDER = STAGING + "WIN_ME\\"
# The same folder as Setup names it in the continuation file.
WDM_FOLDER_SHORT = "C:\\PROGRA~1\\Kestrix\\WIN_ME\\"
# The media of the main dialog runs: the bundled new layout, with programs
# Setup starts (applications setups, the staged second-stage setup) as
# stand-ins that write down how they were started.
MEDIA = {"W2K-ME\\app\\Setup.exe": STANDIN, "W95-98\\app\\Setup.exe": STANDIN,
         "W2K-ME\\drv\\Setup.exe": STANDIN}
ME_APPS_SETUP = ("D:\\W2K-ME\\app\\Setup.exe", "D:\\W2K-ME")
# The staging folder as current folder (a folder is written without its
# final backslash by the stand-ins and in kxsetup's report).
WDM_CURRENT = Named(STAGING + "WIN_ME")
# The tray restarted after the mixer and tray were quiesced for the staging.
SYSTRAY_START = ("SysTray.exe", "D:\\W2K-ME")
ASK_ON_ME = "[InstallOption]\r\nWindowsMEDriverAskUser=1\r\n"
NO_DRIVER_LATER = continuation("YES", "NO", "", "NO")


def main_scenario(name: str, release: str = "winme", setup_ini: str = "[Default]\r\n",
                  answers: tuple = (), **expect) -> Scenario:
    """A start with no switch from the new-layout media: Setup shows its main
    dialog (after the architecture question when setup.ini asks for it)."""
    return Scenario(name=name, release=release, setup_ini=setup_ini, media_from="new-layout",
                    media=MEDIA, registry=RUN_KEY_REGISTRY, files={SYSTRAY: STANDIN},
                    answers=list(answers), expect=Expect(**expect))


def staged_wdm() -> dict:
    return {WDM_FOLDER + "KXAUDIO.INF": new_layout("W2K-ME\\drv\\KXAUDIO.INF"),
            WDM_FOLDER + "MESetup.dat": new_layout("W2K-ME\\drv\\MESetup.dat"),
            STAGING + "WIN_9x": None}


DIALOG_SCENARIOS = [
    # What most people do: both boxes on ME, where WDM is the default. The
    # driver is staged, the applications setup is started with the WDM
    # staging folder current and the continuation file leaves the driver to
    # the second stage ("MESetup.dat" there).
    main_scenario(
        "main_dialog_me_both_wdm",
        answers=[DialogAnswer(on=MAIN, click=OK)],
        dialogs=[MAIN],
        starts=[SYSTRAY_START, (ME_APPS_SETUP[0], WDM_CURRENT)],
        files={**staged_wdm(),
               KXISETUP: continuation("NO", "YES", WDM_FOLDER_SHORT + "MESetup.dat", "NO")}),
    # 98 SE with WDM chosen by setup.ini: the same, and DirectX is announced
    # to the programs that follow.
    main_scenario(
        "main_dialog_98se_both_wdm",
        release="win98",
        setup_ini="[InstallOption]\r\nWindows98SEDriver=1\r\n",
        answers=[DialogAnswer(on=MAIN, click=OK)],
        dialogs=[MAIN],
        starts=[SYSTRAY_START, ("D:\\W2K-ME\\app\\Setup.exe", WDM_CURRENT)],
        files={**staged_wdm(),
               KXISETUP: continuation("NO", "YES", WDM_FOLDER_SHORT + "MESetup.dat", "YES")}),
    # Media without the applications setup: the main dialog ends the program
    # before it is shown.
    Scenario(
        name="main_dialog_apps_setup_missing",
        release="winme",
        answers=[Answer(on="installation files", button="OK")],
        expect=Expect(messages=[("Setup", "Can not find installation files.")],
                      files={STAGING: None, KXISETUP: None})),
    # The driver alone with WDM: staging, then the staged setup program is
    # started with "/DRIVER" from the short staging folder and does the rest.
    main_scenario(
        "main_dialog_me_driver_only_wdm",
        answers=[DialogAnswer(on=MAIN, uncheck=(APPS_BOX,), click=OK)],
        dialogs=[MAIN],
        starts=[SYSTRAY_START, (Named(WDM_FOLDER + "Setup.exe /DRIVER"), WDM_CURRENT)],
        files={**staged_wdm(), KXISETUP: None}),
    # The driver alone with VxD (98 SE's default): staging, then the whole
    # installation in this run, ending with the restart.
    main_scenario(
        "main_dialog_98se_driver_only_vxd",
        release="win98",
        answers=[DialogAnswer(on=MAIN, uncheck=(APPS_BOX,), click=OK), *DRIVER_ANSWERS],
        dialogs=[MAIN],
        messages=DRIVER_MESSAGES,
        restart=True,
        starts=[SYSTRAY_START, ("SysTray.exe", "D:\\W95-98\\drv\\98")],
        registry=MIXER_RUN_VALUE,
        files={STAGING + "WIN_9x\\kxvxd.vxd": new_layout("W95-98\\drv\\98\\kxvxd.vxd"),
               WIN + "\\NewMixer.exe": new_layout("W95-98\\drv\\98\\Mixer.dat"),
               STAGING + "WIN_ME": None, KXISETUP: None},
        same_files=[WIN + "\\inf\\KXVXD.INF", WIN + "\\inf\\OTHER\\KXVXD.INF"]),
    # The applications alone: nothing is staged, the continuation file asks
    # for the restart and for no driver.
    main_scenario(
        "main_dialog_me_apps_only",
        answers=[DialogAnswer(on=MAIN, uncheck=(DRIVER_BOX,), click=OK)],
        dialogs=[MAIN],
        starts=[ME_APPS_SETUP],
        files={STAGING: None, KXISETUP: NO_DRIVER_LATER}),
    # setup.ini asks ME users for the architecture: the question comes before
    # the main dialog, preset to WDM; VxD chosen there stages the VxD driver
    # and picks the applications setup of that architecture.
    main_scenario(
        "main_dialog_me_asked_vxd",
        setup_ini=ASK_ON_ME,
        answers=[DialogAnswer(on=ARCHITECTURE, check=(VXD_RADIO,), click=OK),
                 DialogAnswer(on=MAIN, click=OK)],
        dialogs=[ARCHITECTURE, MAIN],
        starts=[SYSTRAY_START, ("D:\\W95-98\\app\\Setup.exe", "D:\\W2K-ME")],
        files={STAGING + "WIN_9x\\kxvxd.vxd": new_layout("W95-98\\drv\\98\\kxvxd.vxd"),
               STAGING + "WIN_ME": None, KXISETUP: NO_DRIVER_LATER}),
    # Cancel there closes the main dialog before it is shown: nothing happens.
    main_scenario(
        "main_dialog_me_question_cancelled",
        setup_ini=ASK_ON_ME,
        answers=[DialogAnswer(on=ARCHITECTURE, check=(VXD_RADIO,), click=CANCEL)],
        dialogs=[ARCHITECTURE],
        files={STAGING: None, KXISETUP: None}),
    # 98 SE's own key asks there, preset to VxD; WDM chosen, driver only: the
    # staged setup takes over as on ME.
    main_scenario(
        "main_dialog_98se_asked_wdm_driver_only",
        release="win98",
        setup_ini="[InstallOption]\r\nWindows98SEDriverAskUser=1\r\n",
        answers=[DialogAnswer(on=ARCHITECTURE, check=(WDM_RADIO,), click=OK),
                 DialogAnswer(on=MAIN, uncheck=(APPS_BOX,), click=OK)],
        dialogs=[ARCHITECTURE, MAIN],
        starts=[SYSTRAY_START, (Named(WDM_FOLDER + "Setup.exe /DRIVER"), WDM_CURRENT)],
        files={**staged_wdm(), KXISETUP: None}),
    # Both boxes unchecked: OK is disabled; its command sent anyway ends the
    # dialog as Cancel and changes nothing.
    main_scenario(
        "main_dialog_both_unchecked",
        answers=[DialogAnswer(on=MAIN, uncheck=(APPS_BOX, DRIVER_BOX), command=OK)],
        dialogs=[MAIN],
        files={STAGING: None, KXISETUP: None}),
    # The About box from the main dialog's system menu, then Cancel: nothing
    # is installed.
    main_scenario(
        "main_dialog_about_box_then_cancel",
        answers=[DialogAnswer(on=MAIN, about=True, click=CANCEL),
                 DialogAnswer(on=ABOUT, click=OK)],
        dialogs=[MAIN, ABOUT],
        files={STAGING: None, KXISETUP: None}),
]


VXD_OPTIONS = "PCI Audio Device Driver Setup Program for Windows 95/98/ME"
WDM_OPTIONS = "PCI Audio Device Driver Setup Program for Windows 98 SE/ME"
LEGACY_BOX, GAME_BOX = 1000, 1001
ON_SOUND_CARD, SHARE_CENTER, MIC_SUBWOOFER = 1007, 1012, 1013
VXD_SOURCE_DISK = "1=%DiskName%,,0, C:\\Program Files\\Kestrix\\WIN_9x"
RESTART = [("Setup", "Setup completed! The system will restart now!")]
RESTART_ANSWER = Answer(on="Setup completed", button="OK")


def flat(package: str, path: str) -> bytes:
    return (EXAMPLE_MEDIA / package / path).read_bytes()


def vxd_options_scenario(name: str, release: str, answer: DialogAnswer, *lines: str) -> Scenario:
    """Install from the VxD flat package through dialog 103: the INF folder's
    copy carries the options (and the staging folder as its source disk),
    the staging copy stays as shipped."""
    inf = WIN + "\\inf\\KXVXD.INF"
    return Scenario(
        name=name, release=release, setup_ini=None, media_from="web-dialog",
        answers=[answer, RESTART_ANSWER],
        expect=Expect(dialogs=[VXD_OPTIONS], messages=RESTART, restart=True,
                      files={inf: HasLines(VXD_SOURCE_DISK, *lines),
                             STAGING + "WIN_9x\\KXVXD.INF": flat("web-dialog", "KXVXD.INF"),
                             STAGING + "WIN_9x\\kxvxd.vxd": flat("web-dialog", "kxvxd.vxd")},
                      same_files=[inf]))


OPTION_SCENARIOS = [
    # Both legacy ports disabled and the microphone sharing the subwoofer.
    vxd_options_scenario(
        "vxd_options_98se_ports_and_mic", "win98",
        DialogAnswer(on=VXD_OPTIONS, check=(LEGACY_BOX, GAME_BOX, MIC_SUBWOOFER), click=OK),
        "HKR,Config,DISMPU,1,1", "HKR,Config,DISJSTK,1,1", "HKR,Config,LINEINasREAR,1,1",
        "HKR,Config,LINEINasBASS,1,0", "HKR,Config,MICasBASS,1,1"),
    # Line-in on the center jack, then the jacks on the sound card: the
    # disabled boxes keep their state but count for nothing.
    vxd_options_scenario(
        "vxd_options_me_sound_card", "winme",
        DialogAnswer(on=VXD_OPTIONS, check=(SHARE_CENTER, ON_SOUND_CARD, GAME_BOX), click=OK),
        "HKR,Config,DISMPU,1,0", "HKR,Config,DISJSTK,1,1", "HKR,Config,LINEINasREAR,1,0",
        "HKR,Config,LINEINasBASS,1,0", "HKR,Config,MICasBASS,1,0"),
]


def wdm_options_scenario(name: str, release: str, answer: DialogAnswer, *lines: str) -> Scenario:
    """Install from the WDM flat package through dialog 131: the staged INF,
    which Windows installs from, carries the options."""
    return Scenario(
        name=name, release=release, setup_ini=None, media_from="web-dialog-wdm",
        registry=RUN_KEY_REGISTRY, files={SYSTRAY: STANDIN},
        answers=[answer, *DRIVER_ANSWERS],
        expect=Expect(dialogs=[WDM_OPTIONS], messages=DRIVER_MESSAGES, restart=True,
                      starts=[("SysTray.exe", "D:\\")],
                      files={WDM_FOLDER + "KXAUDIO.INF": HasLines(*lines),
                             WDM_FOLDER + "kxwdm.sys": flat("web-dialog-wdm", "kxwdm.sys")}),
        environment=SHORT_PAUSES)


def refusal_scenario(name: str, release: str, package: str, dialog: str,
                     messages: list) -> Scenario:
    """An option dialog on a Windows its driver is not for: Install ends
    with the refusal, nothing is staged."""
    return Scenario(
        name=name, release=release, setup_ini=None, media_from=package,
        answers=[DialogAnswer(on=dialog, click=OK)]
        + [Answer(on=text[:20], button="OK") for _, text in messages],
        expect=Expect(dialogs=[dialog], messages=messages, files={STAGING: None}))


WDM_REFUSAL = [DRIVER_MESSAGES[0],
               ("SETUP", "This WDM driver can only be installed on Windows 98SE/ME/2000")]

OPTION_SCENARIOS += [
    # The legacy devices disabled and line-in sharing the center jack (the
    # package ships JackConfig 5 and EnableLegacy 3).
    wdm_options_scenario(
        "wdm_options_98se_legacy_and_center", "win98",
        DialogAnswer(on=WDM_OPTIONS, check=(LEGACY_BOX, SHARE_CENTER), click=OK),
        'HKR,"Settings","EnableLegacy",    0x00010001,0x02,0,0,0',
        'HKR,"Settings","JackConfig",      0x00010001,0x02,0,0,0'),
    # The options as they start: line-in shares the rear jack.
    wdm_options_scenario(
        "wdm_options_me_defaults", "winme", DialogAnswer(on=WDM_OPTIONS, click=OK),
        'HKR,"Settings","EnableLegacy",    0x00010001,0x03,0,0,0',
        'HKR,"Settings","JackConfig",      0x00010001,0x01,0,0,0'),
    refusal_scenario("vxd_options_nt4_refused", "nt40", "web-dialog", VXD_OPTIONS,
                     [("Information", "This driver can not be used on Windows NT or Windows 2000.")]),
    # Each driver on a Windows it is not for. (Windows 2000 and XP hand the
    # flat package to their own setup before any dialog.)
    refusal_scenario("wdm_options_95_refused", "win95", "web-dialog-wdm", WDM_OPTIONS,
                     WDM_REFUSAL),
    refusal_scenario("wdm_options_nt4_refused", "nt40", "web-dialog-wdm", WDM_OPTIONS,
                     WDM_REFUSAL),
]
DIALOG_SCENARIOS += OPTION_SCENARIOS
