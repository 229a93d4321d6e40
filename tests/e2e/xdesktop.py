"""A private X desktop for driving the real game: Xvfb with a window manager,
real key presses and clicks through xdotool, and screenshots read from xwd.

Used by the end-to-end test and by scripts/screenshot. Only Debian packages:
xvfb, openbox, xdotool, x11-apps (xwd), x11-utils (xwininfo, xprop).
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helpers import Children  # noqa: E402

# Only the fonts the project's set-up installs, so what is drawn is the same
# on any machine.
PROJECT_FONTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fonts.conf")


class Words:
    """The titles of the game's windows and the access keys of its menus in
    one language."""

    def __init__(self, title, setup_title, fast_speed_keys, quit_keys):
        self.title, self.setup_title = title, setup_title
        self.fast_speed_keys, self.quit_keys = fast_speed_keys, quit_keys


# The game's own texts: under a Japanese locale, C, POSIX or none.
JAPANESE = Words("マスめぐり", "ゲーム開始",
                 ("alt+o", "s", "f"),  # オプション(&O) > ゲーム速度(&S) > 速い(&F)
                 ("alt+g", "x"))  # ゲーム(&G) > マスめぐりの終了(&X)
# po/en.po, which any other language without a catalogue shows too.
ENGLISH = Words("Masumeguri", "New Game",
                ("alt+o", "s", "f"),  # &Options > Game &Speed > &Fast
                ("alt+g", "q"))  # &Game > &Quit
TITLE, SETUP_TITLE = JAPANESE.title, JAPANESE.setup_title
FAST_SPEED_KEYS, QUIT_KEYS = JAPANESE.fast_speed_keys, JAPANESE.quit_keys


def words(locale):
    """The Words the game shows under LANG=locale."""
    language = re.split(r"[_.@]", locale)[0]
    return JAPANESE if language in ("", "ja", "C", "POSIX") else ENGLISH


TOOLS = {"Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool",
         "xwd": "x11-apps", "xwininfo": "x11-utils", "xprop": "x11-utils"}


def missing_tools():
    """The Debian packages of the tools that are not installed."""
    return sorted({pkg for tool, pkg in TOOLS.items() if shutil.which(tool) is None})


class Image:
    """RGB pixels, row by row, three bytes a pixel."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, width, height):
        rows = [self.data[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + width)]
                for r in range(height)]
        return Image(width, height, b"".join(rows))

    def block_differences(self, keep=None):
        """(blocks that are not one colour, blocks looked at) over the 2 x 2
        blocks from the top-left corner, only those whose four pixels all pass
        keep when it is given. A picture scaled up by two with nearest
        neighbours has no uneven block; one drawn at the full resolution has
        some at every curved edge."""
        uneven = total = 0
        for y in range(0, self.height - 1, 2):
            for x in range(0, self.width - 1, 2):
                block = [self.pixel(x, y), self.pixel(x + 1, y), self.pixel(x, y + 1), self.pixel(x + 1, y + 1)]
                if keep and not all(keep(p) for p in block):
                    continue
                total += 1
                uneven += len(set(block)) > 1
        return uneven, total

    def count(self, colour):
        return sum(1 for y in range(self.height) for x in range(self.width) if self.pixel(x, y) == colour)

    def write_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        rows = b"".join(b"\0" + self.data[3 * y * self.width:3 * (y + 1) * self.width] for y in range(self.height))
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as out:
            out.write(png)


def read_xwd(blob):
    """The picture of an xwd file of a 24-bit TrueColor screen."""
    fields = struct.unpack(">25I", blob[:100])
    header_size, depth, width, height, byte_order, bits, stride = (fields[0], fields[3], fields[4], fields[5],
                                                                   fields[7], fields[11], fields[12])
    masks, ncolors = fields[14:17], fields[19]
    step = bits // 8  # 4, or 3 once a program has installed a colour map of its own
    if depth != 24 or masks != (0xFF0000, 0xFF00, 0xFF) or step not in (3, 4):
        raise RuntimeError("unexpected xwd format: %r" % (fields,))
    pixels = blob[header_size + 12 * ncolors:]
    # Bytes of one pixel in memory: B G R (X) when LSB first, else (X) R G B.
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    out = bytearray(3 * width * height)
    for y in range(height):
        row = pixels[y * stride:y * stride + step * width]
        o = 3 * width * y
        out[o:o + 3 * width:3] = row[r::step]
        out[o + 1:o + 3 * width:3] = row[g::step]
        out[o + 2:o + 3 * width:3] = row[b::step]
    return Image(width, height, bytes(out))


