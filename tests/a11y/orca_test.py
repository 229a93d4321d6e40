#!/usr/bin/env python3
"""The real program as a player with Orca hears it.

Debian's own screen reader runs against the game as a user has it: its own
settings (a private preferences folder whose user-settings.conf only skips
the first-run wizard), started as `orca -u FOLDER --debug-file FILE`, with an
orca-customizations.py that only copies its speech to a transcript, and to
a timeline when each message reached Orca and was said aloud. The test
gives it a speech server of its own on Orca's socket (speech-dispatcher with
espeak-ng) and a sound server with a null sink for espeak-ng to play into,
all in a D-Bus session, X server and accessibility bus of its own. Orca
runs in a PID namespace of its own, where it cannot see the person's own
Orca nor that of another run of this test (a decoy named orca shows it each
run); where the machine gives no namespace, runs take turns.

It plays the recorded game of replay.draws as the screen reader test does
(the dialog set up by keys), two computer seats whose turns a listener only
watches, and checks that Orca spoke each turn of the log of the same draws
as it went (the roll, then the square), in order and once
each, and then the stop, whose box Enter closes. Then a person's turn by keyboard alone: F2, the dialog's
lists by their access keys, each heard with its value, Enter for OK and
for the die, each step heard (whose turn, the die button, the face, then
the square's event as the piece lands), and F4 for the whole board.

Besides its checks it prints figures (no check is made on a time): for each
message, when it reached Orca, when Orca handed it to the speech server and
when the speech server began and ended saying it aloud, or threw it away;
and those of the person's die button, once the turn's speech is over.

Skipped (exit status 77) when a tool is missing: those of the screen reader
test, orca, speech-dispatcher with its espeak-ng module, pulseaudio.

Orca's own debug log is copied to the file MASU_ORCA_KEEP_LOG names, if set.

Usage: orca_test.py MASUMEGURI
"""

import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from xdesktop import Desktop  # noqa: E402
# The same desktop, bus and replay as the screen reader test.
from screen_reader_test import DRAWS, SKIP, Failed, check, equal, missing as missing_for_the_bus  # noqa: E402
from helpers import in_own_session, program_argument  # noqa: E402

SESSION_MARK = "MASU_ORCA_OWN_SESSION"
ESPEAK_MODULE = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng"
STOPPED = "ゲームは中止されました。"
TITLE = "マスめぐり"
ROLL = "さいころ"  # the die button, when Enter rolls the die
# Generous bounds: the test must pass on a loaded machine.
START_SECONDS = 60
GAME_SECONDS = 120
LOCK_SECONDS = 240
HEAR_SECONDS = 120
ORCA_PREFIX = []  # what Orca is started under, such as nice


def missing():
    gone = missing_for_the_bus()
    for tool, package in (("orca", "orca"), ("speech-dispatcher", "speech-dispatcher"),
                          ("pulseaudio", "pulseaudio"), ("pactl", "pulseaudio-utils"), ("pgrep", "procps")):
        if shutil.which(tool) is None:
            gone.append(package)
    if not os.path.exists(ESPEAK_MODULE):
        gone.append("speech-dispatcher-espeak-ng")
    return gone


def wait_for(condition, seconds, what):
    try:
        return Desktop.wait_for(condition, seconds, what)
    except TimeoutError as timeout:
        raise Failed(str(timeout)) from None


