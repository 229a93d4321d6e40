#!/usr/bin/env python3
"""The installed game on a real X server, driven by real key presses and
clicks: the idle window read back from the screen, a whole game of computer
seats at the fast speed up to its winner, the About box, stopping a game,
quitting, and the same window at twice the display scale.

    desktop_test.py BUILD_DIR

installs BUILD_DIR into a temporary prefix with cmake --install and runs the
program from there. Exits 77 (skipped) when Xvfb is not installed.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdesktop  # noqa: E402

APP_ID = "io.github.masumeguri.Masumeguri"
TITLE, SETUP_TITLE = xdesktop.TITLE, xdesktop.SETUP_TITLE
BOARD = (585, 449)  # the board under the menu bar, in logical pixels
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
STRONG = [(255, 0, 0), (0, 0, 255), (255, 255, 0), (0, 255, 0)]
LIGHT = [(255, 128, 128), (128, 128, 255), (255, 255, 128), (128, 255, 128)]
GOAL = (472, 232)  # square 30, 64 x 64
DIE = (520, 376)   # 32 x 32
GAME_TIMEOUT = 300
SCREEN = (1600, 1200)

checks = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    checks.append(bool(ok))
    return ok


def install(build_dir, prefix):
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True, capture_output=True)
    expected = ["bin/masumeguri", "share/applications/%s.desktop" % APP_ID,
                "share/metainfo/%s.metainfo.xml" % APP_ID, "share/man/man6/masumeguri.6",
                "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID]
    expected += ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID) for n in (16, 22, 24, 32, 48, 64, 128, 256)]
    missing = [path for path in expected if not os.path.isfile(os.path.join(prefix, path))]
    check(not missing, "cmake --install puts the program, desktop entry, metainfo, man page and icons in place"
          + (" (missing: %s)" % ", ".join(missing) if missing else ""))
    version = subprocess.run([os.path.join(prefix, "bin/masumeguri"), "--version"], cwd=prefix,
                             capture_output=True, text=True).stdout.strip()
    check(version == "masumeguri 3.1", "the installed program says its version: %r" % version)
    return os.path.join(prefix, "bin/masumeguri")


class Window:
    """The game's main window: board pixels in logical units at a scale."""

    def __init__(self, desktop, window, scale=1):
        self.desktop, self.id, self.scale = desktop, window, scale
        self.width, self.height = desktop.geometry(window)[2:]
        self.menu_height = self.height - BOARD[1] * scale  # device pixels

    def board(self):
        picture = self.desktop.window_picture(self.id)
        return picture.crop(0, self.menu_height, BOARD[0] * self.scale, BOARD[1] * self.scale)

    def region(self, board, x, y, width, height):
        s = self.scale
        return board.crop(x * s, y * s, width * s, height * s)

    def at(self, board, x, y):
        return board.pixel(x * self.scale, y * self.scale)

    def keys(self, *keys):
        self.desktop.activate(self.id)
        self.desktop.key(*keys)

    def wait_changed(self, seconds, what):
        """Waits until the board changes; True when it did."""
        first = self.board().data
        try:
            self.desktop.wait_for(lambda: self.board().data != first, seconds, what)
            return True
        except TimeoutError:
            return False


def start_game(desktop, window, key, seats_to_com):
    """Opens the setup dialog with key, makes every seat a computer if asked,
    and confirms it with Enter."""
    window.keys(key)
    dialog = desktop.wait_window(SETUP_TITLE)
    width, height = desktop.geometry(dialog)[2:]
    check((width, height) == (336 * window.scale, 192 * window.scale),
          "the setup dialog %s opens with %s, %dx%d" % (SETUP_TITLE, key, width, height))
    if seats_to_com:
        xdesktop.make_seats_computers(desktop, dialog, window.scale)
    desktop.key("Return")
    desktop.wait_for(lambda: not desktop.windows(SETUP_TITLE), 10, "the setup dialog to close")


