#!/usr/bin/env python3
"""The real program under an English desktop locale, read on the Linux
accessibility bus (AT-SPI) as the screen reader test reads it, on an X
desktop, a D-Bus session and an accessibility bus of the test's own.

Started with LANG=en_US.UTF-8 alone (no LC_ALL, LC_MESSAGES or LANGUAGE), as
a desktop session starts it, it must show po/en.po's texts everywhere:
  - the window title and the menu bar, every title and item;
  - the setup dialog opened by its English access keys: its title, captions,
    lists, buttons and default names; four computer seats set in it, OK;
  - the game at the fast speed (chosen by keys) to its winner: every line the
    message line announces is one of the catalogue's messages, and the
    squares, panels, info box and pieces read English; F4 then tells the
    whole board in English;
  - no Japanese text anywhere in the window's tree or the dialog's;
  - the About box, closed again; the How to play window under F1, its
    headings and list items, closed by Escape; the quit item ending the program with
    status 0, having printed nothing.
Then under LANG=ja_JP.UTF-8 the same program shows its own title and menus.
Neither needs the locales installed: the game reads the variables itself.
Skipped (exit status 77) when a tool of the screen reader test is missing.

Usage: english_test.py MASUMEGURI
"""

import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from helpers import in_own_session, program_argument  # noqa: E402
from screen_reader_test import Failed, Session, check, equal, missing  # noqa: E402
import xdesktop  # noqa: E402
from catalogue import Catalogue, pattern  # noqa: E402

SESSION_MARK = "MASU_ENGLISH_OWN_SESSION"
CATALOGUE = os.path.join(HERE, "..", "..", "po", "en.po")
ENGLISH, JAPANESE = xdesktop.ENGLISH, xdesktop.JAPANESE
GAME_SECONDS = 300
# Kana, kanji and full-width forms: none may show under the English locale.
JAPANESE_TEXT = re.compile("[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")

MENU_BAR = """\
[menu bar] ''
  [menu item] 'Game'
    [popup menu] ''
      [menu item] 'New Game...'
      [menu item] 'Stop Game'
      [menu item] 'Same Setup Again...'
      [separator] ''
      [menu item] 'Quit'
  [menu item] 'Options'
    [popup menu] ''
      [menu item] 'Game Speed'
        [popup menu] ''
          [menu item] 'Fast'
          [menu item] 'Normal'
          [menu item] 'Slow'
      [menu item] 'Sound Effects'
  [menu item] 'Network'
    [popup menu] ''
      [menu item] 'Host a Game...'
      [menu item] 'Join a Game...'
  [menu item] 'Help'
    [popup menu] ''
      [menu item] 'How to Play...'
      [menu item] 'Read the Board Aloud'
      [menu item] 'About Masumeguri...'"""

SEAT = """\
  [filler] ''
    [label] 'Player %d'
    [radio button] 'MAN'
    [radio button] 'COM'
    [text] '%s'"""
SETUP_DIALOG = """\
[dialog] 'New Game'
  [label] 'Squares: 30'
  [combo box] '30'
    [list] ''
      [list item] '15'
      [list item] '20'
      [list item] '25'
      [list item] '30'
  [label] 'Players: 4'
  [combo box] '4'
    [list] ''
      [list item] '2'
      [list item] '3'
      [list item] '4'
  [label] 'Level: Normal'
  [combo box] 'Normal'
    [list] ''
      [list item] 'Easy'
      [list item] 'Normal'
      [list item] 'Hard'
  [push button] 'OK'
  [push button] 'Cancel'
""" + "\n".join(SEAT % (seat + 1, colour) for seat, colour in enumerate(("Red", "Blue", "Yellow", "Green"))) + """
  [check box] 'Shuffle'"""
NAMES = ["Player %d" % n for n in range(1, 5)]


def translations(path):
    """{context: [every form of its entries, ...]} of a catalogue."""
    return Catalogue(path).by_context()


def no_japanese(dump, what):
    lines = [line for line in dump if JAPANESE_TEXT.search(line)]
    equal(lines, [], "Japanese text in " + what)


def text_of(s, node):
    return s.Atspi.Text.get_text(node, 0, -1)


