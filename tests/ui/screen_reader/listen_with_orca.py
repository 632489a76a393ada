#!/usr/bin/python3
"""What a blind user hears of the window: the real Orca, speaking through speech-dispatcher.

Starts, as read_window_over_atspi.py does, an X server, a D-Bus session and its accessibility bus
of the test's own, a tracker emulator and the program on a line of its own joined to it; then a
speech-dispatcher of its own whose one output module writes what it speaks to a log instead of
a sound card, taking as long as espeak-ng takes to say it, and Orca on top. The keys a user
presses go in as X key events: a click on slot 1's path, Tab through every stop and round to
it again (at the port list F4 opens it and Escape closes it), then Space on "Beri" for a read;
then Shift+Tab and Tab to the monitor line, and a read the tracker leaves slot 3 out of, whose
box Return closes; then "Shrani kot...", "Odpri" (each chosen as the menu entry's action: with
no window manager an opened menu closes at once), a name given in the dialog's field and
Return, Tab after the Open, and a Save As into a folder that does not exist, whose box is
read out.

    listen_with_orca.py LAUNCHER PROGRAM EMULATOR QT_VERSION [--transcript FILE] [--no-checks]

--transcript writes what Orca said at each step (from its debug output) and when the speech
was heard (from the output module's log). Without --no-checks it checks that each field's value
is spoken whole, that a frequency field says its slot, that the opened port list says its entry,
that the end of the read says the firmware version and is heard within 3 s of the last
report (printed), not cut off, that the monitor line says its report once with its control
bytes visible, that the read without slot 3 is told once, by its box, that the dialogs say
their Slovenian title and name field, that Tab after the Open is answered within 2 s
(printed) with no transfer started by a held key, and that the failing Save's box is read
out. Exits 77 (skipped)
with the reason when a tool it needs is not installed, there is no /dev/ttyS0, or the program
cannot get its own line; fails, saying why, when the X server, the buses, speech-dispatcher or
Orca cannot start (it waits STARTS_WITHIN_S for them).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import read_window_over_atspi as atspi_test  # noqa: E402

SKIP = atspi_test.SKIP
DEADLINE_S = 20.0
# How long speech-dispatcher and Orca may take to start on a loaded machine (Orca alone has
# taken over 60 s there).
STARTS_WITHIN_S = 240.0
# The longest a user may wait, after the tracker's last report, to hear that the read has ended.
END_HEARD_WITHIN_S = 3.0

KEYCODES = dict(atspi_test.KEYCODES, Shift_L=50, Return=36)

# The fields whose value must be heard whole at their stop, right after their name, with the
# window's defaults: (the field's accessible name, its value).
VALUES_HEARD = [
    ("Pot 1 Znak", "APRS-0 MYCALL-9 RELAY-0 WIDE-0"),
    ("Pot 3 Frq", "144800"),
    ("Oddaj vsakih", "45"),
    ("TxDelay", "50"),
    ("SW7 SW8 00 Tabela", "/"),
    ("SW7 SW8 01 Simbol", "R"),
]


class Speech:
    """What Orca said (its debug output, read as it comes) and what the output module spoke."""

    def __init__(self, folder):
        self.folder = folder
        self.debug_lines = []  # (time, line)
        self.heard_log = os.path.join(folder, "heard.log")
        self.lock = threading.Lock()
        # Python writes a debug file line by line only to a terminal, so Orca gets one.
        self.master, slave = os.openpty()
        tty.setraw(slave)  # kept open: the reader would see the end of the file before Orca opens it
        self.debug_path = os.ttyname(slave)
        self.slave = slave
        self.reader = threading.Thread(target=self._read_debug, daemon=True)
        self.reader.start()

    def _read_debug(self):
        buffer = b""
        with open(os.path.join(self.folder, "orca-debug.log"), "wb") as keep:
            while True:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                keep.write(chunk)
                buffer += chunk
                *lines, buffer = buffer.split(b"\n")
                now = time.time()
                with self.lock:
                    self.debug_lines.extend((now, line.decode(errors="replace")) for line in lines)

    def said(self, since=0.0):
        """Orca's speech since a time, one entry a message: (time, text)."""
        with self.lock:
            lines = list(self.debug_lines)
        out = []
        for when, line in lines:
            if when < since:
                continue
            match = re.search(r"SPEECH OUTPUT: '(.*?)' ?(?:\{|$)", line)
            if match:
                out.append((when, match.group(1)))
        return out

    def heard(self):
        """What the output module spoke: (start time, text, finished) for each message."""
        if not os.path.exists(self.heard_log):
            return []
        out = []
        with open(self.heard_log, errors="replace") as log:
            for line in log:
                when, _, rest = line.rstrip("\n").partition(" ")
                kind, _, text = rest.partition(" ")
                if kind == "said":
                    out.append([float(when), text, False])
                elif kind == "done" and out:
                    out[-1][2] = True
        return [tuple(entry) for entry in out]

    def heard_quiet(self, quiet_s):
        """True once the output module has logged nothing for `quiet_s`."""
        return os.path.exists(self.heard_log) and time.time() - os.path.getmtime(self.heard_log) >= quiet_s

    def quiet(self, since, quiet_s=0.4):
        """True once Orca has written nothing for `quiet_s` after `since`."""
        with self.lock:
            last = self.debug_lines[-1][0] if self.debug_lines else 0.0
        return time.time() - max(last, since) >= quiet_s