def idle_window(window):
    board = window.board()
    check((window.width, window.height - window.menu_height) == BOARD and 10 < window.menu_height < 60,
          "the window's client area is %dx%d, a menu bar of %d over the board"
          % (window.width, window.height, window.menu_height))
    places = {
        "background left of the start": ((4, 4), GREY),
        "background in the middle": ((276, 100), GREY),
        "start square": ((40, 40), WHITE),
        "square 1": ((104, 40), WHITE),
        "square 15": ((328, 152), WHITE),
        "goal square 30": ((504, 264), WHITE),
        "message line": ((290, 408), (64, 64, 64)),
        "die area before a game": ((536, 392), GREY),
    }
    for seat in range(4):
        places["panel %d" % seat] = ((8 + 144 * seat + 68, 336), LIGHT[seat])
    for name, ((x, y), colour) in places.items():
        seen = window.at(board, x, y)
        check(seen == colour, "idle window: %s at %d,%d is %s (%s)" % (name, x, y, colour, seen))
    start = window.region(board, 9, 9, 63, 63)
    check(start.count(WHITE) == 63 * 63, "idle window: the start square is all white, no piece on it")
    left, right = window.at(board, 8, 40), window.at(board, 72, 40)
    check(max(left) < 100 and max(right) < 100, "idle window: the start square has a dark frame %s %s" % (left, right))


MWM_FUNC_MAXIMIZE, MWM_DECOR_MAXIMIZE = 0x10, 0x40


def window_frame(desktop, window, screen):
    """The frame as the window manager drew it: centred as a whole, and no
    maximise button asked for on the fixed-size window."""
    extents = desktop.run("xprop", "-id", str(window.id), "_NET_FRAME_EXTENTS").split("=")[1]
    left, right, top, bottom = (int(v) for v in extents.split(","))
    x, y, width, height = desktop.geometry(window.id)
    frame = (x - left, y - top, width + left + right, height + top + bottom)
    off = (2 * frame[0] + frame[2] - screen[0], 2 * frame[1] + frame[3] - screen[1])
    check(all(abs(o) <= 1 for o in off), "the whole frame %r is centred on the %dx%d screen (twice off by %r)"
          % (frame, screen[0], screen[1], off))
    hints = desktop.run("xprop", "-id", str(window.id), "_MOTIF_WM_HINTS").split("=")[1]
    flags, functions, decorations = (int(v, 16) for v in hints.split(",")[:3])
    check(flags & 3 == 3 and not functions & MWM_FUNC_MAXIMIZE and not decorations & MWM_DECOR_MAXIMIZE,
          "the window asks for no maximise function or button (_MOTIF_WM_HINTS %s)" % hints.strip())
    actions = desktop.run("xprop", "-id", str(window.id), "_NET_WM_ALLOWED_ACTIONS")
    check("MAXIMIZE" not in actions and "RESIZE" not in actions,
          "the window manager allows neither maximising nor resizing: %s" % actions.split("=")[1].strip())


def winner(window, board):
    """The seat whose light colour the window has taken, or None."""
    background = window.at(board, 4, 4)
    return LIGHT.index(background) if background in LIGHT else None


def computer_game(desktop, window):
    start_game(desktop, window, "F2", seats_to_com=True)
    window.keys(*xdesktop.FAST_SPEED_KEYS)
    began = time.monotonic()
    board = desktop.wait_for(lambda: (lambda b: b if winner(window, b) is not None else None)(window.board()),
                             GAME_TIMEOUT, "the computer game's winner")
    seconds = time.monotonic() - began
    seat = winner(window, board)
    print("     the game of four computer seats took %.1f s" % seconds)
    check(window.at(board, 276, 100) == LIGHT[seat],
          "after the game the window has the winner's light colour %s (seat %d)" % (LIGHT[seat], seat))
    anchor = (GOAL[0] + 32 * (seat & 1), GOAL[1] + 32 * (seat >> 1))
    on_goal = window.region(board, anchor[0], anchor[1], 32, 32).count(STRONG[seat])
    check(on_goal > 20, "the winner's piece stands on the goal (%d pixels of %s at %d,%d)"
          % (on_goal, STRONG[seat], anchor[0], anchor[1]))
    check(window.at(board, DIE[0] + 11, DIE[1] + 11) == WHITE, "the die shows its white face")
    return seconds


def about_box(desktop, window):
    window.keys("alt+h", "a")  # ヘルプ(&H) > バージョン情報(&A)...
    box = desktop.wait_window(TITLE, besides=[window.id])
    width, height = desktop.geometry(box)[2:]
    check(width < window.width and height < window.height,
          "the About box is a second window titled %s, %dx%d" % (TITLE, width, height))
    check(width >= 180, "the About box is wide enough for its title in the frame: %d >= 180" % width)
    desktop.key("Return")
    desktop.wait_for(lambda: desktop.windows(TITLE) == [window.id], 10, "the About box to close")
    check(True, "Enter closes the About box")