def window_and_menus(s):
    equal(s.frame.get_name(), ENGLISH.title, "the window's title")
    menu = next(c for c in s.children(s.frame) if c.get_role_name() == "menu bar")
    equal("\n".join(s.dump(menu)), MENU_BAR, "the menu bar")
    # No sound server here: with the sound off by its access keys the game
    # has nothing to say on standard error.
    sound = s.find(menu, "menu item", "Sound Effects")
    check(sound.get_state_set().contains(s.Atspi.StateType.CHECKED), "the sound is on as the game starts")
    s.focus_window()
    s.keys("alt+o", "e")
    s.wait(lambda: not sound.get_state_set().contains(s.Atspi.StateType.CHECKED), 10, "the sound to be off")


def setup_dialog(s):
    """Opened by the Game menu's access keys; four computer seats, OK."""
    s.focus_window()
    s.keys("alt+g", "n")
    dialog = s.wait(lambda: s.top("dialog", ENGLISH.setup_title), 20, "the setup dialog")
    equal("\n".join(s.dump(dialog)), SETUP_DIALOG, "the setup dialog as it opens")
    names = [text_of(s, node) for node in s.find_all(dialog, "text")]
    equal(names, NAMES, "the default names")
    xdesktop.make_seats_computers(s.desktop, s.desktop.wait_window(ENGLISH.setup_title))
    coms = s.find_all(dialog, "radio button", "COM")
    s.wait(lambda: all(c.get_state_set().contains(s.Atspi.StateType.CHECKED) for c in coms), 10,
           "the four COM buttons to be checked")
    s.keys("Return")
    s.wait(lambda: s.top("dialog", ENGLISH.setup_title) is None, 20, "the setup dialog to close")


def hear_message_line(s, heard, shown=lambda text: text):
    """A listener that adds each text of the message line to heard, as
    shown() gives it."""
    # A reader that has read the message line is told when it changes.
    line = s.board()["message"]
    line.get_name()
    message_path = line.path

    def on_name(event):
        if event.source.path == message_path:
            heard.append(shown(event.source.get_name()))
    return s.listen("object:property-change:accessible-name", on_name)


def played_game(s, catalogue):
    """The computer game at the fast speed to its winner, every message
    heard; the board read as the game begins."""
    heard = []
    listener = hear_message_line(s, heard)
    setup_dialog(s)
    s.wait(lambda: heard, 20, "the first message of the game")
    s.focus_window()
    s.keys(*ENGLISH.fast_speed_keys)
    fast = s.find(s.frame, "menu item", "Fast")
    s.wait(lambda: fast.get_state_set().contains(s.Atspi.StateType.CHECKED), 10, "the fast speed to be checked")

    b = s.board()
    no_japanese(s.dump(s.frame), "the window as the game begins")
    squares = [q.get_name() for q in b["squares"]]
    equal((len(squares), squares[0], squares[-1]), (31, "Start", "Goal"), "the track's ends")
    captions = set(catalogue["square"])
    equal([q for q in squares[1:-1] if q and q not in captions], [], "captions that are not the catalogue's")
    check(len(set(squares[1:-1])) > 1, "the squares' captions: %r" % squares)
    panels = [p.get_name().split("\n") for p in b["panels"]]
    equal([p[0] for p in panels], ["COM " + n for n in NAMES], "first lines of the panels")
    check(all(re.fullmatch(r"Square: \d+  Rest: \d+", p[1]) for p in panels), "second lines of the panels: %r" % panels)
    check(re.fullmatch(r"Level: Normal\nTurn \d+\n", b["info"].get_name()), "the info box: %r" % b["info"].get_name())
    equal([p.get_name() for p in b["pieces"]], ["Red piece", "Blue piece", "Yellow piece", "Green piece"], "the pieces")

    began = time.monotonic()
    winner = re.compile(r"(Player \d) is the winner!!")
    s.wait(lambda: heard and winner.search(heard[-1]), GAME_SECONDS, "the game's winner")
    took = time.monotonic() - began
    del listener
    no_japanese(s.dump(s.frame), "the window at the game's end")
    messages = re.compile("|".join(pattern(m) for m in catalogue["message"]))
    lines = [line for text in heard for line in text.replace("\n\r", "\n").split("\n") if line]
    equal(sorted({line for line in lines if not messages.fullmatch(line)}), [], "lines that are not the catalogue's")
    check(any(re.fullmatch(r"It is Player \d's turn\.", line) for line in lines), "a turn's message: %r" % lines)
    name = winner.search(heard[-1]).group(1)
    check(name + " reached the goal!!" in lines, "the winner reached the goal first: %r" % lines[-3:])
    return len(lines), took