class Session:
    """The X desktop, a sound server, a speech server, Orca and the game."""

    def __init__(self, program, game_env=None, voice=None, title=TITLE):
        """game_env: variables the game alone sees besides the desktop's;
        voice: the language Orca's voice speaks (by default, the desktop's);
        title: the game window's in the game's language."""
        self.desktop = Desktop(1024, 768)
        home = self.desktop.home
        self.prefs = os.path.join(home, "orca")
        self.transcript = os.path.join(self.prefs, "transcript")
        self.debug_log = os.path.join(home, "orca-debug.log")
        self.env = self.desktop.env
        self.lock = None
        self.program = program
        try:
            self._start_sound(home)
            self._start_speech(home)
            self._start_orca(voice)
            self.game = self.desktop.start([program, "--draws", DRAWS], game_env)
            self.window = self.desktop.wait_window(title, START_SECONDS)
        except BaseException:
            self.close()
            raise

    def _start_sound(self, home):
        socket = os.path.join(home, "pulse-native")
        self.desktop.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                            "--disable-shm=yes", "--system=no", "-L", "module-null-sink sink_name=orca", "-L",
                            "module-native-protocol-unix auth-anonymous=1 socket=" + socket])
        self.env["PULSE_SERVER"] = "unix:" + socket
        wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0,
                 START_SECONDS, "the sound server")

    def _start_speech(self, home):
        # Where Orca's speech client looks for the server by default.
        socket = os.path.join(home, "speech-dispatcher", "speechd.sock")
        self.desktop.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--socket-path", socket])
        wait_for(lambda: os.path.exists(socket), START_SECONDS, "the speech server")

    def _start_orca(self, voice):
        # Orca runs once per user: it refuses to start while another Orca of
        # this user runs anywhere on the machine (the person's own, or that of
        # another run of this test). In a PID namespace of its own it sees
        # only itself; it still talks to the test's buses through their
        # sockets. A decoy process named orca, started first, proves it on
        # every run.
        isolate = _own_pid_namespace()
        if isolate:
            decoy = self._start_decoy()
        else:
            # No namespace here: runs of this test (from other builds) take
            # turns, and another Orca of this user stops the test.
            self.lock = open(os.path.join(tempfile.gettempdir(), "masu-orca-test-%d.lock" % os.getuid()), "w")
            wait_for(lambda: _try_lock(self.lock), LOCK_SECONDS, "another run of this test to end")
            if _orcas():
                raise Failed("Orca already runs for this user, Orca runs only once per user, and this machine "
                             "gives no PID namespace to run the test's own apart (unshare %s)" % " ".join(_UNSHARE))
        os.makedirs(self.prefs)
        with open(os.path.join(self.prefs, "user-settings.conf"), "w") as out:
            general = {"voices": {"default": {"family": {"lang": voice}}}} if voice else {}
            json.dump({"general": general, "pronunciations": {}, "keybindings": {},
                       "profiles": {"default": dict(general, profile=["Default", "default"],
                                                    pronunciations={}, keybindings={})}}, out)
        shutil.copy(os.path.join(HERE, "orca_customizations.py"),
                    os.path.join(self.prefs, "orca-customizations.py"))
        self.orca = self.desktop.start(isolate + ORCA_PREFIX + ["orca", "-u", self.prefs, "--debug-file", self.debug_log])
        wait_for(lambda: self.heard() or self.orca.poll() is not None, START_SECONDS, "Orca's first words")
        if self.orca.poll() is not None:
            said = Desktop.output(self.orca).strip().splitlines()
            raise Failed("Orca ended at its start, with status %d: %s" % (self.orca.returncode,
                                                                          " ".join(said[-2:]) or "it said nothing"))
        if isolate:
            self.desktop.end(decoy)

    def _start_decoy(self):
        """A process this user owns whose name is orca, as Orca's own check
        for another Orca finds it (by the name of the program file)."""
        link = os.path.join(self.desktop.home, "decoy", "orca")
        os.makedirs(os.path.dirname(link))
        os.symlink(shutil.which("sleep"), link)
        decoy = self.desktop.start([link, str(LOCK_SECONDS)])
        wait_for(lambda: decoy.pid in _orcas(), START_SECONDS, "the decoy named orca to start")
        return decoy

    def heard(self):
        try:
            with open(self.transcript, encoding="utf-8") as lines:
                return [json.loads(line) for line in lines]
        except FileNotFoundError:
            return []

    def timeline(self):
        try:
            with open(os.path.join(self.prefs, "timeline"), encoding="utf-8") as lines:
                return [json.loads(line) for line in lines]
        except FileNotFoundError:
            return []

    def close(self):
        self.desktop.close()
        if self.lock is not None:
            self.lock.close()  # Orca has ended: the next run may start its own

    def keys(self, *keys):
        self.desktop.key(*keys)

    def focus_window(self):
        self.desktop.activate(self.window)


# Orca's only way of telling that its user runs another Orca.
_ORCA_CHECK = ["pgrep", "-u", str(os.getuid()), "-x", "orca"]
# A PID namespace with its own /proc, which needs a user namespace of its
# own unless root makes it; the user keeps their own user id in it, as the
# session bus checks it.
_UNSHARE = (["--user", "--map-current-user"] if os.getuid() != 0 else []) + [
    "--pid", "--fork", "--mount-proc", "--kill-child"]


