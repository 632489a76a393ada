#!/usr/bin/python3
"""The real window as a screen reader meets it on Linux.

Starts the program on an X server of its own (Xvfb) with a D-Bus session of its own (its own
dbus-daemon) and the accessibility bus that at-spi-bus-launcher starts on it, as a desktop
session does; then, through AT-SPI as Orca does, reads every control's role, name and
description, follows the keyboard focus through Tab, starts a read with the keyboard, which no
tracker answers, and waits for the alert that tells a listener it has ended; then asks every
control that has a text, in the window, in that alert and in the Open dialog, for the
character, word, sentence and line before, at and after every offset, as Orca asks on Home,
End and Ctrl+arrows, each answer with a deadline.

    read_window_over_atspi.py LAUNCHER PROGRAM QT_VERSION [--tree FILE] [--no-checks]

LAUNCHER is run_on_own_line, which gives the program a pseudo-terminal of this script's own in
place of COM1. --tree writes the tree as read; --no-checks only reads it. Exits 77 (skipped)
with the reason when a tool it needs is not installed or the program cannot get its own line.
"""
import os
import shutil
import warnings
import subprocess
import sys
import tempfile
import time

SKIP = 77
# libatspi calls its per-interface functions deprecated in favour of the interface objects that
# pyatspi wraps; the calls stay the same.
warnings.filterwarnings("ignore", category=DeprecationWarning)
DEADLINE_S = 20.0

SLOT_COUNT = 8
SWITCH_POSITIONS = ["00", "01", "10", "11"]


def slot_names(n):
    return [f"Pot {n} Znak", f"Pot {n} Frq", f"Pot {n} AFSK 1k2", f"Pot {n} MAN 2k4"]


# Every control with its role and name; the editable ones also with a description.
EXPECTED = (
    [(r, name) for n in range(1, SLOT_COUNT + 1)
     for r, name in zip(["text", "text", "radio button", "radio button"], slot_names(n))]
    + [("text", "Oddaj vsakih"), ("text", "TxDelay")]
    + [("text", f"SW7 SW8 {p} {c}") for p in SWITCH_POSITIONS for c in ("Tabela", "Simbol")]
    + [("combo box", "Vrata"), ("push button", "Beri"), ("push button", "Pisi"),
       ("text", "Ver."), ("text", "Monitor")]
)
EDITABLE = {name for role, name in EXPECTED if role == "text" and name not in ("Ver.", "Monitor")}
# Tab's round from slot 1's path: each slot's path, frequency and checked radio button (at start
# "MAN 2k4" in slots 4 and 8, "AFSK 1k2" in the others), the parameters, the picker, the buttons,
# the monitor line; then slot 1's path again.
TAB_ROUND = (
    [name for n in range(1, SLOT_COUNT + 1) for name in slot_names(n)[:2] + [slot_names(n)[3 if n in (4, 8) else 2]]]
    + ["Oddaj vsakih", "TxDelay"]
    + [f"SW7 SW8 {p} {c}" for p in SWITCH_POSITIONS for c in ("Tabela", "Simbol")]
    + ["Vrata", "Beri", "Pisi", "Monitor"]
)
# Where each Tab lands, from slot 1's path once round.
TAB_ORDER = TAB_ROUND[1:] + TAB_ROUND[:1]


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def find_tool(*candidates):
    for candidate in candidates:
        found = shutil.which(candidate) if "/" not in candidate else (candidate if os.access(candidate, os.X_OK) else None)
        if found:
            return found
    return None


def read_fd_line(fd, what, process):
    """A line a starting process writes to `fd` once it is ready."""
    data = b""
    deadline = time.monotonic() + DEADLINE_S
    os.set_blocking(fd, False)
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline or process.poll() is not None:
            sys.exit(f"FAIL: {what} did not start")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.02)
            continue
        if not chunk:
            sys.exit(f"FAIL: {what} did not start")
        data += chunk
    os.close(fd)
    return data.decode().strip()


