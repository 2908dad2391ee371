"""What a scenario is, what a run of it leaves behind, and how the two are
compared.

A scenario describes a machine and a start of Setup once, in terms both
backends understand: the Windows release, registry entries (REGEDIT4 text),
files on drive C:, the installation media (mounted as drive D:, Setup.exe at
its root), the command line, the answers to Setup's dialogs and message boxes
and the effects expected afterwards. The Wine backend runs it with the real
Setup.exe, the simulated PC with kxsetup; each run yields Effects, and the
same expectations are checked on each.

Paths: the Windows folder is C:\\windows and the system folder
C:\\windows\\system32 on both backends (Wine's layout; the simulated machine is
given the same folders), the media is D:\\ and Setup starts with D:\\ as its
current folder.
"""

from __future__ import annotations

import dataclasses
import pathlib
import re

from reg_text import REG_DWORD, full_key_name

# The content of a media or drive C: file that is a program Setup starts: the
# Wine backend puts a copy of kxstandin.exe there.
STANDIN = object()

# Button ids of message boxes, and their names as kxsetup's answers files
# write them.
BUTTONS = {"OK": 1, "Cancel": 2, "Abort": 3, "Retry": 4, "Ignore": 5, "Yes": 6, "No": 7}

EXAMPLE_MEDIA = pathlib.Path(__file__).resolve().parents[3] / "examples" / "media"

WINE_RELEASES = {  # Wine's Version value -> the simulated PC's release name
    "win95": "95",
    "win98": "98SE",  # Wine's win98 reports 98 SE's build, 0x040A08AE
    "winme": "ME",
    "nt40": "NT4",
    "win2k": "2000",
    "winxp": "XP",
}


# Under Wine no mixer device or installer window ever appears, so each of a
# driver installation's waits runs to its end: a hundredth of the real pauses
# keeps the number of rounds and their order, in seconds instead of minutes.
SHORT_PAUSES = {"KXSETUP_PAUSE_SCALE": "0.01"}


@dataclasses.dataclass
class Answer:
    """Answers one dialog or message box whose caption or a control's text
    contains `on`: check and uncheck boxes, then press a button. A message
    box's button is named (`button`); a dialog's controls go by id."""
    on: str
    button: str | None = None
    click: int | None = None
    check: tuple = ()
    uncheck: tuple = ()

    def kxauto_args(self) -> list:
        args = ["--on", self.on]
        for control in self.check:
            args += ["--check", str(control)]
        for control in self.uncheck:
            args += ["--uncheck", str(control)]
        button = BUTTONS[self.button] if self.button else self.click
        if button is not None:
            args += ["--click", str(button)]
        return args


@dataclasses.dataclass
class Window:
    """A program's top-level window open when Setup starts; the program is a
    stand-in at `program` (on drive C:) that writes down WM_CLOSE and ends."""
    title: str
    window_class: str
    program: str


@dataclasses.dataclass
class Expect:
    # (command line, current folder) of each program Setup started, in order.
    starts: list = dataclasses.field(default_factory=list)
    # (caption, text) of each message box, in order.
    messages: list = dataclasses.field(default_factory=list)
    # Captions of Setup's own dialogs, in order (checked where windows are
    # real; answer them with Answer rules by control id).
    dialogs: list = dataclasses.field(default_factory=list)
    restart: bool = False
    # key -> None (absent) or {value name: expected}; expected is a str
    # (REG_SZ text), an int (REG_DWORD) or None (absent).
    registry: dict = dataclasses.field(default_factory=dict)
    # Windows path -> None (absent) or the exact bytes (str as ANSI).
    files: dict = dataclasses.field(default_factory=dict)
    # Titles of windows that got WM_CLOSE (checked where windows are real).
    closed: list = dataclasses.field(default_factory=list)
    # Files both backends must leave with the same profile-file content,
    # compared after two known Wine differences are evened out: Wine's
    # profile functions rewrite the whole file without its blank lines, and
    # its short names are hashed (PROG~FBU where Windows has PROGRA~1) and
    # keep the case of a component that is already a valid 8.3 name
    # (Kestrix\WIN_9x where the FAT short names of Windows 9x read
    # KESTRIX\WIN_9X): a path with a short name compares without case.
    same_files: list = dataclasses.field(default_factory=list)
    # Programs (paths) that had ended before Setup started its next program:
    # Setup waited for them (checked where processes are real).
    waited_for: list = dataclasses.field(default_factory=list)


