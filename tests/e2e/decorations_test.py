#!/usr/bin/env python3
"""The buttons openbox gives the game's windows, read from the screen and
from what the manager allows: the setup dialog and the About box show no
iconify or maximise button and stay shown when asked to iconify; the main
window can be iconified, and neither it nor any dialog can be maximised.

    decorations_test.py PROGRAM

Exits 77 (skipped) when Xvfb is not installed.
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helpers  # noqa: E402
import xdesktop  # noqa: E402

SCREEN = (1024, 768)
# How long a manager has to act on a request before the window is looked at
# again; openbox answers within a few milliseconds.
SETTLE = 1.0

check = helpers.Checks()


def allowed_actions(desktop, window):
    """The actions the manager allows on the window, without their prefix."""
    text = desktop.run("xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS").split("=", 1)[1]
    return {name.strip().replace("_NET_WM_ACTION_", "") for name in text.split(",") if name.strip()}


def frame(desktop, window):
    """The frame round the window on the screen: (x, y, width, height, top),
    top being the height of the title bar and the border above the window."""
    extents = desktop.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").split("=")[1]
    left, right, top, bottom = (int(v) for v in extents.split(","))
    x, y, width, height = desktop.geometry(window)
    return x - left, y - top, width + left + right, height + top + bottom, top


def title_buttons(desktop, window):
    """The buttons the title bar shows at its right end, where openbox puts
    iconify, maximise and close, as (left, right) on the screen from left
    to right: each button is a square whose two upright edges are darker
    than the bar round them."""
    x, y, width, _, top = frame(desktop, window)
    band = 4 * top  # room for three buttons and more
    shot = xdesktop.read_xwd(subprocess.run(["xwd", "-root", "-silent"], env=desktop.tools_env,
                                            check=True, capture_output=True).stdout)
    left = x + width - band
    bar = shot.crop(left, y + 1, band - 1, top - 2)  # within the frame's border
    # The bar is shaded from top to bottom: each row is compared with the
    # bar's own colour in that row, the middle of its brightnesses.
    background = [sorted(sum(bar.pixel(i, j)) for i in range(bar.width))[bar.width // 2] for j in range(bar.height)]
    edges = []
    for i in range(bar.width):
        run = longest = 0
        for j in range(bar.height):
            run = run + 1 if sum(bar.pixel(i, j)) < 0.75 * background[j] else 0
            longest = max(longest, run)
        if longest >= bar.height // 2:
            edges.append(left + i)
    return list(zip(edges[0::2], edges[1::2]))


def drawn_buttons(desktop, window):
    """The title bar's buttons once the manager has drawn its close button."""
    return desktop.wait_for(lambda: title_buttons(desktop, window), 10, "the title bar to be drawn")


def gone(desktop, window):
    """Whether the window no longer exists."""
    return subprocess.run(["xwininfo", "-id", str(window)], env=desktop.tools_env,
                          capture_output=True).returncode != 0


def maximised(desktop, window):
    return "MAXIMIZED" in desktop.run("xprop", "-id", str(window), "_NET_WM_STATE")


def mapped(desktop, window):
    """(WM_STATE, map state) of the window."""
    state = desktop.run("xprop", "-id", str(window), "WM_STATE")
    info = desktop.run("xwininfo", "-id", str(window))
    wm = "Normal" if "Normal" in state else "Iconic" if "Iconic" in state else state.strip()
    return wm, info.split("Map State:")[1].split()[0]


def modal_window(desktop, main, name, modal):
    """A modal window: no iconify or maximise, one button in its title bar,
    and an iconify request leaves it and the main window shown."""
    actions = allowed_actions(desktop, modal)
    check(not actions & {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"} and "CLOSE" in actions,
          "%s: the manager allows no iconify, maximise or resize: %s" % (name, ", ".join(sorted(actions))))
    buttons = len(drawn_buttons(desktop, modal))
    check(buttons == 1, "%s: its title bar shows one button, close (%d seen)" % (name, buttons))
    desktop.run("xdotool", "windowminimize", str(modal))  # WM_CHANGE_STATE IconicState
    time.sleep(SETTLE)
    check(mapped(desktop, modal) == ("Normal", "IsViewable"),
          "%s: an iconify request leaves it shown: %s" % (name, mapped(desktop, modal)))
    check(mapped(desktop, main) == ("Normal", "IsViewable"),
          "%s: and the main window too: %s" % (name, mapped(desktop, main)))


def main():
    program = helpers.program_argument(__doc__)
    missing = xdesktop.missing_tools()
    if "xvfb" in missing:
        print("SKIP: Xvfb is not installed (Debian package xvfb)")
        return helpers.SKIP
    if missing:
        print("FAIL: missing tools; install the Debian packages: " + " ".join(missing))
        return 1
    with xdesktop.Desktop(*SCREEN) as desktop:
        process = desktop.start([program, "--seed", "7"])
        window = desktop.wait_window(xdesktop.TITLE)
        desktop.activate(window)
        actions = allowed_actions(desktop, window)
        check("MINIMIZE" in actions and not actions & {"MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"},
              "main window: the manager allows iconify but neither maximise nor resize: %s"
              % ", ".join(sorted(actions)))
        # openbox draws a maximise button, as a disabled one, wherever the
        # iconify button stands beside it, whatever the window allows: the
        # button before close does nothing.
        buttons = drawn_buttons(desktop, window)
        size = desktop.geometry(window)[2:]
        if len(buttons) == 3:
            left, right = buttons[1]
            _, y, _, _, top = frame(desktop, window)
            desktop.click((left + right) // 2, y + top // 2)
            time.sleep(SETTLE)
        check(len(buttons) in (2, 3) and desktop.geometry(window)[2:] == size and not maximised(desktop, window),
              "main window: the button before close (of %d) leaves it at %dx%d, not maximised"
              % (len(buttons), size[0], size[1]))

        desktop.key("F2")
        dialog = desktop.wait_window(xdesktop.SETUP_TITLE)
        modal_window(desktop, window, "setup dialog", dialog)
        # The game iconified as a whole stays so, its dialog with it, until
        # the player brings it back.
        desktop.run("xdotool", "windowminimize", str(window))
        time.sleep(SETTLE)
        check(mapped(desktop, window)[0] == "Iconic" and mapped(desktop, dialog)[0] == "Iconic",
              "iconifying the main window takes the dialog with it: %s %s"
              % (mapped(desktop, window), mapped(desktop, dialog)))
        desktop.run("xdotool", "windowactivate", str(window))  # no --sync: the focus goes to the dialog
        desktop.wait_for(lambda: mapped(desktop, dialog) == ("Normal", "IsViewable"), 10, "the dialog to come back")
        check(mapped(desktop, window) == ("Normal", "IsViewable"), "and both come back together")
        desktop.key("Escape")
        desktop.wait_for(lambda: gone(desktop, dialog), 10, "the setup dialog to close")
        check(True, "the setup dialog has the keyboard: Escape closes it")

        desktop.activate(window)
        desktop.key("alt+h", "a")  # ヘルプ(&H) > バージョン情報(&A)...
        box = desktop.wait_window(xdesktop.TITLE, besides=[window])
        modal_window(desktop, window, "About box", box)
        desktop.key("Return")
        desktop.wait_for(lambda: gone(desktop, box), 10, "the About box to close")
        check(True, "Enter closes the About box")

        desktop.activate(window)
        desktop.key(*xdesktop.QUIT_KEYS)
        check(process.wait(15) == 0, "the quit item ends the program")
    failed = check.failed()
    print("%d checks, %d failed" % (len(check.outcomes), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