class Desktop(Children):
    """Xvfb and openbox of our own; every process started here is ended by
    close(), and by the kernel if this script dies first."""

    def __init__(self, width=1600, height=1200, locale=None):
        """Programs started here see LC_ALL=C.UTF-8, or with locale given
        LANG=locale and no other locale variable, as a desktop's session
        sets it."""
        super().__init__("masu-x-")
        read_fd, write_fd = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height),
                     "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,), env=os.environ)
        os.close(write_fd)
        with os.fdopen(read_fd) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                        LC_ALL="C.UTF-8", LANG="C.UTF-8", FONTCONFIG_FILE=PROJECT_FONTS)
        for name in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_FONT_DPI"):
            self.env.pop(name, None)
        if locale is not None:
            for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE", "MASU_LOCALEDIR"):
                self.env.pop(name, None)
            self.env["LANG"] = locale
        # The X tools match titles in a locale that is surely there.
        self.tools_env = dict(self.env, LC_ALL="C.UTF-8")
        self.without_exit_leak_check()
        ready = os.path.join(self.home, "wm-ready")
        self._start(["openbox", "--startup", "touch " + ready])
        self.wait_for(lambda: os.path.exists(ready), 20, "openbox to start")

    def run(self, *command):
        return subprocess.run(command, env=self.tools_env, check=True, capture_output=True, text=True).stdout

    # Windows -------------------------------------------------------------

    def windows(self, title):
        """Ids of the visible windows with exactly this title."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                               env=self.tools_env, capture_output=True, text=True).stdout
        return [int(w) for w in found.split()]

    def windows_of(self, process):
        """Ids of the visible windows of a process started here. (Under a
        locale the machine lacks, Qt writes the title that windows() reads,
        WM_NAME, in the wrong encoding.)"""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                               env=self.tools_env, capture_output=True, text=True).stdout
        return [int(w) for w in found.split()]

    def wait_window(self, title, seconds=20, besides=()):
        """The one new visible window with this title, not one of besides."""
        def found():
            new = [w for w in self.windows(title) if w not in besides]
            return new[0] if new else None
        return self.wait_for(found, seconds, "a window titled " + title)

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        info = self.run("xwininfo", "-id", str(window))
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def activate(self, window):
        self.run("xdotool", "windowactivate", "--sync", str(window))

    def key(self, *keys):
        """Key presses to the window that has the focus, as a person types them."""
        for key in keys:
            self.run("xdotool", "key", "--delay", "60", key)
            time.sleep(0.15)

    def click(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def icons(self, window):
        """The window's icon pictures from _NET_WM_ICON, by size."""
        text = self.run("xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON").split("=", 1)[1]
        values = [int(v) for v in text.replace("\n", " ").split(",")]
        icons, i = {}, 0
        while i + 2 <= len(values):
            width, height = values[i], values[i + 1]
            argb = values[i + 2:i + 2 + width * height]
            icons[(width, height)] = Image(width, height,
                                           bytes(c for v in argb for c in ((v >> 16) & 255, (v >> 8) & 255, v & 255)))
            i += 2 + width * height
        return icons

    # Pictures ------------------------------------------------------------

    def window_picture(self, window):
        """What the window's client area shows. (A picture of the whole
        screen leaves windows of another visual black.)"""
        return read_xwd(subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.tools_env, check=True,
                                       capture_output=True).stdout)


def make_seats_computers(desktop, dialog, scale=1):
    """Clicks the COM button of each of the four seats in the setup dialog."""
    x, y = desktop.geometry(dialog)[:2]
    for seat in range(4):
        desktop.click(x + scale * (8 + 80 + 12), y + scale * (88 + 24 * seat + 8))