@dataclasses.dataclass
class Scenario:
    name: str
    release: str  # Wine's name: win95, win98, winme, nt40, win2k, winxp
    args: str = ""  # what follows the program path on the command line
    setup_ini: str | None = "[Default]\r\n"
    # A bundled media folder (examples/media/NAME) the media starts from.
    media_from: str | None = None
    media: dict = dataclasses.field(default_factory=dict)  # relative path -> content
    registry: str = ""  # REGEDIT4 body
    files: dict = dataclasses.field(default_factory=dict)  # C:\ path -> content
    windows: list = dataclasses.field(default_factory=list)
    # Programs Setup starts that keep running a while: C:\ path -> milliseconds.
    run_ms: dict = dataclasses.field(default_factory=dict)
    answers: list = dataclasses.field(default_factory=list)
    expect: Expect = dataclasses.field(default_factory=Expect)
    # Why the scenario does not run on the simulated PC too; empty: it does.
    wine_only: str = ""
    timeout_s: int = 40
    # Environment settings for Setup under Wine, e.g. KXSETUP_PAUSE_SCALE to
    # shorten the real pauses of a wait the simulated PC runs on its clock.
    environment: dict = dataclasses.field(default_factory=dict)

    @property
    def program(self) -> str:
        return "D:\\SETUP.EXE"

    @property
    def command_line(self) -> str:
        return self.program + (" " + self.args if self.args else "")


@dataclasses.dataclass
class Effects:
    """What one run of a scenario left behind, on either backend."""
    backend: str
    exit_code: int | None = None
    starts: list = dataclasses.field(default_factory=list)
    messages: list = dataclasses.field(default_factory=list)
    # The buttons of each message box, in the order of `messages`.
    message_buttons: list = dataclasses.field(default_factory=list)
    dialogs: list = dataclasses.field(default_factory=list)
    restart: bool = False
    closed: list = dataclasses.field(default_factory=list)
    waited_for: list = dataclasses.field(default_factory=list)
    registry: dict = dataclasses.field(default_factory=dict)
    read_file: object = None  # Windows path -> bytes or None
    problems: list = dataclasses.field(default_factory=list)  # the run's own failures


def profile_text(data: bytes | None) -> str | None:
    """A profile file's lines as they compare across backends."""
    if data is None:
        return None
    text = data.decode("cp1252", "replace")
    lines = [line.rstrip() for line in text.splitlines() if line.strip()]
    short = re.compile(r"\\[^\\,;=]{1,6}~[^\\,;=]{1,3}(?=\\)")
    return "\n".join(short.sub(r"\\<short>", line).upper() if short.search(line) else line
                     for line in lines)


def compare(expect: Expect, first: Effects, second: Effects) -> list:
    """Where two runs of one scenario disagree on the files they must share."""
    out = []
    for path in expect.same_files:
        a, b = profile_text(first.read_file(path)), profile_text(second.read_file(path))
        if a is None or b is None:
            out.append(f"{path}: missing on {first.backend if a is None else second.backend}")
        elif a != b:
            out.append(f"{path} differs:\n  {first.backend}: {a!r}\n  {second.backend}: {b!r}")
    return out


def _as_bytes(content) -> bytes:
    return content.encode("cp1252") if isinstance(content, str) else content


def check(expect: Expect, effects: Effects, windows_real: bool) -> list:
    """The differences between expectation and effects, as readable lines."""
    tag = effects.backend + ": "
    out = [tag + p for p in effects.problems]
    if effects.exit_code not in (None, 0):
        out.append(tag + f"Setup's exit code is {effects.exit_code}, not 0")
    if effects.starts != expect.starts:
        out.append(tag + f"programs started: {effects.starts}, expected {expect.starts}")
    if effects.messages != expect.messages:
        out.append(tag + f"message boxes: {effects.messages}, expected {expect.messages}")
    if effects.restart != expect.restart:
        out.append(tag + f"restart requested: {effects.restart}, expected {expect.restart}")
    if windows_real and effects.dialogs != expect.dialogs:
        out.append(tag + f"dialogs: {effects.dialogs}, expected {expect.dialogs}")
    if windows_real and effects.closed != expect.closed:
        out.append(tag + f"windows closed: {effects.closed}, expected {expect.closed}")
    missed = [p for p in expect.waited_for if p.upper() not in map(str.upper, effects.waited_for)]
    if windows_real and missed:
        out.append(tag + f"Setup did not wait for {missed} to end before its next start")
    for key, values in expect.registry.items():
        found = effects.registry.get(full_key_name(key).upper())
        if values is None:
            if found is not None:
                out.append(tag + f"key {key} exists")
            continue
        if found is None:
            out.append(tag + f"key {key} is missing")
            continue
        for name, wanted in values.items():
            value = found.values.get(name.upper())
            if wanted is None:
                if value is not None:
                    out.append(tag + f"value {key}\\{name} exists")
            elif value is None:
                out.append(tag + f"value {key}\\{name} is missing")
            elif isinstance(wanted, int):
                got = int.from_bytes(value.data[:4], "little") if value.type == REG_DWORD else None
                if got != wanted:
                    out.append(tag + f"value {key}\\{name} is {value}, expected dword {wanted:#x}")
            elif value.text() != wanted:
                out.append(tag + f"value {key}\\{name} is {value.text()!r}, expected {wanted!r}")
    for path, wanted in expect.files.items():
        got = effects.read_file(path)
        if wanted is None:
            if got is not None:
                out.append(tag + f"file {path} exists")
        elif got != _as_bytes(wanted):
            out.append(tag + f"file {path} holds {got!r}, expected {_as_bytes(wanted)!r}")
    return out