def _orcas():
    """The process ids of this user's processes named orca."""
    found = subprocess.run(_ORCA_CHECK, capture_output=True, text=True).stdout
    return [int(pid) for pid in found.split()]


def _own_pid_namespace():
    """The command prefix that runs a program in a PID namespace of its own,
    where it sees no other process; [] where this machine gives none (as a
    container or a kernel without user namespaces may not)."""
    command = ["unshare"] + _UNSHARE + ["--"]
    # unshare fails with status 1, as pgrep finding nothing does, so the
    # probe passes only when it runs as the namespace's first process and
    # sees no Orca. In a chroot, whose root is no mount point, unshare
    # cannot make the mounts private and fails.
    probe = ["sh", "-c", '[ "$$" = 1 ] && ! "$@"', "sh"] + _ORCA_CHECK
    try:
        works = subprocess.run(command + probe, capture_output=True).returncode == 0
    except OSError:
        works = False
    return command if works else []


def _try_lock(lock):
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False


def pause_aside(utterance):
    """An utterance without the full stop Orca ends it with as a pause, which
    it leaves out when another utterance follows at once (as the dialog's
    first list follows the dialog on a busy machine)."""
    return utterance[:-1] if utterance.endswith(".") else utterance


def told(text):
    """What Orca says of a notification of the game: its text alone (the
    game's are in its message line, a status line, whose notifications Orca
    says without their role; a text that ends in a letter or digit gets a
    full stop as a pause)."""
    return text + ("." if text[-1].isalnum() else "")


LANDING = re.compile(r'"(.*)"マスに止まりました。')


def simulated_log(program):
    """What the game tells of each turn in the simulation of the same draws,
    where both seats are the computer's and every turn is watched: each as
    (the first thing told of it, the caption of the square it landed on or
    None), the first being the roll (two play, so whose turn it is goes
    without saying), or a rest as its message says it."""
    run = subprocess.run([program, "--simulate", "1", "--trace", "--draws", DRAWS, "--players", "2",
                          "--squares", "30"], capture_output=True, text=True)
    equal(run.returncode, 3, "the simulation runs out of draws: " + run.stderr)
    log = [json.loads(line) for line in run.stdout.splitlines()]
    turns = []
    for e in log:
        if e["e"] == "turn":
            rolled = False
            turns.append(None)
        elif e["e"] == "roll":
            rolled = True
            turns[-1] = ["-1" if e["backward"] else str(e["face"]), None]
        elif e["e"] == "msg" and turns and turns[-1] is None:
            turns[-1] = [e["text"], None]  # a rest, told as the message line says it
        elif e["e"] == "msg" and rolled and turns[-1][1] is None:
            landing = LANDING.fullmatch(e["text"])
            turns[-1][1] = landing.group(1) if landing else ""
    return [tuple(t) for t in turns]


def told_turns(heard, log):
    """Checks that each turn of the log was said as it went, in order: its
    start (the player's name and roll, or the rest), the square's event, and
    at most one line more (where the pieces went), then the stop."""
    starts = [told(start) for start, _ in log] + [told(STOPPED)]
    at = 0
    for number, (start, caption) in enumerate(log):
        check(at < len(heard) and heard[at] == starts[number],
              "turn %d said as %r, not from %r" % (number + 1, heard[at:at + 1], start))
        end = heard.index(starts[number + 1], at + 1) if starts[number + 1] in heard[at + 1:] else len(heard)
        said = heard[at + 1:end]
        if caption:
            check(said[:1] == [told(caption)], "turn %d's square said as %r, not %r" % (number + 1, said, caption))
        check(len(said) <= (2 if caption is not None else 0), "turn %d said as %r" % (number + 1, said))
        at = end
    equal(heard[at:], [told(STOPPED)], "the last thing said")


def shown(s):
    """The texts of the game's notifications that reached Orca."""
    return {entry["shown"] for entry in s.timeline() if "shown" in entry}


def from_game(utterance, texts):
    """Whether an utterance is a notification of the game, of `texts`."""
    return any(told(text) == utterance for text in texts)


def lines_told(utterance):
    """Each line of an utterance of several as if told alone (what happened
    at once comes in one notification of the game, a line each); any other
    utterance as it is."""
    if "\n" not in utterance:
        return [utterance]
    if utterance.endswith(".") and utterance[-2:-1].isalnum():
        utterance = utterance[:-1]
    return [told(line) for line in utterance.split("\n")]