def speech_dispatcher_config(folder, tools):
    """A configuration whose one module logs each message and takes espeak-ng's time for it."""
    config = os.path.join(folder, "speechd")
    os.makedirs(os.path.join(config, "modules"))
    speak = os.path.join(folder, "speak.sh")
    with open(speak, "w") as script:
        script.write(f"""#!/bin/sh
# One message from speech-dispatcher on standard input: logged, then "spoken" for as long as
# espeak-ng's sound of it lasts (16-bit samples at 22050 Hz), without a sound card.
text=$(cat | tr '\\n' ' ')
printf '%s said %s\\n' "$(date +%s.%N)" "$text" >> '{os.path.join(folder, "heard.log")}'
bytes=$(printf '%s' "$text" | '{tools["espeak-ng"]}' --stdout -s 175 2>/dev/null | wc -c)
sleep "$(awk "BEGIN {{ print ($bytes - 44) / 44100 }}")"
printf '%s done\\n' "$(date +%s.%N)" >> '{os.path.join(folder, "heard.log")}'
""")
    os.chmod(speak, 0o755)
    with open(os.path.join(config, "modules", "heard-log.conf"), "w") as module:
        module.write(f"""GenericExecuteSynth "printf %s \\'$DATA\\' | {speak}"
GenericMaxChunkLength 10000
GenericDelimiters ""
GenericPunctNone ""
GenericPunctSome ""
GenericPunctMost ""
GenericPunctAll ""
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "en"
DefaultVoice "en"
""")
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        # The module opens a sound device at start even though it never plays on it: libao's
        # null device, chosen in the home folder it is given.
        conf.write(f"""LogLevel 3
LogDir "{folder}"
AudioOutputMethod "libao"
DefaultModule heard-log
AddModule "heard-log" "sd_generic" "heard-log.conf"
DefaultLanguage "en"
""")
    return config


def starting(what, action):
    """`action`'s result; where something could not start (an X server, a bus, speech-dispatcher,
    Orca) the test fails, saying what and why. The tools are installed by then, so a skip would
    hide a machine or a window on which a blind user hears nothing; a loaded machine is waited
    for (STARTS_WITHIN_S)."""
    try:
        return action()
    except SystemExit as ended:
        if ended.code in (None, 0, SKIP):
            raise
        sys.exit(f"FAIL: {what} could not start: {ended.code}")


def press(keycode, kind):
    import pyatspi
    pyatspi.Registry.generateKeyboardEvent(keycode, None, kind)


def tap(*keys):
    """Holds the first keys down (modifiers) while the last is pressed and let go at once: a key
    held down while the machine is busy would repeat."""
    import pyatspi
    *held, key = keys
    for modifier in held:
        press(KEYCODES[modifier], pyatspi.KEY_PRESS)
    press(KEYCODES[key], pyatspi.KEY_PRESSRELEASE)
    for modifier in reversed(held):
        press(KEYCODES[modifier], pyatspi.KEY_RELEASE)


