#!/usr/bin/env python3
"""The real program as a screen reader finds it on the Linux accessibility
bus (AT-SPI), played with the keyboard alone.

The test starts its own D-Bus session (dbus-run-session), X server (Xvfb) and
accessibility bus, starts masumeguri on them with a recorded game, and reads
the window from outside the process:
  - the idle board: 31 squares, four panels, the status lines and the die;
  - a game of two computer seats set up in the dialog by keys, playing the
    draws of replay.draws: its squares, panels and pieces, and every message
    the message line announces, compared with the log of a simulation of the
    same draws;
  - the draws running out: the game stops, a box says why, the window goes on;
  - a game of people, rolled with the Enter key.
The X desktop is the one of the tests in ../e2e (Xvfb, openbox, xdotool).
Skipped (exit status 77) when a tool is missing: those of the X desktop,
dbus-run-session (dbus-daemon), the accessibility bus (at-spi2-core) or the
AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).

Usage: screen_reader_test.py MASUMEGURI
"""

import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from helpers import SKIP, accessibility_missing, in_own_session, program_argument  # noqa: E402, F401 (orca_test takes SKIP from here)
from xdesktop import Desktop, missing_tools  # noqa: E402

DRAWS = os.path.join(HERE, "replay.draws")
SESSION_MARK = "MASU_A11Y_OWN_SESSION"


def missing():
    return missing_tools() + accessibility_missing()


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


def equal(got, expected, what):
    if got != expected:
        raise Failed("%s: got %r, expected %r" % (what, got, expected))


