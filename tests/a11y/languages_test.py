#!/usr/bin/env python3
"""The real program under the desktop locale of one catalogue of po/LINGUAS,
read on the Linux accessibility bus (AT-SPI) as english_test.py reads the
English one, on an X desktop, a D-Bus session and an accessibility bus of
the test's own.

Started with LANG set for the language alone, it must show that
catalogue's texts, as the catalogue gives them (every plural form counts):
  - the window title and the whole menu bar, built from the game's own
    texts through the catalogue (for English exactly english_test.py's);
  - the setup dialog under F2, its title, captions, lists, buttons and
    default names; four computer seats set in it, Enter;
  - a game of four computer seats at the fast speed to its winner: every
    line of the message line one of the catalogue's messages, the squares,
    panels, info box and pieces the catalogue's;
  - no Japanese text in the window (for Chinese and Korean: no kana);
  - How to play under F1: its title, headings, rules and the 35 events,
    closed by Escape; the quit item ending the program with status 0,
    having printed nothing.
Keys that need no letter of the language (F1, F2, Enter, Escape) and the
menu items' own actions on the bus drive it, so a language whose access
keys are Cyrillic or Arabic letters is driven as any other.
Skipped (exit status 77) when a tool of the screen reader test is missing.

Usage: languages_test.py MASUMEGURI LANGUAGE
"""

import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from helpers import in_own_session  # noqa: E402
from screen_reader_test import Failed, Session, check, equal, missing  # noqa: E402
import english_test  # noqa: E402
from catalogue import Catalogue, pattern  # noqa: E402

SESSION_MARK = "MASU_LANGUAGES_OWN_SESSION"
PO = os.path.join(HERE, "..", "..", "po")
GAME_SECONDS = 300
# The locale a desktop in each language sets; the game reads the language.
COUNTRIES = {"en": "US", "ko": "KR", "ar": "EG"}
# Kana and kanji; Chinese writes kanji of its own, and it and Korean use
# full-width forms, so there only kana are Japanese.
JAPANESE_TEXT = english_test.JAPANESE_TEXT
KANA = re.compile("[\u3040-\u30ff]")
# Marks the board puts around a name to keep its direction to itself.
ISOLATES = re.compile("[\u2066-\u2069]")

MENUS = [
    ("ゲーム(&G)", ["ゲーム開始(&N)...", "ゲーム中止(&Q)", "同じ条件で開始(&S)...", None, "マスめぐりの終了(&X)"]),
    ("オプション(&O)", [("ゲーム速度(&S)", ["速い(&F)", "普通(&N)", "遅い(&S)"]), "効果音(&W)"]),
    ("ネット対戦(&N)", ["ゲームを公開(&H)...", "ゲームに参加(&J)..."]),
    ("ヘルプ(&H)", ["遊び方(&P)...", "盤面の読み上げ(&B)", "バージョン情報(&A)..."]),
]
COLORS = ["赤", "青", "黄", "緑"]


def plain(text):
    """A caption as the bus names it: its access key's '&' left out."""
    return text.replace("&", "")


def tree(lines):
    return "\n".join("%s[%s] %r" % ("  " * depth, role, name) for depth, role, name in lines)


def menu_bar(t):
    lines = [(0, "menu bar", "")]

    def items(entries, depth):
        lines.append((depth, "popup menu", ""))
        for entry in entries:
            if entry is None:
                lines.append((depth + 1, "separator", ""))
            elif isinstance(entry, tuple):
                lines.append((depth + 1, "menu item", plain(t("menu", entry[0]))))
                items(entry[1], depth + 2)
            else:
                lines.append((depth + 1, "menu item", plain(t("menu", entry))))
    for title, entries in MENUS:
        lines.append((1, "menu item", plain(t("menu", title))))
        items(entries, 2)
    return tree(lines)


def default_names(t):
    return [t("dialog", "プレーヤー{number}", number=n) for n in range(1, 5)]


def setup_dialog_tree(t):
    normal = t("difficulty", "普通")
    lines = [(0, "dialog", t("dialog", "ゲーム開始"))]
    for caption, chosen, entries in (("マス数(&W):", "30", ["15", "20", "25", "30"]),
                                     ("人数(&P):", "4", ["2", "3", "4"]),
                                     ("難易度(&D):", normal, [t("difficulty", d) for d in ("易しい", "普通", "難しい")])):
        lines += [(1, "label", plain(t("dialog", caption)) + " " + chosen), (1, "combo box", chosen), (2, "list", "")]
        lines += [(3, "list item", entry) for entry in entries]
    lines += [(1, "push button", t("dialog", "OK")), (1, "push button", t("dialog", "ｷｬﾝｾﾙ"))]
    for name, color in zip(default_names(t), COLORS):
        lines += [(1, "filler", ""), (2, "label", name), (2, "radio button", t("dialog", "MAN")),
                  (2, "radio button", t("dialog", "COM")), (2, "text", t("color", color))]
    lines.append((1, "check box", t("dialog", "シャッフル")))
    return tree(lines)