def main():
    args = sys.argv[1:]
    transcript_file = None
    checks = True
    if "--transcript" in args:
        i = args.index("--transcript")
        transcript_file = args[i + 1]
        del args[i:i + 2]
    if "--no-checks" in args:
        args.remove("--no-checks")
        checks = False
    tab_round = atspi_test.TAB_ORDER
    if "--no-tab" in args:  # the read alone, without the Tab round before it
        args.remove("--no-tab")
        tab_round = []
    if len(args) != 4:
        sys.exit(__doc__)
    launcher, program, emulator, qt_version = args

    tools = {
        "Xvfb": atspi_test.find_tool("Xvfb"),
        "dbus-daemon": atspi_test.find_tool("dbus-daemon"),
        "at-spi-bus-launcher": atspi_test.find_tool("/usr/libexec/at-spi-bus-launcher",
                                                    "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                                                    "at-spi-bus-launcher"),
        "orca": atspi_test.find_tool("/usr/bin/orca", "orca"),
        "speech-dispatcher": atspi_test.find_tool("/usr/bin/speech-dispatcher", "speech-dispatcher"),
        "sd_generic": atspi_test.find_tool("/usr/lib/speech-dispatcher-modules/sd_generic"),
        "espeak-ng": atspi_test.find_tool("espeak-ng"),
    }
    missing = [name for name, path in tools.items() if not path]
    if missing:
        atspi_test.skip(f"not installed: {', '.join(missing)} (scripts/install-deps installs them)")
    if not os.path.exists("/dev/ttyS0"):
        atspi_test.skip("no /dev/ttyS0 to put a line of the test's own in place of, for the window's read")

    folder = tempfile.mkdtemp(prefix="orvallo-orca-")
    session = atspi_test.Session(folder)
    failures = []
    transcript = []
    try:
        env = starting("the X server and the accessibility bus", lambda: atspi_test.start_session(session, tools))
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        try:
            import pyatspi
        except ImportError:
            atspi_test.skip("python3-pyatspi is not installed (scripts/install-deps installs it)")

        # The tracker: its first line is the pseudo-terminal the window's line is joined to.
        tracker = subprocess.Popen([emulator], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        session.processes.append(tracker)
        line = tracker.stdout.readline().decode().strip()
        if not line.startswith("/dev/"):
            sys.exit(f"FAIL: the tracker emulator gave no line ({line!r})")

        program_env = dict(env)
        program_env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                            "QT_ACCESSIBILITY": "1"})
        if "ASAN_OPTIONS" in program_env:
            program_env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        window_program = session.start([launcher, line, program], env=program_env)

        def window():
            if window_program.poll() is not None:
                if window_program.returncode == 125:
                    atspi_test.skip("the program could not be given a line of its own")
                sys.exit(f"FAIL: the program ended with {window_program.returncode}")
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

        frame = atspi_test.wait_for(window, "the window appeared on the accessibility bus")
        controls = {name: accessible for _, name, _, accessible in atspi_test.controls_of(frame)}

        # Speech: a speech-dispatcher of the test's own, then Orca on it.
        speech = Speech(folder)
        socket_path = os.path.join(folder, "speechd.sock")
        speechd_env = dict(env, HOME=folder)
        with open(os.path.join(folder, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        session.start([tools["speech-dispatcher"], "--run-single", "-C", speech_dispatcher_config(folder, tools),
                       "-c", "unix_socket", "-S", socket_path, "-t", "0",
                       "-m", os.path.dirname(tools["sd_generic"])], env=speechd_env)
        starting("speech-dispatcher", lambda: atspi_test.wait_for(lambda: os.path.exists(socket_path),
                                                                  "speech-dispatcher took connections",
                                                                  deadline_s=STARTS_WITHIN_S))
        orca_env = dict(env)
        orca_env.update({"SPEECHD_ADDRESS": "unix_socket:" + socket_path, "HOME": folder,
                         "XDG_CONFIG_HOME": os.path.join(folder, "config"), "GSETTINGS_BACKEND": "memory"})
        prefs = os.path.join(folder, "orca-prefs")
        os.mkdir(prefs)
        # Orca looks for other Orcas of the same user with pgrep, and refuses to start beside one
        # (or, with --replace, kills it: the user's own screen reader, or another test's). This
        # one has buses of its own, so it is told of none: a pgrep that finds nothing.
        alone = os.path.join(folder, "orca-alone")
        os.mkdir(alone)
        with open(os.path.join(alone, "pgrep"), "w") as stub:
            stub.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(alone, "pgrep"), 0o755)
        orca_env["PATH"] = alone + os.pathsep + orca_env.get("PATH", "/usr/bin:/bin")
        session.start([tools["orca"], "-u", prefs, "--debug-file", speech.debug_path], env=orca_env)
        began = time.time()
        starting("Orca", lambda: atspi_test.wait_for(lambda: any("Screen reader on" in t for _, t in speech.said(began)),
                                                     "Orca started", deadline_s=STARTS_WITHIN_S))
        # Orca says so before it listens to the bus's events (Orca 48 registers its listeners
        # after); it has done that once its start-up output has paused.
        atspi_test.wait_for(lambda: speech.quiet(began, 1.0), "Orca finished starting")

        def step(what, act, until, deadline_s=DEADLINE_S):
            since = time.time()
            act()
            atspi_test.wait_for(lambda: until(speech.said(since)), f"Orca spoke for {what}",
                                deadline_s=deadline_s, failures=failures)
            atspi_test.wait_for(lambda: speech.quiet(since), f"Orca ended speaking for {what}")
            spoken = [text for _, text in speech.said(since)]
            transcript.append((what, spoken))
            return spoken

        def naming(name):
            return lambda said: any(name in text for _, text in said)

        # A click on slot 1's path makes the window active, as on a desktop.
        first = controls["Pot 1 Znak"]
        box = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        spoken_at = {}
        spoken_at["Pot 1 Znak"] = step(
            "a click on slot 1's path",
            lambda: pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c"),
            naming("Pot 1"))
        for name in tab_round:
            spoken_at[name] = step(f"Tab to {name}", lambda: tap("Tab"), naming(name.split(" ")[-1]))
            if name == "Vrata":
                # The port list opened with F4, then closed again with Escape. (Alt+Down opens it
                # too, but in a slow build the menu bar now and then takes Alt's release for
                # itself.)
                spoken_at["F4"] = step("F4 on Vrata", lambda: tap("F4"),
                                             lambda said: any("ttyS0" in text for _, text in said))
                step("Escape", lambda: tap("Escape"), naming("Vrata"))

        # A read from the keyboard, from slot 1's path; the window's monitor line shows each report
        # as it comes.
        reports = []
        monitor = controls["Monitor"]

        def on_text(event):
            if event.source == monitor:
                reports.append(time.time())

        pyatspi.Registry.registerEventListener(on_text, "object:text-changed")
        read_began = time.time()
        # The read from the keyboard: "Beri" and Space. (Alt+U then B opens the menu, but with no
        # window manager the window takes the focus back from it at once.)
        controls["Beri"].queryComponent().grabFocus()
        atspi_test.wait_for(lambda: any("Beri" in t for _, t in speech.said(read_began)), "Orca said Beri")
        step("Space on Beri: a read", lambda: tap("space"),
             lambda said: any("Branje" in text for _, text in said), deadline_s=40)
        # Everything said in the read and until its end has been heard.
        atspi_test.wait_for(lambda: any("Branje" in text and done for _, text, done in speech.heard()),
                            "the end of the read was heard", deadline_s=40, failures=failures)
        atspi_test.wait_for(lambda: speech.quiet(read_began, 1.0), "Orca ended speaking after the read")
        # speech-dispatcher may say the end in more than one piece: until the last is heard.
        atspi_test.wait_for(lambda: speech.heard() and speech.heard()[-1][2] and speech.heard_quiet(0.5),
                            "the last speech was heard", failures=failures)
        pyatspi.Registry.deregisterEventListener(on_text, "object:text-changed")

        # The monitor line, from Pisi by Tab: the last report, its control bytes as \x0f and \r.
        step("Shift+Tab", lambda: tap("Shift_L", "Tab"), naming("Pisi"))
        spoken_at["Monitor"] = step("Tab to the monitor line", lambda: tap("Tab"), naming("Monitor"))

        # A read the tracker leaves slot 3 out of: its end is the box, heard once.
        tracker.stdin.write(b"silent-slot 0 2\n")
        tracker.stdin.flush()
        if tracker.stdout.readline().decode().strip() != "ok":
            sys.exit("FAIL: the tracker emulator did not take silent-slot")
        partial_began = time.time()
        controls["Beri"].queryComponent().grabFocus()
        atspi_test.wait_for(lambda: any("Beri" in t for _, t in speech.said(partial_began)), "Orca said Beri again")
        spoken_at["partial read"] = step("Space on Beri: a read without slot 3", lambda: tap("space"),
                                         lambda said: any("pot 3" in text for _, text in said), deadline_s=40)
        # Heard to its end before Return closes the box.
        atspi_test.wait_for(lambda: any("pot 3" in text for _, text, _ in speech.heard()) and speech.heard()[-1][2]
                            and speech.heard_quiet(1.0),
                            "the box of the read without slot 3 was heard", deadline_s=60, failures=failures)
        step("Return: the box closed", lambda: tap("Return"), lambda said: True)

        # Save As, Open and a Save that fails, as a blind user works with files: the dialog says
        # its title and its name field's value whole, in Slovenian; after Open the next key is
        # answered at once (the window had stayed inactive once the dialog closed, and Orca said
        # nothing of the keys); the failing Save's box is read out.
        files = os.path.join(folder, "files")
        os.mkdir(files)
        saved = os.path.join(files, "club.orv")

        def dialog_field():
            for dialog in atspi_test.dialogs_of(frame):
                if dialog.getState().contains(pyatspi.STATE_SHOWING):
                    field = atspi_test.focused(dialog)
                    if field is not None and atspi_test.role_of(field) == "text":
                        return field
            return None

        def file_command(what, letter, title, path):
            entry = {"o": "Odpri", "s": "Shrani kot..."}[letter]
            spoken_at[what] = step(f"Datoteka, {entry}: {what}", lambda: atspi_test.choose_menu_entry(frame, entry),
                                   naming(title))
            field = atspi_test.wait_for(dialog_field, f"the {what} dialog's name field took the focus")
            from gi.repository import Atspi
            Atspi.EditableText.set_text_contents(Atspi.Accessible.get_editable_text_iface(field), path)
            return step(f"Return in the {what} dialog", lambda: tap("Return"), lambda said: bool(said))

        if checks:
            controls["Pot 1 Znak"].queryComponent().grabFocus()
            focused_at = time.time()
            atspi_test.wait_for(lambda: speech.quiet(focused_at, 0.5), "Orca ended speaking")
            file_command("Save As", "s", "Shrani kot", saved)
            atspi_test.wait_for(lambda: os.path.exists(saved), "Save As wrote the file", failures=failures)
            file_command("Open", "o", "Odpri", saved)
            # The next key after Open is answered at once, and no key held back fires later.
            opened = time.time()
            step("Tab after Open", lambda: tap("Tab"), lambda said: bool(said), deadline_s=5.0)
            first_after = next((when for when, _ in speech.said(opened)), None)
            if first_after is not None:
                print(f"after Open, Tab was answered {first_after - opened:.2f} s after the key")
            if first_after is None or first_after - opened > 2.0:
                failures.append(f"after Open, Tab was not answered within 2 s "
                                f"({'never' if first_after is None else f'{first_after - opened:.1f} s'})")
            # Whatever a key held back would start has shown by the time Orca has been quiet a
            # while (on a loaded machine Orca 48 may not be for long: the check is made anyway).
            atspi_test.wait_for(lambda: speech.quiet(opened, 1.0), "", deadline_s=30, failures=[])
            late = [text for _, text in speech.said(opened) if "Branje" in text or "Pisanje" in text]
            if late:
                failures.append(f"after Open a transfer started by itself: {late!r}")
            # A Save into a folder that does not exist: the box's text is spoken.
            failed = file_command("a failing Save As", "s", "Shrani kot", os.path.join(files, "no-such-folder", "x.orv"))
            spoken_at["the failing Save's box"] = failed
            if sum(text.count("Invalid filename") for text in failed) != 1:
                failures.append(f"the failing Save's box was not read out once: {failed!r}")
            step("Return on the box", lambda: tap("Return"), lambda said: bool(said))
            # The dialogs speak Slovenian, their name field's value heard whole.
            saving = " | ".join(spoken_at.get("Save As", []))
            for heard_there in ("Shrani kot... dialog", "Ime datoteke:", "brez_imena selected"):
                if heard_there not in saving:
                    failures.append(f"the Save As dialog did not say {heard_there!r}: {saving!r}")
            if "Odpri dialog" not in " | ".join(spoken_at.get("Open", [])):
                failures.append(f"the Open dialog did not say its title \"Odpri\": {spoken_at.get('Open')!r}")

        if checks:
            for name, value in VALUES_HEARD:
                said = spoken_at.get(name, [])
                at = next((i for i, text in enumerate(said) if text.startswith(name + " ")), None)
                if at is None or at + 1 >= len(said) or not re.match(re.escape(value) + r"(\.| |$)", said[at + 1]):
                    failures.append(f"at {name!r} Orca did not say its name, then {value!r} whole: {said!r}")
            # The opened port list says the entry it is on.
            if tab_round and not any("ttyS0" in text for text in spoken_at.get("F4", [])):
                failures.append(f"F4 on the port list did not say its entry: {spoken_at.get('F4')!r}")
            # The monitor line is said once, its report as the window shows it: no raw byte below
            # the blank reaches the speech engine.
            monitor_said = spoken_at.get("Monitor", [])
            report = "$QVPAR107\\x0f2/>/R/[/b\\r"
            if sum(text.count(report) for text in monitor_said) != 1:
                failures.append(f"the monitor line did not say {report!r} once: {monitor_said!r}")
            raw = [text for _, text in speech.said(read_began) if any(ord(c) < 0x20 for c in text)]
            if raw:
                failures.append(f"control bytes reached the speech engine: {raw!r}")
            # A read with a report missing: the box says so first, once, and no "all nine steps
            # done" comes before or after it.
            partial = spoken_at.get("partial read", [])
            missing = "Sledilnik ni poslal poročila za pot 3."
            if sum(text.count(missing) for text in partial) != 1 or any("Branje končano" in t for t in partial):
                failures.append(f"the read without slot 3 was not told once, by its box alone: {partial!r}")
            frequency = " ".join(spoken_at.get("Pot 3 Frq", []))
            if frequency.count("Pot 3") != 1:
                failures.append(f"at 'Pot 3 Frq' the slot is said {frequency.count('Pot 3')} times: {frequency!r}")
            # After a read, the end says the firmware version the tracker reported.
            told = [text for _, text in speech.said(read_began) if "Branje" in text]
            if not any("Različica 1.07." in text for text in told):
                failures.append(f"the end of the read did not say the firmware version: {told!r}")
            ends = [(when, text, done) for when, text, done in speech.heard() if "Branje" in text]
            last_report = max(reports) if reports else None
            if not ends or last_report is None:
                failures.append(f"the end of the read was not heard (reports at {reports}, heard {ends})")
            else:
                when, text, done = ends[0]
                print(f"the end of the read was heard {when - last_report:.1f} s after the last report: {text!r}")
                if when - last_report > END_HEARD_WITHIN_S:
                    failures.append(f"the end of the read was heard {when - last_report:.1f} s after the last "
                                    f"report, more than {END_HEARD_WITHIN_S:.0f} s")
                if not done:
                    failures.append(f"the end of the read was cut off: {text!r}")
        transcript.append(("heard, from the start of the read (s after the last report: text)",
                           [f"{when - (max(reports) if reports else read_began):+.1f} s: {text}"
                            + ("" if done else " [cut off]")
                            for when, text, done in speech.heard() if when >= read_began]))
    finally:
        session.stop()
        if transcript_file:
            with open(transcript_file, "w") as out:
                for what, spoken in transcript:
                    out.write(f"{what}:\n")
                    for text in spoken:
                        out.write(f"    {text}\n")
        if os.environ.get("ORVALLO_KEEP_ORCA_LOGS"):
            print(f"logs kept in {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