class Session:
    """Xvfb, a private D-Bus session and its accessibility bus; each process ended on exit."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []

    def start(self, argv, env=None, pass_fds=()):
        process = subprocess.Popen(argv, env=env, pass_fds=pass_fds, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL if not pass_fds else None,
                                   stderr=open(os.path.join(self.folder, os.path.basename(argv[0]) + ".log"), "wb"))
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def unused_display():
    """A display number no X server uses, by its lock file, its socket file or its abstract socket,
    taken at random far above the low numbers that X servers started elsewhere on the machine at
    the same time pick first."""
    import random
    import socket
    for _ in range(100):
        number = random.randint(100, 30000)
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
            try:
                probe.connect(f"\0/tmp/.X11-unix/X{number}")
            except OSError:
                return number
    sys.exit("FAIL: found no unused X display number")


def start_session(session, tools):
    read_end, write_end = os.pipe()
    # -noreset: by default the server starts over when its last client leaves (the accessibility
    # bus launcher, once it has put the bus address on the root window), turning away whoever
    # connects meanwhile - the window, now and then.
    # -r: no key repeats. A test key goes down and up at once, but Orca 48 holds each key while it
    # presents it, and a key the server sees held that long repeated: after Open, Tab went round
    # the window by itself for as long as the test waited.
    xvfb = session.start([tools["Xvfb"], f":{unused_display()}", "-displayfd", str(write_end), "-noreset", "-r",
                          "-screen", "0", "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,))
    os.close(write_end)
    number = read_fd_line(read_end, "Xvfb", xvfb)
    display = ":" + number
    wait_for_x_server(number, xvfb)

    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
        env.pop(name, None)
    runtime = os.path.join(session.folder, "runtime")
    os.mkdir(runtime, 0o700)
    env.update({"DISPLAY": display, "XDG_RUNTIME_DIR": runtime, "NO_AT_BRIDGE": "1",
                "GTK_A11Y": "none"})

    read_end, write_end = os.pipe()
    bus = session.start([tools["dbus-daemon"], "--session", "--nofork", "--nopidfile",
                         f"--address=unix:dir={runtime}", f"--print-address={write_end}"],
                        env=env, pass_fds=(write_end,))
    os.close(write_end)
    env["DBUS_SESSION_BUS_ADDRESS"] = read_fd_line(read_end, "dbus-daemon", bus)
    session.start([tools["at-spi-bus-launcher"], "--launch-immediately"], env=env)
    return env


def wait_for_x_server(number, xvfb):
    """Until the X server takes connections on its socket: it may name its display first."""
    import socket
    deadline = time.monotonic() + DEADLINE_S
    while time.monotonic() < deadline and xvfb.poll() is None:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
            try:
                probe.connect(f"/tmp/.X11-unix/X{number}")
                return
            except OSError:
                time.sleep(0.05)
    sys.exit(f"FAIL: Xvfb took no connection on display :{number}")


def wait_for(condition, what, deadline_s=DEADLINE_S, failures=None):
    """The condition's first true value; at the deadline the test fails, or `what` joins `failures`."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + deadline_s
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    if failures is None:
        sys.exit(f"FAIL: {what} within {deadline_s:.0f} s")
    failures.append(f"{what} within {deadline_s:.0f} s")
    return None


# Newer at-spi2-core (Debian 13's) names the push-button role "button".
ROLE_NAMES = {"button": "push button"}


def role_of(accessible):
    name = accessible.getRoleName()
    return ROLE_NAMES.get(name, name)


def walk(accessible, depth=0):
    yield accessible, depth
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def tree_lines(window):
    import pyatspi
    lines = []
    for accessible, depth in walk(window):
        states = accessible.getState()
        if not states.contains(pyatspi.STATE_SHOWING) and depth > 0:
            continue  # the closed menus and the picker's closed list
        lines.append(f"{'  ' * depth}{role_of(accessible)} | {accessible.name} | {accessible.description}")
    return lines


def choose_menu_entry(frame, name):
    """The menu entry of that name, chosen as its action: with no window manager an opened menu
    closes at once, as the window takes the focus back. The entry's dialog runs inside the call,
    whose answer comes only when the dialog closes, so the call is left unanswered."""
    from gi.repository import Atspi, GLib
    app = frame.getApplication()
    entry = next(a for i in range(app.childCount) for a, _ in walk(app.getChildAtIndex(i))
                 if a.name == name and role_of(a) == "menu item")
    Atspi.set_timeout(200, 200)
    try:
        entry.queryAction().doAction(0)
    except GLib.GError:
        pass  # the dialog is open
    finally:
        Atspi.set_timeout(ANSWER_DEADLINE_MS, ANSWER_DEADLINE_MS)


