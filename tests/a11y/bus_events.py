#!/usr/bin/env python3
"""How much the game tells the accessibility bus while nobody reads the board.

Opens the setup dialog and plays the recorded game of replay.draws (two
computer seats, set up in the dialog by keys, as the screen reader test
does) with a listener for every event Orca listens to, and reads nothing of
the board itself, as Orca does while the focus stays on the die button. Prints the events by type, all of
them and the most in any one second: Orca's own queue gives up what it has
not yet spoken once more than 50 events wait in it.

With --check it fails when the board tells the bus of a change to a text
that nobody read (a name or description change of a square, a panel, a
piece or a status line), or when more than 50 events come in one second,
or as the setup dialog opens.

Usage: bus_events.py [--check] MASUMEGURI
"""

import collections
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from helpers import in_own_session, program_argument  # noqa: E402
from screen_reader_test import Failed, Session, missing  # noqa: E402

SESSION_MARK = "MASU_BUS_EVENTS_OWN_SESSION"
TITLE = "マスめぐり"
# What Orca 43 registers for (its default script's listeners).
ORCA_EVENTS = [
    "focus:", "object:property-change:accessible-name", "object:property-change:accessible-description",
    "object:text-caret-moved", "object:text-changed:delete", "object:text-changed:insert",
    "object:active-descendant-changed", "object:children-changed:add", "object:children-changed:remove",
    "object:state-changed:active", "object:state-changed:busy", "object:state-changed:focused",
    "object:state-changed:showing", "object:state-changed:checked", "object:state-changed:pressed",
    "object:state-changed:indeterminate", "object:state-changed:expanded", "object:state-changed:selected",
    "object:state-changed:sensitive", "object:text-attributes-changed", "object:text-selection-changed",
    "object:selection-changed", "object:property-change:accessible-value", "object:value-changed",
    "window:activate", "window:deactivate",
]
FLOOD = 50  # Orca prunes its queue above this many events
GAME_SECONDS = 120
GONE = "?"  # the role of an object gone before its event is read


def play(s):
    """The setup dialog's opening and the replayed game; the events of the
    game's process in each, each as (time, type, role of its source, "board "
    first for an item of the board)."""
    import time
    seen = []

    def note(event):
        try:
            if event.source.get_process_id() != s.game.pid:
                return
            role = event.source.get_role_name()
            parent = event.source.get_parent()
            if parent is not None and parent.get_role_name() == "panel":
                role = "board " + role
        except Exception:  # noqa: BLE001 (an object gone before it is read)
            role = GONE
        seen.append((time.monotonic(), event.type, role))
    listeners = [s.listen(kind, note) for kind in ORCA_EVENTS]
    s.focus_window()
    s.keys("F2")
    s.wait(lambda: s.top("dialog", "ゲーム開始"), 20, "the setup dialog")
    s.pump(1.0)
    opened = list(seen)
    s.keys("alt+p", "Home", "Tab", "Tab", "Tab", "Tab", "Right", "Tab", "Tab", "Right")
    start = len(seen)
    s.keys("Return")
    # The game runs to the end of its draws; a box then says why it stopped.
    s.wait(lambda: len(s.desktop.windows(TITLE)) > 1, GAME_SECONDS, "the game to stop")
    s.pump(0.5)
    del listeners
    # The setup dialog's own, still coming in from its keys, are gone before
    # they can be read: they are left out.
    return opened, [e for e in seen[start:] if e[2] != GONE]


def most_in_a_second(times):
    most, first = 0, 0
    for last, t in enumerate(times):
        while t - times[first] > 1.0:
            first += 1
        most = max(most, last - first + 1)
    return most


def print_events(title, seen):
    kinds = collections.Counter((kind, role) for _, kind, role in seen)
    print(title)
    for (kind, role), count in sorted(kinds.items(), key=lambda item: -item[1]):
        print("  %5d  %s (%s)" % (count, kind, role))
    print("  %5d  in all, over %.1f s; at most %d in one second" % (
        len(seen), seen[-1][0] - seen[0][0] if seen else 0, most_in_a_second([t for t, _, _ in seen])))
    return kinds


def main():
    status = in_own_session(SESSION_MARK, missing, __file__, *(["--check"] if CHECK else []), PROGRAM)
    if status is not None:
        return status
    s = None
    try:
        s = Session(PROGRAM)
        opened, seen = play(s)
        print_events("events on the bus as the setup dialog opens, by type and role of their source:", opened)
        kinds = print_events("events on the bus during the replayed game, the same:", seen)
        busiest = most_in_a_second([t for t, _, _ in seen])
        if CHECK:
            unread = [(k, r) for (k, r) in kinds if k.startswith("object:property-change:accessible-")
                      and r in ("board label", "board image")]
            if unread:
                raise Failed("the board told of changes nobody read: %r" % unread)
            if busiest > FLOOD:
                raise Failed("%d events in one second, more than Orca's queue keeps" % busiest)
            if len(opened) > FLOOD:
                raise Failed("%d events as the setup dialog opens, more than Orca's queue keeps" % len(opened))
        return 0
    except Failed as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        if s is not None:
            s.close()


if __name__ == "__main__":
    CHECK = "--check" in sys.argv
    if CHECK:
        sys.argv.remove("--check")
    PROGRAM = program_argument(__doc__)
    sys.exit(main())
