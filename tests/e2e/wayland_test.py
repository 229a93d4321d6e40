#!/usr/bin/env python3
"""The real program on a Wayland compositor: Weston's headless back end of
the test's own, read from outside the process on the accessibility bus and
in pictures from weston-screenshooter.

  - what the program asks of the compositor (its Wayland requests, as
    WAYLAND_DEBUG shows them), with Qt left to choose the platform: the
    title, the desktop file's name, a fixed size, and the About box as a
    window with the main window for its parent;
  - the window's size and title, and its picture on the compositor's screen;
  - a game of four computer seats at the fast speed, set up in the setup
    dialog, played to its winner;
  - the About box opened and closed, and the quit item ending the program
    with status 0, having printed nothing but the note on sound;
  - under a GNOME session's setting with a screen reader on, where Qt
    draws with GTK's theme: the window on the accessibility bus, the board
    keeping its size under the theme's menu bar, and the program printing
    nothing (GTK would tell of the compositor's missing keyboard);
  - on an output of scale 2 (Weston 10 scales outputs by whole numbers
    only): the board drawn at twice its size in the screen's pixels.

Everything is done through the accessibility tree (menu items and buttons
pressed by their actions): on Wayland no program may send keys to another.
Skipped (exit status 77) when a tool is missing: weston, Qt's Wayland
platform (qt6-wayland), dbus-run-session (dbus-daemon), the accessibility bus
(at-spi2-core) or the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0).

Usage: wayland_test.py MASUMEGURI
"""

import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helpers import Children, accessibility_missing, in_own_session, program_argument  # noqa: E402

SESSION_MARK = "MASU_WAYLAND_OWN_SESSION"
FONTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fonts.conf")
APP_ID = "io.github.masumeguri.Masumeguri"
TITLE, SETUP_TITLE = "マスめぐり", "ゲーム開始"
SCREEN = (1024, 768)
BOARD = (585, 449)
GREY = (128, 128, 128)
LIGHT = [(255, 128, 128), (128, 128, 255), (255, 255, 128), (128, 255, 128)]
GAME_TIMEOUT = 300

checks = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    checks.append(bool(ok))
    return ok


class Failed(Exception):
    pass


def missing():
    gone = [] if shutil.which("weston") and shutil.which("weston-screenshooter") else ["weston"]
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
        gone.append("qt6-wayland")
    return gone + accessibility_missing()


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        blob = f.read()
    at, idat, width = 8, b"", 0
    while at < len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failed("unexpected PNG format: depth %d, colour type %d" % (depth, colour))
            step = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    data, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = data[y * (stride + 1)], bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


class Compositor(Children):
    """Weston's headless back end in a runtime folder of its own, with the
    screenshooter's protocol (--debug) and a renderer that draws (pixman)."""

    def __init__(self, scale=1):
        super().__init__("masu-wayland-")  # mode 0700, as a runtime folder must be
        self.socket = "masu-wayland-%d" % os.getpid()
        self.env.update(XDG_RUNTIME_DIR=self.home, WAYLAND_DISPLAY=self.socket, HOME=self.home,
                        LC_ALL="C.UTF-8", LANG="C.UTF-8", FONTCONFIG_FILE=FONTS)
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "XAUTHORITY", "QT_FONT_DPI",
                     "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP"):
            self.env.pop(name, None)
        self.without_exit_leak_check()
        self.weston = self.start(["weston", "--no-config", "--idle-time=0", "--backend=headless-backend.so",
                                  "--use-pixman", "--debug", "--socket=" + self.socket,
                                  "--width=%d" % SCREEN[0], "--height=%d" % SCREEN[1], "--scale=%d" % scale])
        self.wait_for(lambda: os.path.exists(os.path.join(self.home, self.socket)) or self.weston.poll() is not None,
                 30, "weston's socket")
        if self.weston.poll() is not None:
            raise Failed("weston ended: " + self.output(self.weston))

    def screenshot(self):
        """The compositor's whole screen."""
        for old in glob.glob(os.path.join(self.home, "wayland-screenshot-*.png")):
            os.unlink(old)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=self.home, timeout=30,
                       stdin=subprocess.DEVNULL, capture_output=True, check=True)
        return read_png(glob.glob(os.path.join(self.home, "wayland-screenshot-*.png"))[0])