def dialogs_of(frame):
    """The application's other windows: its dialogs."""
    app = frame.getApplication()
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and app.getChildAtIndex(i) != frame]


def controls_of(window):
    """The focusable controls and the read-only text lines, as (role, name, description)."""
    import pyatspi
    found = []
    for accessible, depth in walk(window):
        states = accessible.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            continue
        role = role_of(accessible)
        if states.contains(pyatspi.STATE_FOCUSABLE) or role == "text":
            found.append((role, accessible.name, accessible.description, accessible))
    return found


def focused(window):
    import pyatspi
    # Newer at-spi2-core (Debian 13's) keeps states it read before; read them anew.
    window.clearCache()

    def find(accessible):
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            return accessible
        # Qt 6.8 says the port list's current entry is focused, even while the list is closed
        # and the focus has moved on: what is inside a drop-down list counts only while it is.
        if role_of(accessible) == "combo box":
            return None
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            found = find(child) if child is not None else None
            if found is not None:
                return found
        return None

    return find(window)


# X key codes of Xvfb's default (evdev) keymap: a key goes in by its code, as a keyboard sends it.
KEYCODES = {"Tab": 23, "Alt_L": 64, "u": 30, "b": 56, "space": 65, "Escape": 9, "F4": 70, "d": 40, "o": 32,
            "s": 39, "Return": 36}


def activate_by_click(frame, control):
    """A click on `control`, again until its window is active: the keys that follow go to the
    active window."""
    import pyatspi

    def clicked_active():
        box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        return wait_for(lambda: frame.clearCache() or frame.getState().contains(pyatspi.STATE_ACTIVE),
                        "the window became active",
                        deadline_s=1.0, failures=[])

    wait_for(clicked_active, "a click made the window active")


