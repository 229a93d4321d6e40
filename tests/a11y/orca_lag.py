#!/usr/bin/env python3
"""How far behind the game a listener with Orca is: a figure, not a test.

A game of one person (seat 1) and one computer (seat 2) at the normal speed,
on draws made from a seed, heard through the Orca test's session (its own
Orca, speech server and sound server). The person plays by keys as soon as
they hear what the die button does; the script prints, for each time the
person's die button was announced, how long after it showed it began to be
heard, and what Orca's log says of floods.

--computers: a game of four computers at the fast speed instead (chosen by
its menu item's action on the accessibility bus), watched to its winner:
how long after it showed each notification began to be heard.
--lang en: the game in English (LANG=en_US.UTF-8), else in Japanese; Orca's
voice speaks the game's language (--voice LANG for another, "none" for the
voice of Orca's own C locale). --nice N runs Orca at that niceness and
--busy K keeps K busy loops beside it. With MASU_ORCA_KEEP_LOG=FILE set,
Orca's log is copied there and the timeline beside it (FILE.timeline).

Usage: orca_lag.py [--turns N] [--seed S] [--lang en] [--voice LANG] [--computers] [--nice N] [--busy K] MASUMEGURI
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import orca_test  # noqa: E402
from orca_test import Failed, as_heard, lines_told, told, wait_for  # noqa: E402
from helpers import in_own_session  # noqa: E402

SESSION_MARK = "MASU_ORCA_LAG_OWN_SESSION"
HEAR_SECONDS = 180
# What the person waits for, the dialog's title and the winner's message, in
# the game's language.
WORDS = {"ja": dict(title="マスめぐり", roll="さいころ", stop="停止", ok="OK", dialog="ゲーム開始", winner="優勝",
                   fast="速い", env=None),
         "en": dict(title="Masumeguri", roll="Roll", stop="Stop", ok="OK", dialog="New Game", winner="winner",
                    fast="Fast", env={"LC_ALL": "", "LANG": "en_US.UTF-8"})}


def option(name, default, kind=int):
    if name in sys.argv:
        at = sys.argv.index(name)
        value = sys.argv[at + 1]
        del sys.argv[at:at + 2]
        return kind(value)
    return default


def flag(name):
    if name in sys.argv:
        sys.argv.remove(name)
        return True
    return False


def choose_fast_speed(caption):
    """The fast speed, chosen by the action of its menu item on the
    accessibility bus (here the speed item's access key only moves to it)."""
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def find(node, depth):
        # Not into the board: a reader that read its items is told their
        # every change from then on, which the listener here never asked for.
        if node is None or depth > 12 or node.get_role_name() == "panel":
            return None
        if caption in (node.get_name() or "") and node.get_role_name().endswith("menu item"):
            return node
        for i in range(node.get_child_count()):
            found = find(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
        return None
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "masumeguri":
            item = find(app, 0)
            if item is not None:
                item.get_action_iface().do_action(0)
                return
    raise Failed("no menu item %r on the accessibility bus" % caption)


def lags(heard, line=None):
    """How long after it showed each notification began to be heard, or
    each line that reads `line` within one."""
    times = [(h, h.begin if line is None else h.heard_line(line)) for h in heard]
    return [t - h.shown for h, t in times if t is not None]


def summary(found):
    if not found:
        return "none heard"
    return "median %.2f s, most %.2f s, over %d" % (sorted(found)[len(found) // 2], max(found), len(found))


def main(program, turns, seed, lang, voice, computers, nice, busy):
    arguments = ["--turns", str(turns), "--seed", str(seed), "--lang", lang, "--voice", voice, "--nice",
                 str(nice), "--busy", str(busy)] + (["--computers"] if computers else [])
    status = in_own_session(SESSION_MARK, orca_test.missing, __file__, *arguments, program)
    if status is not None:
        return status
    words = WORDS[lang]
    if nice:
        orca_test.ORCA_PREFIX = ["nice", "-n", str(nice)]
    loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(busy)]
    draws = tempfile.NamedTemporaryFile("w", suffix=".draws", delete=False)
    generator = random.Random(seed)
    draws.write(" ".join("%.6f" % generator.random() for _ in range(100000)))
    draws.close()
    orca_test.DRAWS = draws.name
    s = None
    try:
        s = orca_test.Session(program, words["env"], None if voice == "none" else voice, words["title"])
        s.focus_window()
        if computers:
            choose_fast_speed(words["fast"])
        s.keys("F2")
        wait_for(lambda: any(words["dialog"] in u for u in s.heard()), 60, "the setup dialog")
        if computers:
            # Four players, every seat the computer's.
            s.keys("alt+p", "Tab", "Tab", "Tab", "Tab", "Right", *(["Tab", "Tab", "Right"] * 3))
        else:
            # Two players; the second seat the computer's.
            s.keys("alt+p", "Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Right")
        start = len(s.timeline())
        s.keys("Return")
        seen = [len(s.heard())]
        won = lambda: any(words["winner"] in u for u in s.heard()[seen[0]:])
        if computers:
            wait_for(won, 1800, "the winner")
            return report(s, start, words, computers)

        def hear(*texts):
            """The first of texts Orca says from here on (None once the
            winner is told), once the listener hears it begin: a person
            presses a key when they hear what it does."""
            def found():
                new = s.heard()[seen[0]:]
                for i, utterance in enumerate(new):
                    for line in lines_told(utterance):
                        if line in texts:
                            seen[0] += i + 1
                            return line
                    if words["winner"] in utterance:
                        return "won"
                return None
            said = wait_for(found, HEAR_SECONDS, " or ".join(texts))
            if said == "won":
                return None
            line = said.rstrip(".")

            def begun():
                heard = as_heard(s.timeline()[start:])
                found = [i for i, h in enumerate(heard) if line in h.text.split("\n")][-1:]
                if not found:
                    return False
                h = heard[found[0]]
                # or cut off (by a key press), the speech gone on past it, or
                # its words heard where the server's word of its start was lost
                return (h.heard_line(line) is not None or h.cancelled or (h.end is not None and h.text != line)
                        or bool(h.words) or any(later.begin is not None for later in heard[found[0] + 1:]))
            wait_for(begun, HEAR_SECONDS, "hearing " + said)
            return said
        for _ in range(turns):
            # A rest of the person's own waits for OK.
            while hear(told(words["roll"]), told(words["ok"])) == told(words["ok"]):
                s.keys("Return")
            if won():
                break
            s.keys("Return")
            if hear(told(words["stop"])) is None:
                break
            s.keys("Return")
        return report(s, start, words, computers)
    except Failed as failure:
        print("FAILED: %s" % failure)
        if s is not None:
            print("Orca said:", *s.heard(), sep="\n  ")
            print(floods(s))
        return 1
    finally:
        for loop in loops:
            loop.kill()
        if s is not None:
            s.close()
        os.unlink(draws.name)


def report(s, start, words, computers):
    settled = lambda: all(h.end or h.cancelled for h in as_heard(s.timeline()[start:]))
    try:
        wait_for(settled, HEAR_SECONDS, "the speech to end")
    except Failed as gave_up:
        print(gave_up)
    heard = as_heard(s.timeline()[start:])
    print("every notification, from reaching Orca to being heard:")
    for h in heard:
        print("  " + h.row())
    if computers:
        print("every notification heard after (s):", " ".join("%.1f" % lag for lag in lags(heard)))
        print("  " + summary(lags(heard)))
        winner = [h for h in heard if words["winner"] in h.text]
        print("the winner heard after:", " ".join("%.2f s" % lag for lag in lags(winner)) or "never")
    else:
        found = lags(heard, words["roll"])
        print("the person's die button heard after (s):", " ".join("%.2f" % lag for lag in found))
        print("  " + summary(found))
    print("unheard: %d of %d" % (sum(h.begin is None for h in heard), len(heard)))
    keep = os.environ.get("MASU_ORCA_KEEP_LOG")
    if keep:  # Orca's log and the timeline, for a closer look
        shutil.copy(s.debug_log, keep)
        shutil.copy(os.path.join(s.prefs, "timeline"), keep + ".timeline")
    print(floods(s))
    return 0


def floods(s):
    with open(s.debug_log, encoding="utf-8", errors="replace") as log:
        text = log.read()
    return "Orca's log: %d FLOOD lines, %d prunings" % (text.count("FLOOD?"), text.count("Pruning event queue"))


if __name__ == "__main__":
    TURNS = option("--turns", 10)
    SEED = option("--seed", 1)
    LANG = option("--lang", "ja", str)
    VOICE = option("--voice", LANG, str)
    NICE = option("--nice", 0)
    BUSY = option("--busy", 0)
    COMPUTERS = flag("--computers")
    if len(sys.argv) != 2 or LANG not in WORDS:
        print(__doc__.strip().splitlines()[-1])
        sys.exit(2)
    sys.exit(main(sys.argv[1], TURNS, SEED, LANG, VOICE, COMPUTERS, NICE, BUSY))