def board_on_request(s):
    """F4 once the game is won: the whole board in one notification, in
    English: each panel with the event its piece stands on, the info box."""
    told = []

    def on_showing(event):
        if event.detail1 and event.source.get_role_name() == "notification":
            told.append(event.source.get_name())
    listener = s.listen("object:state-changed:showing", on_showing)
    s.focus_window()
    s.keys("F4")
    board = s.wait(lambda: next((t for t in told if t.startswith("COM Player 1 Square: ")), None), 20,
                   "the board on request")
    del listener
    lines = board.split("\n")
    check(all(re.fullmatch(r"COM Player %d Square: \d+  Rest: \d+(, .+)?" % (i + 1), line)
              for i, line in enumerate(lines[:4])), "the panels on request: %r" % lines)
    check(re.fullmatch(r"Level: Normal Turn \d+", lines[-1]), "the info box on request: %r" % lines)
    no_japanese(lines, "the board on request")


def about_window(s):
    """The About box: the window besides the main one that bears its title."""
    return next((c for c in s.children(s.app) if c.get_role_name() != "frame" and c.get_name() == ENGLISH.title),
                None)


def about_box(s):
    s.focus_window()
    s.keys("alt+h", "a")
    box = s.wait(lambda: about_window(s), 20, "the About box")
    dump = s.dump(box)
    no_japanese(dump, "the About box")
    check(s.find(box, "label", "Masumeguri version 3.1"), "the About box's text: %r" % dump)
    check(s.find(box, "push button", "OK"), "the About box's button: %r" % dump)
    s.keys("Return")
    s.wait(lambda: about_window(s) is None, 20, "the About box to close")


def how_to_play_window(s):
    """The How to play window, by its title."""
    return next((c for c in s.children(s.app) if c.get_name() == "How to Play"), None)


def how_to_play(s):
    """F1 opens the rules: two headings, the five points of a turn and the 35
    events as list items, all in English; Escape closes them."""
    s.focus_window()
    s.keys("F1")
    window = s.wait(lambda: how_to_play_window(s), 20, "the How to play window")
    dump = s.dump(window)
    no_japanese(dump, "the How to play window")
    equal([h.get_name() for h in s.find_all(window, "heading")], ["A turn", "The squares"], "its headings")
    items = [i.get_name() for i in s.find_all(window, "list item")]
    equal(len(items), 5 + 35, "its list items: %r" % items)
    check('"Forward fifteen": Move forward 15 squares.' in items, "an event with what it does: %r" % items)
    s.desktop.activate(s.desktop.wait_window("How to Play"))
    s.keys("Escape")
    s.wait(lambda: how_to_play_window(s) is None, 20, "the How to play window to close")


def quit_quietly(s, keys):
    s.focus_window()
    s.keys(*keys)
    s.game.wait(15)
    equal(s.game.returncode, 0, "exit status of the game")
    equal(s.stderr(), "", "what the game printed")


def english(program):
    catalogue = translations(CATALOGUE)
    s = Session(program, ("--seed", "7"), "en_US.UTF-8", ENGLISH.title)
    try:
        window_and_menus(s)
        lines, took = played_game(s, catalogue)
        board_on_request(s)
        about_box(s)
        how_to_play(s)
        quit_quietly(s, ENGLISH.quit_keys)
        print("English: %d message lines heard, all the catalogue's; the game of four computer seats took %.1f s"
              % (lines, took))
    except Failed:
        print(s.stderr())
        raise
    finally:
        s.close()


def japanese(program):
    s = Session(program, ("--seed", "7"), "ja_JP.UTF-8", JAPANESE.title)
    try:
        menu = next(c for c in s.children(s.frame) if c.get_role_name() == "menu bar")
        equal([m.get_name() for m in s.children(menu)], ["ゲーム(G)", "オプション(O)", "ネット対戦(N)", "ヘルプ(H)"], "the menu titles")
        quit_quietly(s, JAPANESE.quit_keys)
        print("Japanese: the game's own title and menus")
    finally:
        s.close()


def main():
    status = in_own_session(SESSION_MARK, missing, __file__, PROGRAM)
    if status is not None:
        return status
    return timed(lambda: english(PROGRAM), lambda: japanese(PROGRAM))


def timed(*steps):
    """The exit status of the steps run in turn, with the time they took."""
    began = time.monotonic()
    try:
        for step in steps:
            step()
    except (Failed, TimeoutError) as failure:
        print("FAILED: %s" % failure)
        return 1
    print("passed in %.1f s" % (time.monotonic() - began))
    return 0


if __name__ == "__main__":
    PROGRAM = program_argument(__doc__)
    sys.exit(main())