def told_lines(s, utterances):
    """Each line of the game's notifications among the utterances."""
    texts = shown(s)
    return [line for u in utterances if from_game(u, texts) for line in lines_told(u)]


def replayed_game(s):
    log = simulated_log(s.program)
    s.focus_window()
    s.keys("F2")
    wait_for(lambda: any("ゲーム開始" in u for u in s.heard()), START_SECONDS, "the setup dialog to be heard")
    # Two players, both seats played by the computer, as the screen reader
    # test sets them.
    s.keys("alt+p", "Home", "Tab", "Tab", "Tab", "Tab", "Right", "Tab", "Tab", "Right")
    start = len(s.heard())
    s.keys("Return")
    wait_for(lambda: told(STOPPED) in told_lines(s, s.heard()[start:]), GAME_SECONDS, "the stop to be heard")
    heard = s.heard()[start:]
    told_turns(told_lines(s, heard), log)
    # A box says why the game stopped and waits for OK: a window of its own
    # with the game's title (the game has other windows, with no title,
    # which no window manager handles).
    try:
        box = s.desktop.wait_window(TITLE, START_SECONDS, besides=[s.window])
    except TimeoutError as timeout:
        raise Failed(str(timeout)) from None
    s.desktop.activate(box)
    s.keys("Return")
    wait_for(lambda: box not in s.desktop.windows(TITLE), START_SECONDS, "the box to close")
    return log, heard


def keyboard_turn(s):
    """A person's turn by keys alone: each step is heard before the next key."""
    heard_from, line_from = [len(s.heard())], [0]

    def hear(what, holds):
        def found():
            new = s.heard()[heard_from[0]:]
            for i, utterance in enumerate(new):
                # the whole, or a line, each after the one found last
                lines = [utterance] + lines_told(utterance) if "\n" in utterance else [utterance]
                for j, line in enumerate(lines[line_from[0]:], line_from[0]):
                    if holds(line):
                        heard_from[0] += i
                        line_from[0] = j + 1
                        return line
                line_from[0] = 0
            return None
        return wait_for(found, START_SECONDS, what)
    s.focus_window()
    s.keys("F2")
    hear("the setup dialog", lambda u: pause_aside(u) == "ゲーム開始 dialog")
    # Each list by its access key, each a move of the focus that Orca tells:
    # the dialog opens on the first list, which Orca may tell before or
    # after the dialog itself (on a busy machine, or not at all), so that
    # list comes last.
    # Each says the value it holds.
    for key, label in (("alt+d", "難易度(D): 普通"), ("alt+w", "マス数(W): 30"), ("alt+p", "人数(P): 4")):
        s.keys(key)
        hear("the list " + label, lambda u: pause_aside(u) == label + " combo box")

    s.keys("Return")  # OK: a game of people
    # Whose turn, without the second line that only asks for what the die
    # button's announcement says.
    turn = hear("a person's turn", lambda u: u.endswith("さんの番です。"))
    # What Enter does now, then what it does once the die spins.
    roll = hear("the die button", lambda u: u == told(ROLL))
    s.keys("Return")
    stop = hear("the die button that stops the die", lambda u: u == told("停止"))
    s.keys("Return")
    faces = [told(str(f)) for f in range(1, 8)]
    face = hear("the die's result", lambda u: u in faces)
    # The square's event as the piece lands, before the next turn's message.
    landing = hear("the turn's result", lambda u: "\n" not in u and u not in faces and from_game(u, shown(s)))
    check(not landing.endswith("さんの番です。") and landing != told(ROLL), "the turn's result, not %r" % landing)
    # The whole board on request: each panel with its square's event, whose turn.
    s.keys("F4")
    board = hear("the whole board", lambda u: u.startswith("MAN プレーヤー") and " 位置: " in u
                 and "さんの番です。" in u)
    return turn, roll, stop, face, landing, board