def press_key(name):
    import pyatspi
    pyatspi.Registry.generateKeyboardEvent(KEYCODES[name], None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(KEYCODES[name], None, pyatspi.KEY_RELEASE)


# Each answer must come within this: a window that loops on a question never answers.
ANSWER_DEADLINE_MS = 3000
# The texts each editable field is given before it is asked: a path with its SSIDs (the caret at
# its end), punctuation alone, blanks, a sentence, nothing.
TEXTS_ASKED_ABOUT = ["APRS-0 MYCALL-9 RELAY-0 WIDE-0", "/", "..", "  ", "A. B", ""]


def boundaries():
    """Every boundary AT-SPI has, by name: (name, ask(text, offset) for before, at and after)."""
    import pyatspi
    found = []
    for name in ("CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END"):
        kind = getattr(pyatspi, "TEXT_BOUNDARY_" + name)
        found.append((name, kind))
    return found


def granularities():
    """The newer question (GetStringAtOffset), where this AT-SPI has it."""
    from gi.repository import Atspi
    return [(name, getattr(Atspi.TextGranularity, name)) for name in ("CHAR", "WORD", "SENTENCE", "LINE", "PARAGRAPH")
            if hasattr(Atspi.TextGranularity, name)]


STRING_QUESTIONS = []  # whether the program's Qt answers GetStringAtOffset at all, once known


def string_questions_offered(text):
    """Qt 6.4 offers no GetStringAtOffset (Orca then asks the older questions); a Qt that
    answers it once must answer it always."""
    from gi.repository import Atspi, GLib
    if not STRING_QUESTIONS:
        offered = hasattr(Atspi.Text, "get_string_at_offset")
        if offered:
            try:
                Atspi.Text.get_text_at_offset(text, 0, Atspi.TextBoundaryType.CHAR)
            except GLib.GError:
                return False  # the control does not answer at all: the older questions tell
            try:
                Atspi.Text.get_string_at_offset(text, 0, Atspi.TextGranularity.CHAR)
            except GLib.GError as error:
                offered = False
                print(f"note: GetStringAtOffset not offered by this Qt ({error.message})")
        STRING_QUESTIONS.append(offered)
    return STRING_QUESTIONS[0]


def ask_every_text_question(accessible, label, failures):
    """Every boundary at every offset of the control's text, before, at and after; an answer that
    does not come within the deadline, or whose bounds do not fit its text, is a failure. Returns
    False once the control stopped answering."""
    from gi.repository import Atspi, GLib
    text = Atspi.Accessible.get_text_iface(accessible)
    try:
        count = Atspi.Text.get_character_count(text)
        whole = Atspi.Text.get_text(text, 0, count)
    except GLib.GError as error:
        failures.append(f"{label}: its text was not given ({error.message})")
        return False
    questions = []
    for name, kind in boundaries():
        questions += [(f"getTextBeforeOffset({{}}, {name})", lambda o, k=kind: Atspi.Text.get_text_before_offset(text, o, k)),
                      (f"getTextAtOffset({{}}, {name})", lambda o, k=kind: Atspi.Text.get_text_at_offset(text, o, k)),
                      (f"getTextAfterOffset({{}}, {name})", lambda o, k=kind: Atspi.Text.get_text_after_offset(text, o, k))]
    if string_questions_offered(text):
        for name, granularity in granularities():
            questions.append((f"getStringAtOffset({{}}, {name})",
                              lambda o, g=granularity: Atspi.Text.get_string_at_offset(text, o, g)))
    for offset in range(count + 1):
        for question, ask in questions:
            began = time.monotonic()
            try:
                answer = ask(offset)
            except GLib.GError as error:
                failures.append(f"{label} holding {whole!r}: {question.format(offset)} was not answered "
                                f"within {ANSWER_DEADLINE_MS} ms ({error.message})")
                return False
            took_ms = (time.monotonic() - began) * 1000
            if took_ms > ANSWER_DEADLINE_MS:
                failures.append(f"{label} holding {whole!r}: {question.format(offset)} took {took_ms:.0f} ms")
            start, end, said = answer.start_offset, answer.end_offset, answer.content
            nothing = said == "" and start == end == -1  # Qt's way of saying there is no such item
            if not nothing and (not (0 <= start <= end <= count) or said != whole[start:end]):
                failures.append(f"{label} holding {whole!r}: {question.format(offset)} gave {said!r} at {start}..{end}")
                return True
    return True


def ask_text_questions_of(root, failures, set_texts=True):
    """Every control under `root` that has a text: its own text asked about, then, where it can be
    edited, each of TEXTS_ASKED_ABOUT. Returns how many controls were asked."""
    import pyatspi
    from gi.repository import Atspi
    asked = 0
    for accessible, _ in walk(root):
        if not accessible.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if Atspi.Accessible.get_text_iface(accessible) is None:
            continue
        label = f"{role_of(accessible)} {accessible.name!r}"
        asked += 1
        if not ask_every_text_question(accessible, label, failures):
            return asked
        editable = Atspi.Accessible.get_editable_text_iface(accessible)
        if not set_texts or editable is None or not accessible.getState().contains(pyatspi.STATE_EDITABLE):
            continue
        for text in TEXTS_ASKED_ABOUT:
            Atspi.EditableText.set_text_contents(editable, text)
            if not ask_every_text_question(accessible, label, failures):
                return asked
    return asked


def main():
    args = sys.argv[1:]
    tree_file = None
    checks = True
    if "--tree" in args:
        i = args.index("--tree")
        tree_file = args[i + 1]
        del args[i:i + 2]
    if "--no-checks" in args:
        args.remove("--no-checks")
        checks = False
    if len(args) != 3:
        sys.exit(__doc__)
    launcher, program, qt_version = args
    qt = tuple(int(part) for part in qt_version.split(".")[:2])

    tools = {
        "Xvfb": find_tool("Xvfb"),
        "dbus-daemon": find_tool("dbus-daemon"),
        "at-spi-bus-launcher": find_tool("/usr/libexec/at-spi-bus-launcher",
                                         "/usr/lib/at-spi2-core/at-spi-bus-launcher", "at-spi-bus-launcher"),
    }
    missing = [name for name, path in tools.items() if not path]
    if missing:
        skip(f"not installed: {', '.join(missing)} (scripts/install-deps installs them)")

    # The read needs the window's own line in place of COM1's device, which a build root without
    # the machine's /dev does not have.
    if not os.path.exists("/dev/ttyS0"):
        skip("no /dev/ttyS0 to put a line of the test's own in place of, for the window's read")

    folder = tempfile.mkdtemp(prefix="orvallo-atspi-")
    session = Session(folder)
    failures = []
    try:
        env = start_session(session, tools)
        # libatspi finds the accessibility bus through the session bus it is given here.
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        try:
            import pyatspi  # noqa: F401
        except ImportError:
            skip("python3-pyatspi is not installed (scripts/install-deps installs it)")
        import pyatspi

        master, slave = os.openpty()
        program_env = dict(env)
        program_env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                            "QT_ACCESSIBILITY": "1"})
        # The X keyboard library (libxkbcommon-x11) copies names with strndup by their length, with
        # no NUL in reach, which AddressSanitizer's strict string checks take for an overrun. In a
        # sanitizer build the program runs without those checks; every other check stays.
        if "ASAN_OPTIONS" in program_env:
            program_env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        window_program = session.start([launcher, os.ttyname(slave), program], env=program_env)
        # Seen rarely under load: the program finds no X server on a display that took the test's
        # own connection a moment before. That is the X server's start, not the program's, so the
        # program is started again, twice at most.
        restarts = [2]

        def program_log():
            with open(os.path.join(folder, os.path.basename(launcher) + ".log"), errors="replace") as log:
                text = log.read()
            with open(os.path.join(folder, "Xvfb.log"), errors="replace") as log:
                return text + "\nXvfb:\n" + log.read()

        def window():
            nonlocal window_program
            if window_program.poll() is not None:
                if window_program.returncode == 125:
                    skip("the program could not be given a line of its own: " + program_log().strip())
                if restarts[0] > 0 and "cannot reach the graphical display" in program_log():
                    restarts[0] -= 1
                    window_program = session.start([launcher, os.ttyname(slave), program], env=program_env)
                    return None
                sys.exit(f"FAIL: the program ended with {window_program.returncode}:\n" + program_log())
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is None or app.name != os.path.basename(program):
                    continue
                for j in range(app.childCount):
                    frame = app.getChildAtIndex(j)
                    if frame is not None and frame.getState().contains(pyatspi.STATE_SHOWING):
                        return frame
            return None

        frame = wait_for(window, "the window appeared on the accessibility bus")
        lines = tree_lines(frame)
        if tree_file:
            with open(tree_file, "w") as out:
                out.write("role | name | description, as read over AT-SPI\n")
                out.write("\n".join(lines) + "\n")
        if not checks:
            return 0

        controls = controls_of(frame)
        by_name = {}
        for role, name, description, _ in controls:
            by_name.setdefault(name, []).append((role, description))
        for role, name in EXPECTED:
            shown = by_name.get(name, [])
            if len(shown) != 1:
                failures.append(f"{len(shown)} controls named {name!r}, expected one {role}")
                continue
            if shown[0][0] != role:
                failures.append(f"{name!r} is a {shown[0][0]}, expected a {role}")
            if name in EDITABLE and not shown[0][1]:
                failures.append(f"{name!r} has no description")
        names = [name for _, name, _, _ in controls]
        for name in sorted(set(names)):
            if names.count(name) > 1:
                failures.append(f"{names.count(name)} controls share the name {name!r}")

        # The keyboard: slot 1's path first, then Tab as a user presses it.
        first = next((a for r, n, d, a in controls if n == "Pot 1 Znak"), None)
        if first is None:
            first = next((a for r, n, d, a in controls if r == "text"), None)
        # There is no window manager to make the window active: a click on the first field does,
        # as on a desktop where the window has just opened.
        activate_by_click(frame, first)
        wait_for(lambda: focused(frame) is not None, "the first field took the focus")
        stops = []
        for _ in TAB_ORDER:
            before = focused(frame)
            press_key("Tab")
            now = wait_for(lambda: (lambda f: f if f is not None and f != before else None)(focused(frame)),
                           f"Tab moved the focus on from {getattr(before, 'name', None)!r}")
            stops.append(now.name)
        if stops != TAB_ORDER:
            failures.append("Tab order over AT-SPI:\n  got      " + repr(stops) + "\n  expected " + repr(TAB_ORDER))

        # A read started from the keyboard ("Beri", Space): no tracker answers on this line, so it
        # ends with a box, an alert a screen reader speaks as it opens, which says first that no
        # report came; nothing else is told of that end, so a listener hears it once.
        spoken = []
        # Orca speaks the text of an announcement (Qt 6.8 and later), and a notification that
        # starts showing (its default script's handler of object:state-changed:showing).
        event_name = "object:announcement" if qt >= (6, 8) else "object:state-changed:showing"

        def heard(event):
            if event_name == "object:announcement":
                spoken.append(str(event.any_data))
            elif event.detail1 and role_of(event.source) == "notification":
                spoken.append(event.source.name)

        def box_texts():
            """The texts in the program's alerts that are showing."""
            app = frame.parent
            texts = []
            for i in range(app.childCount if app is not None else 0):
                window = app.getChildAtIndex(i)
                if window is None or role_of(window) != "alert":
                    continue
                for accessible, _ in walk(window):
                    if role_of(accessible) == "label" and accessible.name:
                        texts.append(accessible.name)
            return texts

        pyatspi.Registry.registerEventListener(heard, event_name)
        beri = next(a for r, n, d, a in controls if n == "Beri")
        beri.queryComponent().grabFocus()
        wait_for(lambda: (focused(frame) or beri).name == "Beri", "\"Beri\" took the focus")
        press_key("space")
        told = wait_for(lambda: [t for t in box_texts() if "poročila" in t],
                        f"the end of the read was not shown in an alert (alerts {box_texts()!r}, focus on "
                        f"{getattr(focused(frame), 'name', None)!r})", deadline_s=40, failures=failures)
        if told and not told[0].startswith("Sledilnik ni poslal poročila za poti 1, 2, 3, 4, 5, 6, 7, 8 in za parametre."):
            failures.append(f"the end of the read was told as {told!r}")
        wait_for(lambda: False, "", deadline_s=1.0, failures=[])  # any announcement has come by now
        if spoken:
            failures.append(f"beside its box the end of the read was also told as {spoken!r}")

        # Every question a screen reader asks about a text, of every control that has one: the
        # monitor line first holds a line of the tracker's, punctuation and a control byte.
        from gi.repository import Atspi
        Atspi.set_timeout(ANSWER_DEADLINE_MS, ANSWER_DEADLINE_MS)
        monitor = next(a for r, n, d, a in controls if n == "Monitor")
        os.write(master, b"$/.,;-\x0f\n")
        wait_for(lambda: Atspi.Text.get_character_count(Atspi.Accessible.get_text_iface(monitor)) > 0,
                 "the monitor line showed the tracker's line")
        asked = ask_text_questions_of(frame, failures)
        print(f"asked every text question of {asked} controls of the window")
        if asked < len(EDITABLE) + 3:
            failures.append(f"only {asked} controls of the window have a text to ask about")

        # The box that ended the read (no tracker answers here), then a file dialog's controls
        # ("Datoteka", "Odpri"), its name field given each text.
        for box in dialogs_of(frame):
            ask_text_questions_of(box, failures)
        press_key("Escape")
        wait_for(lambda: not any(d.getState().contains(pyatspi.STATE_SHOWING) for d in dialogs_of(frame)),
                 "the read's box closed on Escape")
        if not failures:
            activate_by_click(frame, first)
            choose_menu_entry(frame, "Odpri")
            dialog = wait_for(lambda: next((d for d in dialogs_of(frame) if d.getState().contains(pyatspi.STATE_SHOWING)),
                                           None), "the Open dialog appeared")
            asked = ask_text_questions_of(dialog, failures)
            print(f"asked every text question of {asked} controls of the Open dialog")
            if asked == 0:
                failures.append("the Open dialog has no control with a text to ask about")
            press_key("Escape")
        os.close(master)
    finally:
        session.stop()
        shutil.rmtree(folder, ignore_errors=True)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