def shown(text):
    return ISOLATES.sub("", text)


class Language:
    def __init__(self, code, session, t):
        self.code, self.s, self.t = code, session, t
        self.japanese = KANA if code.split("_")[0] in ("zh", "ko") else JAPANESE_TEXT

    def no_japanese(self, dump, what):
        equal([line for line in dump if self.japanese.search(line)], [], "Japanese text in " + what)

    def press(self, name):
        """A menu item chosen by its own action on the bus."""
        s = self.s
        item = s.find(s.frame, "menu item", plain(self.t("menu", name)))
        check(item is not None, "the menu item %r" % name)
        s.Atspi.Action.do_action(item, 0)
        return item

    def click(self, node):
        """A click in the middle of a widget, where the bus places it: under a
        locale the machine lacks, Qt writes the titles that X's tools find
        windows by wrongly."""
        box = node.get_extents(self.s.Atspi.CoordType.SCREEN)
        self.s.desktop.click(box.x + box.width // 2, box.y + box.height // 2)

    def checked(self, item):
        return item.get_state_set().contains(self.s.Atspi.StateType.CHECKED)

    def window_and_menus(self):
        s, t = self.s, self.t
        equal(s.frame.get_name(), t("window", "マスめぐり"), "the window's title")
        menu = next(c for c in s.children(s.frame) if c.get_role_name() == "menu bar")
        equal("\n".join(s.dump(menu)), menu_bar(t), "the menu bar")
        # No sound server here: with the sound off the game has nothing to
        # say on standard error.
        sound = self.press("効果音(&W)")
        s.wait(lambda: not self.checked(sound), 10, "the sound to be off")

    def setup_dialog(self):
        """Opened by F2; four computer seats, Enter."""
        s, t = self.s, self.t
        title = t("dialog", "ゲーム開始")
        s.focus_window()
        s.keys("F2")
        dialog = s.wait(lambda: s.top("dialog", title), 20, "the setup dialog")
        equal("\n".join(s.dump(dialog)), setup_dialog_tree(t), "the setup dialog as it opens")
        equal([english_test.text_of(s, node) for node in s.find_all(dialog, "text")], default_names(t),
              "the default names")
        coms = s.find_all(dialog, "radio button", t("dialog", "COM"))
        for com in coms:
            self.click(com)
        s.wait(lambda: all(self.checked(c) for c in coms), 10, "the four COM buttons to be checked")
        s.keys("Return")
        s.wait(lambda: s.top("dialog", title) is None, 20, "the setup dialog to close")

    def board_as_it_begins(self):
        s, t = self.s, self.t
        b = s.board()
        self.no_japanese(s.dump(s.frame), "the window as the game begins")
        squares = [q.get_name() for q in b["squares"]]
        equal((len(squares), squares[0], squares[-1]), (31, t("square", "スタート"), t("square", "ゴール")),
              "the track's ends")
        captions = set(t.of("square"))
        equal([q for q in squares[1:-1] if q and q not in captions], [], "captions that are not the catalogue's")
        check(len(set(squares[1:-1])) > 1, "the squares' captions: %r" % squares)
        panels = [shown(p.get_name()).split("\n") for p in b["panels"]]
        heads = [t("panel", "{kind} {name}", kind=t("panel", "COM"), name=n) for n in default_names(t)]
        equal([p[0] for p in panels], heads, "first lines of the panels")
        seconds = re.compile("|".join(pattern(f) for f in t.all_forms("panel", "位置: {position}  休: {rests}")))
        check(all(seconds.fullmatch(p[1]) for p in panels), "second lines of the panels: %r" % panels)
        info = pattern(t("info", "難易度: {difficulty}", difficulty=t("difficulty", "普通"))) + "\n" + \
            pattern(t("info", "{turn}ターン目")) + "\n"
        check(re.fullmatch(info, b["info"].get_name()), "the info box: %r" % b["info"].get_name())
        equal([p.get_name() for p in b["pieces"]], [t("a11y", "{color}のコマ", color=t("color", c)) for c in COLORS],
              "the pieces")

    def played_game(self):
        """The computer game at the fast speed to its winner, every message
        heard; the board read as the game begins."""
        s, t = self.s, self.t
        heard = []
        listener = english_test.hear_message_line(s, heard, shown)
        self.setup_dialog()
        s.wait(lambda: heard, 20, "the first message of the game")
        fast = self.press("速い(&F)")
        s.wait(lambda: self.checked(fast), 10, "the fast speed to be checked")
        self.board_as_it_begins()

        began = time.monotonic()
        winner = re.compile(pattern(t("message", "{name}さんの優勝です!!"), "name"))
        s.wait(lambda: heard and winner.search(heard[-1]), GAME_SECONDS, "the game's winner")
        took = time.monotonic() - began
        del listener
        self.no_japanese(s.dump(s.frame), "the window at the game's end")
        # A message may take more than one line, and a line break in the
        # board's texts is LF CR.
        message_lines = {part for m in t.of("message") for part in m.replace("\n\r", "\n").split("\n") if part}
        messages = re.compile("|".join(pattern(m) for m in message_lines))
        lines = [part for text in heard for part in text.replace("\n\r", "\n").split("\n") if part]
        equal(sorted({part for part in lines if not messages.fullmatch(part)}), [], "lines that are not the catalogue's")
        turn = re.compile(pattern(t("message", "{name}さんの番です。")))
        check(any(turn.fullmatch(part) for part in lines), "a turn's message: %r" % lines)
        name = winner.search(heard[-1]).group("name")
        check(t("message", "{name}さんがゴールに到着しました!!", name=name) in lines,
              "the winner reached the goal first: %r" % lines[-3:])
        return len(lines), took

    def how_to_play(self):
        """F1 opens the rules: two headings, the five points of a turn and the
        35 events as list items, all the catalogue's; Escape closes them."""
        s, t = self.s, self.t
        title = t("howto", "遊び方")
        opened = lambda: next((c for c in s.children(s.app) if c.get_name() == title), None)  # noqa: E731
        s.focus_window()
        s.keys("F1")
        window = s.wait(opened, 20, "the How to play window")
        self.no_japanese(s.dump(window), "the How to play window")
        equal([h.get_name() for h in s.find_all(window, "heading")],
              [t("howto", "ゲームの進め方"), t("howto", "マスの出来事")], "its headings")
        items = [i.get_name() for i in s.find_all(window, "list item")]
        equal(len(items), 5 + 35, "its list items: %r" % items)
        howto = set(t.of("howto"))
        equal([i for i in items[:5] if i not in howto], [], "rules that are not the catalogue's")
        events = re.compile(pattern(t("howto", "「{caption}」：{effect}")))
        equal([i for i in items[5:] if not events.fullmatch(i)], [], "events not told as the catalogue tells them")
        caption = t("square", "十五マス進む")
        forward = [t("howto", "「{caption}」：{effect}", caption=caption, effect=form.replace("{count}", "15"))
                   for form in t.all_forms("howto", "{count}マス進みます。")]
        check(any(f in items for f in forward), "an event with what it does, one of %r: %r" % (forward, items))
        self.click(s.find_all(window, "heading")[0])
        s.keys("Escape")
        s.wait(lambda: opened() is None, 20, "the How to play window to close")

    def quit_quietly(self):
        s = self.s
        try:
            self.press("マスめぐりの終了(&X)")
        except s.GLib.Error:
            pass  # the program may end before it answers
        s.game.wait(15)
        equal(s.game.returncode, 0, "exit status of the game")
        equal(s.stderr(), "", "what the game printed")


def run(program, code):
    # The trees built here from English are those english_test.py spells out.
    english = Catalogue(os.path.join(PO, "en.po"))
    equal(menu_bar(english), english_test.MENU_BAR, "the English menu bar built from the catalogue")
    equal(setup_dialog_tree(english), english_test.SETUP_DIALOG, "the English setup dialog built from the catalogue")
    t = Catalogue(os.path.join(PO, code + ".po"))
    language = code.split("_")[0]
    locale = "%s_%s.UTF-8" % (language, COUNTRIES.get(code, language.upper())) if "_" not in code else code + ".UTF-8"
    s = Session(program, ("--seed", "7"), locale, t("window", "マスめぐり"))
    try:
        lang = Language(code, s, t)
        lang.window_and_menus()
        lines, took = lang.played_game()
        lang.how_to_play()
        lang.quit_quietly()
        print("%s (LANG=%s): %d message lines heard, all the catalogue's; the game of four computer seats took %.1f s"
              % (code, locale, lines, took))
    except Failed:
        print(s.stderr())
        raise
    finally:
        s.close()


def main(program, code):
    if not os.path.exists(os.path.join(PO, code + ".po")):
        print("FAILED: no catalogue po/%s.po" % code)
        return 1
    status = in_own_session(SESSION_MARK, missing, __file__, program, code)
    if status is not None:
        return status
    return english_test.timed(lambda: run(program, code))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1])
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