def stop_game(desktop, window):
    start_game(desktop, window, "F3", seats_to_com=False)  # same conditions: computers again
    check(window.wait_changed(10, "the game to move"), "F3 starts the same computer game again; the board moves")
    window.keys("F5")
    time.sleep(0.5)
    before = window.board()
    time.sleep(2)
    after = window.board()
    check(before.data == after.data, "after F5 the board stands still for 2 s")
    check(winner(window, after) is None, "a stopped game has no winner colour")
    window.keys("F2")
    desktop.wait_window(SETUP_TITLE)
    desktop.key("Escape")
    desktop.wait_for(lambda: not desktop.windows(SETUP_TITLE), 10, "the setup dialog to close")
    check(True, "after the stop F2 opens the setup again and Escape cancels it")


def quit_program(window, process):
    window.keys(*xdesktop.QUIT_KEYS)
    try:
        status = process.wait(15)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, "the quit item ends the program with status 0 (%s)" % status)


def reddish(pixel):
    # Piece 0's own colours: its red and its dark red and the shades between.
    r, g, b = pixel
    return r >= 120 and g <= 8 and b <= 8


def double_scale(desktop, program, single):
    process = desktop.start([program, "--seed", "7"], {"QT_SCALE_FACTOR": "2"})
    window = Window(desktop, desktop.wait_window(TITLE), scale=2)
    check((window.width, window.height) == (2 * single.width, 2 * single.height),
          "at QT_SCALE_FACTOR=2 the window is %dx%d, twice %dx%d"
          % (window.width, window.height, single.width, single.height))
    start_game(desktop, window, "F2", seats_to_com=False)  # four people: the board waits
    board = desktop.wait_for(
        lambda: (lambda b: b if window.at(b, DIE[0] + 11, DIE[1] + 11) == WHITE else None)(window.board()),
        10, "the die's face")
    die = window.region(board, DIE[0], DIE[1], 32, 32).block_differences()
    check(die[0] > 0, "2x: the die is drawn at full resolution: %d of %d 2x2 blocks differ from a "
          "nearest-neighbour upscale" % die)
    piece = window.region(board, 8, 8, 32, 32).block_differences(keep=reddish)
    check(piece[0] > 0, "2x: piece 0 is drawn at full resolution: %d of %d 2x2 blocks inside it differ from a "
          "nearest-neighbour upscale" % piece)
    icons = desktop.icons(window.id)
    big = icons.get((64, 64))
    icon = big.block_differences() if big else (0, 0)
    check(icon[0] > 0, "2x: the window icon has a 64x64 picture (sizes %s) of its own: %d of %d blocks differ "
          "from a nearest-neighbour upscale" % (sorted(icons), icon[0], icon[1]))
    quit_program(window, process)
    quiet(desktop, process)


def quiet(desktop, process):
    noise = [line for line in desktop.output(process).splitlines() if line and "no audio output" not in line]
    check(not noise, "the program printed nothing but the note on sound%s" % (": %r" % noise if noise else ""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: desktop_test.py BUILD_DIR")
    missing = xdesktop.missing_tools()
    if "xvfb" in missing:
        print("SKIP: Xvfb is not installed (Debian package xvfb)")
        return 77
    if missing:
        print("FAIL: missing tools; install the Debian packages: " + " ".join(missing))
        return 1
    began = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="masu-e2e-") as prefix:
        program = install(sys.argv[1], prefix)
        with xdesktop.Desktop(*SCREEN) as desktop:
            process = desktop.start([program, "--seed", "7"])
            window = Window(desktop, desktop.wait_window(TITLE))
            desktop.wait_for(lambda: window.at(window.board(), 40, 40) == WHITE, 10, "the board to be painted")
            idle_window(window)
            window_frame(desktop, window, SCREEN)
            computer_game(desktop, window)
            about_box(desktop, window)
            stop_game(desktop, window)
            quit_program(window, process)
            quiet(desktop, process)
            double_scale(desktop, program, window)
    failed = checks.count(False)
    print("%d checks, %d failed, in %.1f s" % (len(checks), failed, time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