class Tree:
    """The game's accessibility tree, read over AT-SPI."""

    def __init__(self, pid):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.Atspi, self.GLib, self.pid = Atspi, GLib, pid
        self.app = self.pump(60, self.find_app, 0.2)
        if not self.app:
            raise Failed("the game (process %d) is not on the accessibility bus, which has %r"
                         % (pid, self.pump(1, self.apps, 0.1)))

    def pump(self, seconds, until, every):
        """Hands the bus's messages on until until() holds, asking it every
        so many seconds; a child that goes while it is read counts as not yet."""
        context = self.GLib.MainContext.default()
        end = time.monotonic() + seconds
        while True:
            while context.pending():
                context.iteration(False)
            try:
                found = until()
            except self.GLib.Error:
                found = None
            if found or time.monotonic() > end:
                return found
            time.sleep(every)

    def wait(self, condition, seconds, what, every=0.02):
        found = self.pump(seconds, condition, every)
        if not found:
            raise Failed("gave up after %g s waiting for %s" % (seconds, what))
        return found

    def apps(self):
        """(name, process) of each program on the bus."""
        desktop = self.Atspi.get_desktop(0)
        return [(app.get_name(), app.get_process_id()) for app in
                (desktop.get_child_at_index(i) for i in range(desktop.get_child_count())) if app is not None]

    def own_apps(self):
        """(application, toolkit) of each application of the game's process
        on the bus."""
        desktop = self.Atspi.get_desktop(0)
        desktop.set_cache_mask(self.Atspi.Cache.NONE)  # the registry's list as it is now
        found = []
        for i in range(desktop.get_child_count()):
            try:
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == self.pid:
                    found.append((app, app.get_toolkit_name()))
            except self.GLib.Error:
                pass  # a program that has just ended
        return found

    def find_app(self):
        app = next((app for app, _ in self.own_apps()), None)
        if app is not None:
            app.set_cache_mask(self.Atspi.Cache.NONE)  # read every text afresh
        return app

    def children(self, node):
        """The node's children that can be read: one that is going as it
        is read is left out."""
        found = []
        for i in range(node.get_child_count()):
            try:
                child = node.get_child_at_index(i)
                if child is not None:
                    child.get_role_name()
                    found.append(child)
            except self.GLib.Error:
                pass
        return found

    def top(self, role, name):
        return next((c for c in self.children(self.app) if c.get_role_name() == role and c.get_name() == name), None)

    def about_box(self):
        """The About box: the window besides the main one that bears its title."""
        return next((c for c in self.children(self.app) if c.get_role_name() != "frame" and c.get_name() == TITLE),
                    None)

    def find_all(self, node, role, name=None, found=None):
        found = [] if found is None else found
        if node.get_role_name() == role and (name is None or node.get_name() == name):
            found.append(node)
        for child in self.children(node):
            self.find_all(child, role, name, found)
        return found

    def size(self, node):
        extents = node.get_extents(self.Atspi.CoordType.WINDOW)
        return (extents.width, extents.height)

    def press(self, node, what):
        """Does the node's first action (Press, Toggle, ...). The call does
        not wait for the answer: Qt answers only once the action is done,
        and one that opens a modal dialog is done when the dialog closes."""
        if node is None:
            raise Failed("no " + what)
        from gi.repository import Gio
        if not hasattr(self, "bus"):
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        self.GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
            self.bus = Gio.DBusConnection.new_for_address_sync(
                address.unpack()[0], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.bus.call(node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction",
                      self.GLib.Variant("(i)", (0,)), None, Gio.DBusCallFlags.NONE, -1, None, None, None)

    def menu_item(self, frame, name):
        items = self.find_all(frame, "menu item", name)
        return items[0] if items else None


def requests(compositor, program):
    """The program started without a platform named, as a desktop starts it:
    what it asks of the compositor, with the About box open and closed."""
    game = compositor.start([program, "--seed", "7"], {"WAYLAND_DEBUG": "client", "XDG_SESSION_TYPE": "wayland",
                                                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = Tree(game.pid)
    frame = tree.wait(lambda: tree.top("frame", TITLE), 20, "the main window")
    board_on_screen(compositor, tree)
    tree.press(tree.menu_item(frame, "バージョン情報(A)..."), "About item")
    box = tree.wait(tree.about_box, 20, "the About box")
    tree.press(next(iter(tree.find_all(box, "push button", "OK")), None), "OK button of the About box")
    tree.wait(lambda: tree.about_box() is None, 20, "the About box to close")
    tree.press(tree.menu_item(frame, "マスめぐりの終了(X)"), "quit item")
    game.wait(20)
    log = compositor.output(game)
    toplevels = re.findall(r"-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", log)
    titles = dict(re.findall(r"-> xdg_toplevel@(\d+)\.set_title\(\"([^\"]*)\"\)", log))
    app_ids = dict(re.findall(r"-> xdg_toplevel@(\d+)\.set_app_id\(\"([^\"]*)\"\)", log))
    parents = dict(re.findall(r"-> xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)", log))
    sizes = {kind: dict((t, (int(w), int(h))) for t, w, h in
                        re.findall(r"-> xdg_toplevel@(\d+)\.set_%s_size\((\d+), (\d+)\)" % kind, log))
             for kind in ("min", "max")}
    check(len(toplevels) >= 2, "Qt chose the Wayland platform by itself: %d xdg toplevels" % len(toplevels))
    if len(toplevels) < 2:
        return
    main, about = toplevels[0][1], toplevels[1][1]
    check(titles.get(main) == TITLE and app_ids.get(main) == APP_ID,
          "the main window asks for title %r and app id %r (the desktop file's name)"
          % (titles.get(main), app_ids.get(main)))
    fixed = sizes["min"].get(main)
    check(fixed is not None and fixed == sizes["max"].get(main) and fixed[0] >= BOARD[0] and fixed[1] > BOARD[1],
          "the main window asks for a fixed size: min %s, max %s" % (fixed, sizes["max"].get(main)))
    check(titles.get(about) == TITLE and parents.get(about) == main,
          "the About box is a toplevel titled %r with the main window for its parent (%s, main %s)"
          % (titles.get(about), parents.get(about), main))
    check(game.returncode == 0, "the first run quits with status 0 (%s)" % game.returncode)


def board_on_screen(compositor, tree):
    """The compositor's screen once it shows the board: the window is up and
    drawn, and its menus answer."""
    return tree.wait(lambda: (lambda shot: shot if sum(
        1 for row in shot[2] for p in row if p == LIGHT[0]) > 5000 else None)(compositor.screenshot()),
        30, "the board on the compositor's screen", every=0.2)


def picture(compositor, tree):
    """The compositor's screen shows the window: the board's grey and its
    four panels' colours."""
    width, height, rows = board_on_screen(compositor, tree)
    count = {colour: sum(1 for row in rows for p in row if p == colour) for colour in [GREY] + LIGHT}
    check((width, height) == SCREEN, "weston-screenshooter takes the %dx%d screen" % (width, height))
    check(count[GREY] > BOARD[0] * BOARD[1] // 3 and all(count[c] >= 130 * 60 for c in LIGHT),
          "the screen shows the board's grey (%d pixels) and the four panels %r" %
          (count[GREY], [count[c] for c in LIGHT]))


def computer_game(tree, frame):
    tree.press(tree.menu_item(frame, "ゲーム開始(N)..."), "new game item")
    dialog = tree.wait(lambda: tree.top("dialog", SETUP_TITLE), 20, "the setup dialog")
    check(tree.size(dialog) == (336, 192), "the setup dialog %s opens, %dx%d" % ((SETUP_TITLE,) + tree.size(dialog)))
    coms = tree.find_all(dialog, "radio button", "COM")
    check(len(coms) == 4, "the setup dialog has four COM buttons (%d)" % len(coms))
    for com in coms:
        tree.press(com, "COM button")
    tree.wait(lambda: all(c.get_state_set().contains(tree.Atspi.StateType.CHECKED) for c in coms), 10,
              "the four COM buttons to be checked")
    tree.press(next(iter(tree.find_all(dialog, "push button", "OK")), None), "OK button of the setup dialog")
    tree.wait(lambda: tree.top("dialog", SETUP_TITLE) is None, 20, "the setup dialog to close")
    check(True, "OK closes the setup dialog")
    tree.press(tree.menu_item(frame, "速い(F)"), "fast speed item")
    began = time.monotonic()
    board = next(c for c in tree.children(frame) if c.get_role_name() == "panel")
    # The winner is told on the message line, the board's status line.
    winner = tree.wait(lambda: next((line.get_name() for line in tree.find_all(board, "status bar")
                                     if line.get_name().endswith("さんの優勝です!!")), None),
                       GAME_TIMEOUT, "the computer game's winner", every=0.5)
    print("     the game of four computer seats took %.1f s" % (time.monotonic() - began))
    check(True, "the computer game is played to its winner: %r" % winner)


def about_box(tree, frame):
    tree.press(tree.menu_item(frame, "バージョン情報(A)..."), "About item")
    box = tree.wait(tree.about_box, 20, "the About box")
    texts = [label.get_name() for label in tree.find_all(box, "label")]
    check("マスめぐり Ver:3.1" in texts, "the About box opens and reads %r" % texts)
    tree.press(next(iter(tree.find_all(box, "push button", "OK")), None), "OK button of the About box")
    tree.wait(lambda: tree.about_box() is None, 20, "the About box to close")
    check(True, "OK closes the About box")


def window_sizes(tree, frame):
    """(board, frame, menu bar) sizes, as the accessibility tree tells them."""
    board = next(c for c in tree.children(frame) if c.get_role_name() == "panel")
    menu = next(c for c in tree.children(frame) if c.get_role_name() == "menu bar")
    return tree.size(board), tree.size(frame), tree.size(menu)


def laid_out(tree, frame, what):
    board, window, menu = window_sizes(tree, frame)
    check(board == BOARD and window == (BOARD[0], BOARD[1] + menu[1]),
          "%s: the window is %dx%d: the board %dx%d under a menu bar %d high" % ((what,) + window + board + (menu[1],)))
    return menu[1]


def noise(compositor, game):
    return [line for line in compositor.output(game).splitlines() if line and "no audio output" not in line]


def quit_game(tree, frame, game, what):
    tree.press(tree.menu_item(frame, "マスめぐりの終了(X)"), "quit item")
    try:
        status = game.wait(20)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "%sthe quit item ends the program with status 0 (%s)" % (what, status))


def played(compositor, program):
    game = compositor.start([program, "--seed", "7"], {"QT_QPA_PLATFORM": "wayland",
                                                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = Tree(game.pid)
    frame = tree.wait(lambda: tree.top("frame", TITLE), 20, "the main window")
    menu = laid_out(tree, frame, "the window %r" % frame.get_name())
    picture(compositor, tree)
    computer_game(tree, frame)
    about_box(tree, frame)
    quit_game(tree, frame, game, "")
    printed = noise(compositor, game)
    check(not printed, "the program printed nothing but the note on sound%s" % (": %r" % printed if printed else ""))
    return menu


def longest_run(pixels):
    longest = run = 0
    for p in pixels:
        run = run + 1 if p == GREY else 0
        longest = max(longest, run)
    return longest


def board_size(rows):
    """The board's width and height on the screen: the board's grey runs
    unbroken down its left edge and along its bottom edge."""
    ys = [y for y, row in enumerate(rows) if GREY in row]
    if not ys:
        return None
    left = min(row.index(GREY) for row in rows if GREY in row)
    return longest_run(row[left] for row in rows), longest_run(rows[max(ys)])


def shown_board(compositor, game, scale=1):
    """The board's size on the screen once it shows the whole board at
    `scale` (its first panel's colour, and the board's grey as large as it
    is drawn), or what the last picture showed; None when it never showed
    the panel. Read without the accessibility bus. A picture may catch a
    frame half drawn, so it waits for a whole one."""
    end = time.monotonic() + 30
    size = None
    while time.monotonic() < end and game.poll() is None:
        shot = compositor.screenshot()
        if sum(1 for row in shot[2] for p in row if p == LIGHT[0]) > 5000 * scale * scale:
            size = board_size(shot[2])
            if size == (BOARD[1] * scale, BOARD[0] * scale):
                break
        time.sleep(0.2)
    return size


def scaled(program):
    """On a compositor whose output has scale 2, the game draws its board
    with twice as many pixels each way, and prints nothing."""
    compositor = Compositor(scale=2)
    try:
        game = compositor.start([program, "--seed", "7"], {"QT_QPA_PLATFORM": "wayland"})
        size = shown_board(compositor, game, 2)
        check(size == (BOARD[1] * 2, BOARD[0] * 2), "at scale 2 the board is %s screen pixels"
              % ("%dx%d" % size[::-1] if size else "not on the screen"))
        game.terminate()
        game.wait(20)
        printed = noise(compositor, game)
        check(not printed, "at scale 2 the program printed nothing but the note on sound%s"
              % (": %r" % printed if printed else ""))
    finally:
        compositor.close()


def screen_reader_on():
    """Tells the session's programs that a screen reader runs, as a GNOME
    session does once Orca is on: the accessibility bus's status, which
    Qt reads to start its bridge (the other runs force it on instead)."""
    from gi.repository import Gio, GLib
    Gio.bus_get_sync(Gio.BusType.SESSION, None).call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
        None, Gio.DBusCallFlags.NONE, 10000, None)


def themed(compositor, program, plain_menu):
    """Started as a GNOME session starts it, with a screen reader on: Qt
    loads its GTK theme, which starts GTK on a compositor that has no seat,
    so no keyboard. Read on the accessibility bus as a screen reader finds
    it, from its requests and on the screen."""
    screen_reader_on()
    game = compositor.start([program, "--seed", "7"], {"XDG_CURRENT_DESKTOP": "GNOME", "WAYLAND_DEBUG": "client"})
    tree = Tree(game.pid)
    frame = tree.wait(lambda: tree.top("frame", TITLE), 20, "the main window under GTK's theme")
    toolkits = [toolkit for _, toolkit in tree.own_apps()]
    check(toolkits == ["Qt"], "under GTK's theme the game is on the accessibility bus once, as Qt's application "
          "(the process's applications: %s)" % ", ".join(toolkits))
    menu = laid_out(tree, frame, "under GTK's theme")
    size = shown_board(compositor, game)
    check(size == BOARD[::-1], "under GTK's theme the board is %s on the screen" % (size[::-1] if size else None,))
    quit_game(tree, frame, game, "under GTK's theme ")
    log = compositor.output(game)
    fixed = re.findall(r"-> xdg_toplevel@\d+\.set_min_size\((\d+), (\d+)\)", log)
    check(fixed and fixed[0] == (str(BOARD[0]), str(BOARD[1] + menu)),
          "under GTK's theme the window asks for %s: the board under a menu bar %d high, %d without the theme"
          % (fixed[0] if fixed else None, menu, plain_menu))
    check(menu != plain_menu, "GTK's theme is in use: its menu bar is not %d high" % plain_menu)
    printed = [line for line in noise(compositor, game) if not line.startswith("[")]  # without the requests
    check(not printed, "under GTK's theme the program printed nothing but the note on sound%s"
          % (": %r" % printed if printed else ""))


def main():
    status = in_own_session(SESSION_MARK, missing, __file__, PROGRAM)
    if status is not None:
        return status
    began = time.monotonic()
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    Atspi.get_desktop(0).get_child_count()  # starts the accessibility bus before the game looks for it
    compositor = None
    try:
        compositor = Compositor()
        requests(compositor, PROGRAM)
        themed(compositor, PROGRAM, played(compositor, PROGRAM))
        compositor.close()
        compositor = None
        scaled(PROGRAM)
    except (Failed, TimeoutError) as failure:
        check(False, str(failure))
        if compositor is not None:
            for process in compositor.processes[1:]:
                print("\n".join(line for line in compositor.output(process).splitlines()
                                if not line.startswith("[")))  # without the Wayland requests
    finally:
        if compositor is not None:
            compositor.close()
    failed = checks.count(False)
    print("%d checks, %d failed, in %.1f s" % (len(checks), failed, time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    PROGRAM = program_argument(__doc__)
    sys.exit(main())