class Session:
    """A private X desktop with the accessibility bus, and the game on it:
    started with arguments, under LANG=locale when it is given (see
    Desktop), its main window bearing title."""

    def __init__(self, program, arguments=("--draws", DRAWS), locale=None, title="マスめぐり"):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.Atspi, self.GLib = Atspi, GLib
        self.desktop = Desktop(1024, 768, locale)
        os.environ["DISPLAY"] = self.desktop.env["DISPLAY"]
        # Asking for the desktop starts the accessibility bus and registry
        # before the game looks for them.
        Atspi.get_desktop(0).get_child_count()
        self.game = self.desktop.start([program] + list(arguments), {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.app = self.wait(self.find_app, 30, "the game on the accessibility bus")
        self.app.set_cache_mask(Atspi.Cache.NONE)  # read every text afresh
        self.frame = self.wait(lambda: self.top("frame", title), 20, "the main window")
        self.window = self.wait(lambda: next(iter(self.desktop.windows_of(self.game)), None), 20, "the main window on X")

    def close(self):
        self.desktop.close()

    def stderr(self):
        return Desktop.output(self.game)

    # The accessibility tree ------------------------------------------------

    def find_app(self):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "masumeguri" and app.get_process_id() == self.game.pid:
                return app
        return None

    def top(self, role, name):
        """A window of the game by role name and title."""
        for i in range(self.app.get_child_count()):
            child = self.app.get_child_at_index(i)
            if child is not None and child.get_role_name() == role and child.get_name() == name:
                return child
        return None

    @staticmethod
    def children(node):
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]

    def find(self, node, role, name):
        if node.get_role_name() == role and node.get_name() == name:
            return node
        for child in self.children(node):
            found = self.find(child, role, name) if child is not None else None
            if found:
                return found
        return None

    def find_all(self, node, role, name=None):
        """The node and its descendants of a role, and of a name if given."""
        found = [node] if node.get_role_name() == role and name in (None, node.get_name()) else []
        for child in self.children(node):
            if child is not None:
                found += self.find_all(child, role, name)
        return found

    def board(self):
        """The board's items by kind, as a screen reader reads them."""
        panel = next(c for c in self.children(self.frame) if c.get_role_name() == "panel")
        items = self.children(panel)
        die = next(i for i, item in enumerate(items) if item.get_role_name() == "image")  # the pieces follow
        squares = [item for i, item in enumerate(items[:die - 3]) if item.get_description() == str(i)]
        return {
            "panel": panel,
            "squares": squares,
            "panels": items[len(squares):die - 3],
            "message": items[die - 3], "info": items[die - 2], "counter": items[die - 1], "die": items[die],
            "pieces": [item for item in items[die + 1:] if item.get_role_name() == "image"],
            "button": items[-1],
        }

    def place(self, item, board):
        """(left, top, width, height) of an item on the board."""
        screen = self.Atspi.CoordType.SCREEN
        outer, inner = board.get_extents(screen), item.get_extents(screen)
        return (inner.x - outer.x, inner.y - outer.y, inner.width, inner.height)

    def enabled(self, item):
        return item.get_state_set().contains(self.Atspi.StateType.ENABLED)

    def dump(self, node, depth=0, out=None):
        out = [] if out is None else out
        text = "%s[%s] %r" % ("  " * depth, node.get_role_name(), node.get_name())
        if node.get_description():
            text += " (%s)" % node.get_description()
        out.append(text)
        for child in self.children(node):
            if child is not None:
                self.dump(child, depth + 1, out)
        return out

    # Listening -------------------------------------------------------------

    def listen(self, event_type, handler):
        listener = self.Atspi.EventListener.new(lambda event: handler(event))
        listener.register(event_type)
        return listener

    def pump(self, seconds, until=lambda: False):
        """Hands events to the listeners for a while, or until until() holds."""
        context = self.GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            if until():
                return True
            time.sleep(0.005)
        return until()

    def wait(self, condition, seconds, what):
        found = [None]

        def holds():
            found[0] = condition()
            return found[0]
        if not self.pump(seconds, holds):
            raise Failed("gave up waiting for " + what)
        return found[0]

    # Keys ------------------------------------------------------------------

    def focus_window(self):
        self.desktop.activate(self.window)

    def keys(self, *keys):
        self.desktop.key(*keys)


def simulated_log():
    """Seats, deal and messages of the simulated game of the same draws."""
    run = subprocess.run([PROGRAM, "--simulate", "1", "--trace", "--draws", DRAWS, "--players", "2",
                          "--squares", "30"], capture_output=True, text=True)
    equal(run.returncode, 3, "the simulation runs out of draws: " + run.stderr)
    log = [json.loads(line) for line in run.stdout.splitlines()]
    seats = next(e for e in log if e["e"] == "seats")
    deal = next(e for e in log if e["e"] == "deal")["events"]
    messages = [e["text"].replace("\n\r", "\n") for e in log if e["e"] == "msg"]
    return seats, deal, messages


def without_repeats(texts):
    return [t for i, t in enumerate(texts) if i == 0 or t != texts[i - 1]]


def idle_board(s):
    b = s.board()
    equal(len(b["squares"]), 31, "squares of the idle board")
    equal([q.get_name() for q in b["squares"]], [""] * 31, "captions of the idle squares")
    equal([q.get_role_name() for q in b["squares"]], ["label"] * 31, "roles of the squares")
    equal(s.place(b["squares"][0], b["panel"]), (8, 8, 65, 65), "place of the start")
    equal(s.place(b["squares"][30], b["panel"]), (472, 232, 64, 64), "place of the goal")
    equal([s.place(p, b["panel"]) for p in b["panels"]], [(8 + 144 * i, 304, 137, 65) for i in range(4)],
          "places of the four panels")
    equal([b[k].get_name() for k in ("message", "info", "counter")], ["", "", ""], "the idle status lines")
    equal((b["die"].get_name(), b["die"].get_description()), ("さいころ", ""), "the die before the first draw")
    equal(b["pieces"], [], "pieces of the idle board")
    equal((b["button"].get_role_name(), b["button"].get_name(), s.enabled(b["button"])),
          ("push button", "さいころ", False), "the die button")


def replayed_game(s):
    seats, deal, messages = simulated_log()
    heard = []
    message_path = [None]

    def on_name(event):
        if message_path[0] is not None and event.source.path == message_path[0]:
            heard.append(event.source.get_name())
    idle = s.board()
    message_path[0] = idle["message"].path
    came_and_went = []

    def on_children(event):
        if event.source.path == idle["panel"].path:
            came_and_went.append(event.type.split(":")[-1])
    # As a screen reader does, listen to state changes too: Qt tells of
    # children that went only then.
    listeners = [s.listen("object:property-change:accessible-name", on_name),
                 s.listen("object:children-changed", on_children),
                 s.listen("object:state-changed", lambda event: None)]

    # A new game by keys: two players, both seats played by the computer.
    s.focus_window()
    s.keys("F2")
    dialog = s.wait(lambda: s.top("dialog", "ゲーム開始"), 20, "the setup dialog")
    s.keys("alt+p", "Home", "Tab", "Tab", "Tab", "Tab", "Right", "Tab", "Tab", "Right")
    equal([c.get_name() for c in (s.find(dialog, "combo box", "30"), s.find(dialog, "combo box", "2"))
           if c is not None], ["30", "2"], "the lists as the keys left them")
    s.keys("Return")
    s.wait(lambda: heard, 20, "the first message of the game")

    # The game in progress, read as a whole.
    b = s.board()
    tree = s.dump(b["panel"])
    squares = [q.get_name() for q in b["squares"]]
    equal(len(squares), 31, "squares of the game")
    equal((squares[0], squares[30]), ("スタート", "ゴール"), "start and goal")
    caption = {}
    for square, event in enumerate(deal, start=1):
        caption.setdefault(event, squares[square])
        equal(squares[square], caption[event], "caption of square %d (event %d)" % (square, event))
    equal(len(set(caption.values())), len(caption), "one caption per event")
    names = seats["names"]
    panels = [p.get_name() for p in b["panels"]]
    equal([p.split("\n")[0] for p in panels], ["COM " + n for n in names], "first lines of the panels")
    check(all(p.split("\n")[1].startswith("位置: ") for p in panels), "second lines of the panels: %r" % panels)
    equal(b["info"].get_name(), "難易度: 普通\n1ターン目\n", "the info box")
    equal([p.get_name() for p in b["pieces"]], ["赤のコマ", "青のコマ"], "the pieces")
    check(all(p.get_description().isdigit() for p in b["pieces"]), "the pieces' squares")
    # Panels 2 and 3 went, the two pieces came.
    equal(sorted(came_and_went), ["add", "add", "remove", "remove"], "children that came and went")

    # Every message, as the message line announced it, to the stop.
    stopped = "ゲームは中止されました。"
    s.wait(lambda: heard and heard[-1] == stopped, 60, "the game to stop when the draws run out")
    equal(without_repeats(heard), without_repeats(messages) + [stopped], "the messages of the replay")
    check("ran out after all its 240 draws; the game is stopped" in s.stderr(), "the line on standard error: "
          + s.stderr())
    # A box tells the player why, and waits for OK.
    told = "記録された乱数を使い切りました。ゲームを中止します。"
    shown = lambda: any(s.find_all(c, "label", told) for c in s.children(s.app) if c is not None)
    s.wait(shown, 20, "the box that says why")
    s.keys("Return")
    s.wait(lambda: not shown(), 10, "the box to close")
    check(s.game.poll() is None, "the window is still open")
    del listeners
    return tree, len(heard)


def keyboard_roll(s):
    """A new game of people (the dialog as it opens), rolled with Enter."""
    s.focus_window()
    s.keys("F2")
    s.wait(lambda: s.top("dialog", "ゲーム開始"), 20, "the setup dialog")
    s.keys("Return")
    s.focus_window()
    b = s.wait(lambda: (lambda b: b if b["message"].get_name().endswith("サイコロをふって下さい。") else None)(
        s.board()), 20, "a person's turn")
    equal(len(b["squares"]), 31, "squares of the new game")
    equal(b["button"].get_name(), "さいころ", "the die button before the roll")
    # The landing message stands only until the automatic OK applies the
    # square's event, so it is taken from what the message line announces,
    # with the piece's square read as it is heard.
    landing = []

    def on_name(event):
        if event.source.path == b["message"].path and event.source.get_name().endswith("止まりました。"):
            red = next(p for p in s.board()["pieces"] if p.get_name() == "赤のコマ")
            landing.append((event.source.get_name(), red.get_description()))
    listener = s.listen("object:property-change:accessible-name", on_name)
    s.keys("Return")
    s.wait(lambda: b["button"].get_name() == "停止", 10, "the die to spin")
    s.keys("Return")
    s.wait(lambda: b["button"].get_name() == "さいころ", 10, "the roll")
    face = b["die"].get_description()
    check(face in [str(f) for f in range(1, 8)], "the face rolled: %r" % face)
    s.wait(lambda: landing, 20, "the piece to land")
    del listener
    message, square = landing[0]
    equal(square, face, "the square of the piece that rolled")
    landed = b["squares"][int(face)].get_name()
    expected = "\"%s\"マスに止まりました。" % landed if landed else "空白マスに止まりました。"
    equal(message, expected, "the landing message")
    return face


def main():
    status = in_own_session(SESSION_MARK, missing, __file__, PROGRAM)
    if status is not None:
        return status
    s = None
    try:
        s = Session(PROGRAM)
        idle_board(s)
        tree, messages = replayed_game(s)
        face = keyboard_roll(s)
        s.focus_window()
        s.keys("alt+g", "x")  # quit from the Game menu
        s.game.wait(10)
        equal(s.game.returncode, 0, "exit status of the game")
        print("a game in progress, as read from the accessibility bus:")
        print("\n".join(tree))
        print("replay: %d messages heard as the simulation logged them; keyboard roll: %s" % (messages, face))
        return 0
    except Failed as failure:
        print("FAILED: %s" % failure)
        if s is not None:
            print(s.stderr())
        return 1
    finally:
        if s is not None:
            s.close()


if __name__ == "__main__":
    PROGRAM = program_argument(__doc__)
    sys.exit(main())
