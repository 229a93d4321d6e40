#!/usr/bin/env python3
"""How far behind the game a listener with Orca is: a figure, not a test.

A game of one person (seat 1) and one computer (seat 2) at the normal speed,
on draws made from a seed, heard through the Orca test's session (its own
Orca, speech server and sound server). The person plays by keys as soon as
Orca says what the die button does; the script prints, for each time the
person's die button was announced, how long after it showed it began to be
heard, and what Orca's log says of floods.

Usage: orca_lag.py [--turns N] [--seed S] MASUMEGURI
"""

import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import orca_test  # noqa: E402
from orca_test import ROLL, Failed, as_heard, told, wait_for  # noqa: E402
from helpers import in_own_session  # noqa: E402

SESSION_MARK = "MASU_ORCA_LAG_OWN_SESSION"
HEAR_SECONDS = 180


def option(name, default):
    if name in sys.argv:
        at = sys.argv.index(name)
        value = sys.argv[at + 1]
        del sys.argv[at:at + 2]
        return int(value)
    return default


def main(program, turns, seed):
    status = in_own_session(SESSION_MARK, orca_test.missing, __file__, "--turns", str(turns), "--seed",
                            str(seed), program)
    if status is not None:
        return status
    draws = tempfile.NamedTemporaryFile("w", suffix=".draws", delete=False)
    generator = random.Random(seed)
    draws.write(" ".join("%.6f" % generator.random() for _ in range(100000)))
    draws.close()
    orca_test.DRAWS = draws.name
    s = None
    try:
        s = orca_test.Session(program)
        s.focus_window()
        s.keys("F2")
        wait_for(lambda: any("ゲーム開始" in u for u in s.heard()), 60, "the setup dialog")
        # Two players; the second seat the computer's.
        s.keys("alt+p", "Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Right")
        start = len(s.timeline())
        s.keys("Return")
        seen = [len(s.heard())]

        def hear(text):
            def found():
                new = s.heard()[seen[0]:]
                if text in new:
                    seen[0] += new.index(text) + 1
                    return True
                return any("優勝" in u for u in new)
            wait_for(found, HEAR_SECONDS, text)
        for _ in range(turns):
            hear(told(ROLL))
            if any("優勝" in u for u in s.heard()[seen[0]:]):
                break
            s.keys("Return")
            hear(told("停止"))
            s.keys("Return")
        settled = lambda: all(h.end or h.cancelled for h in as_heard(s.timeline()[start:]))
        try:
            wait_for(settled, HEAR_SECONDS, "the speech to end")
        except Failed as gave_up:
            print(gave_up)
        heard = as_heard(s.timeline()[start:])
        print("every notification, from reaching Orca to being heard:")
        for h in heard:
            print("  " + h.row())
        lags = [h.begin - h.shown for h in heard if h.text == ROLL and h.begin is not None]
        print("the person's die button heard after (s):", " ".join("%.2f" % lag for lag in lags))
        if lags:
            print("  median %.2f s, most %.2f s, over %d turns" % (sorted(lags)[len(lags) // 2], max(lags), len(lags)))
        with open(s.debug_log, encoding="utf-8", errors="replace") as log:
            text = log.read()
        print("Orca's log: %d FLOOD lines, %d prunings" % (text.count("FLOOD?"), text.count("Pruning event queue")))
        return 0
    except Failed as failure:
        print("FAILED: %s" % failure)
        if s is not None:
            print("Orca said:", *s.heard(), sep="\n  ")
        return 1
    finally:
        if s is not None:
            s.close()
        os.unlink(draws.name)


if __name__ == "__main__":
    TURNS = option("--turns", 10)
    SEED = option("--seed", 1)
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        sys.exit(2)
    sys.exit(main(sys.argv[1], TURNS, SEED))