class Heard:
    """One notification of the game as a listener hears it: when it reached
    Orca (shown), when Orca handed it to the speech server (said), when the
    speech server began and ended saying it aloud (begin, end; None if it
    never did) and whether its speech was thrown away (cancelled)."""

    def __init__(self, text, shown, said):
        self.text, self.shown, self.said = text, shown, said
        self.begin = self.end = None
        self.cancelled = False
        self.words = {}  # when each word began, by its place in what Orca said

    def heard_line(self, line):
        """When the last line of the text that reads `line` began to be
        heard (None if it never did, or is none of its lines); for the last
        word of all, whose start the speech server does not tell, when the
        whole had been said."""
        lines = self.text.split("\n")
        if line not in lines:
            return None
        if lines == [line]:
            return self.begin
        at = len(told(self.text)) - len(told("\n".join(lines[len(lines) - lines[::-1].index(line) - 1:])))
        last_word = lines[-1] == line and " " not in line
        return self.end if last_word else self.words.get(at)

    def row(self):
        if self.begin is None:
            heard = "thrown away unheard" if self.cancelled else "not heard yet"
        else:
            heard = "heard %6.2f s after, for %s" % (
                self.begin - self.shown, "%.2f s" % (self.end - self.begin) if self.end else "(cut off)")
        return "Orca %5.2f s, %s  %s" % (self.said - self.shown, heard, json.dumps(self.text, ensure_ascii=False))


def as_heard(timeline):
    """Heard for each notification of the game in the timeline, in order."""
    shown, found, waiting = {}, [], []  # shown: when each text showed, for each time not yet said
    for entry in timeline:
        if "shown" in entry:
            shown.setdefault(entry["shown"], []).append(entry["t"])
        elif "said" in entry:
            key = next((k for k, times in shown.items() if times and told(k) == entry["said"]), None)
            if key is not None:
                found.append(Heard(key, shown[key].pop(0), entry["t"]))
                waiting.append(found[-1])
        else:
            kind, text = next((k, v) for k, v in entry.items() if k != "t")
            # a begin for one not begun, an end for one begun, a cancel for either
            item = next((h for h in waiting if told(h.text) == text
                         and (kind in ("cancel", "mark") or (kind == "begin") == (h.begin is None))), None)
            if item is None:
                continue
            if kind == "mark":
                item.words.setdefault(int(entry["at"].split(":")[0]), entry["t"])
                continue
            if kind == "begin":
                item.begin = entry["t"]
                continue
            item.end, item.cancelled = (entry["t"], False) if kind == "end" else (item.end, item.begin is None)
            waiting.remove(item)
    return found


def print_heard(title, found):
    """Figures, not checks: what each message waited for to be heard."""
    print(title)
    for item in found:
        print("  " + item.row())
    begun = sorted(h.begin - h.shown for h in found if h.begin is not None)
    if begun:
        print("  heard after: median %.2f s, most %.2f s; %d of %d heard" % (
            begun[len(begun) // 2], begun[-1], len(begun), len(found)))


def main():
    status = in_own_session(SESSION_MARK, missing, __file__, PROGRAM)
    if status is not None:
        return status
    s = None
    try:
        s = Session(PROGRAM)
        log, heard = replayed_game(s)
        print("the replayed game as Orca said it:",
              *[json.dumps(line, ensure_ascii=False) for line in told_lines(s, heard)], sep="\n  ")
        turn_from = len(s.timeline())
        print("a person's turn by keys:", *[json.dumps(u, ensure_ascii=False) for u in keyboard_turn(s)],
              sep="\n  ")
        print_heard("the replayed game, each message from reaching Orca to being heard:",
                    as_heard(s.timeline()[:turn_from]))
        # The figures of the person's turn once its speech has been said or
        # thrown away: no check, so a bound only keeps the test from waiting
        # on speech that never comes.
        settled = lambda: all(h.end or h.cancelled for h in as_heard(s.timeline()[turn_from:]))
        try:
            Desktop.wait_for(settled, HEAR_SECONDS, "the person's turn to be heard")
        except TimeoutError as timeout:
            print(timeout)
        turn = as_heard(s.timeline()[turn_from:])
        print_heard("the person's turn by keys, the same:", turn)
        print("the person's die button announced:", *[h.row() for h in turn if h.text == ROLL], sep="\n  ")
        return 0
    except Failed as failure:
        print("FAILED: %s" % failure)
        if s is not None:
            print("Orca said:", *[json.dumps(u, ensure_ascii=False) for u in s.heard()], sep="\n  ")
            print(Desktop.output(s.orca)[-3000:])
        return 1
    finally:
        if s is not None:
            if os.environ.get("MASU_ORCA_KEEP_LOG") and os.path.exists(s.debug_log):
                shutil.copy(s.debug_log, os.environ["MASU_ORCA_KEEP_LOG"])
            s.close()


if __name__ == "__main__":
    PROGRAM = program_argument(__doc__)
    sys.exit(main())
