#!/usr/bin/env python3
"""The game as its Debian package installs it, run from the package and not
from the build tree.

    installed_test.py SOURCE_DIR PACKAGE_BUILD_DIR BUILD_PROGRAM

builds preset package (release, prefix /usr, no tests) in PACKAGE_BUILD_DIR,
once and then only what changed, makes the .deb with cpack, unpacks it with
dpkg-deb -x into a temporary root and checks:
  - the package holds the program, its audio module under the lib folder,
    the catalogues under usr/share/locale, the desktop entry, metainfo,
    icons and manual page; the entry and the metainfo pass their validators
    (desktop-file-utils, appstream);
  - neither the program nor its module carries the path of the source or
    build tree, or an absolute path of a folder the package installs;
  - --help under LANG=en_US.UTF-8 alone is English, under ja_JP.UTF-8 and
    C.UTF-8 the game's own texts, each as the build tree's program prints it,
    with nothing on standard error;
  - on an X desktop and accessibility bus of the test's own, the window's
    title and menus in English and in the game's own texts, read as a screen
    reader reads them; and after the first sound of a game, the audio module
    mapped from the unpacked root's library folder.
Exits 77 (skipped) after the other checks when a tool of the desktop part is
missing (those of tests/a11y/screen_reader_test.py).

Usage: installed_test.py SOURCE_DIR PACKAGE_BUILD_DIR BUILD_PROGRAM
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "a11y"))
from desktop_test import check, checks  # noqa: E402
from helpers import SKIP, in_own_session  # noqa: E402
from screen_reader_test import Failed, Session, equal, missing  # noqa: E402
import english_test  # noqa: E402
import xdesktop  # noqa: E402

SESSION_MARK = "MASU_INSTALLED_OWN_SESSION"
APP_ID = "io.github.masumeguri.Masumeguri"
JAPANESE_TEXT = english_test.JAPANESE_TEXT
JAPANESE_MENUS = ["ゲーム(G)", "オプション(O)", "ネット対戦(N)", "ヘルプ(H)"]
SOUND_SECONDS = 120

def run(command, **options):
    done = subprocess.run(command, capture_output=True, text=True, **options)
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s%s" % (" ".join(command), done.returncode, done.stdout, done.stderr))
    return done.stdout


def build_package(source, build, out):
    """The .deb of preset package, built in build and made in out."""
    if not os.path.exists(os.path.join(build, "build.ninja")):
        run(["cmake", "--preset", "package", "-S", source, "-B", build], cwd=source)
    run(["cmake", "--build", build])
    run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", out])
    debs = glob.glob(os.path.join(out, "*.deb"))
    if len(debs) != 1:
        raise RuntimeError("cpack made %r" % debs)
    return debs[0]


def contents(root):
    program = os.path.join(root, "usr/bin/masumeguri")
    modules = glob.glob(os.path.join(root, "usr/lib/**/masumeguri/masu_audio.so"), recursive=True)
    check(len(modules) == 1, "the package holds one audio module under usr/lib: %r"
          % [os.path.relpath(m, root) for m in modules])
    expected = ["usr/bin/masumeguri", "usr/share/locale/en/LC_MESSAGES/masumeguri.mo",
                "usr/share/applications/%s.desktop" % APP_ID, "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
                "usr/share/man/man6/masumeguri.6", "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID]
    expected += ["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, APP_ID) for n in (16, 22, 24, 32, 48, 64, 128, 256)]
    gone = [path for path in expected if not os.path.isfile(os.path.join(root, path))]
    check(not gone, "the package holds the program, catalogue, desktop entry, metainfo, man page and icons"
          + (" (missing: %s)" % ", ".join(gone) if gone else ""))
    entry = os.path.join(root, "usr/share/applications/%s.desktop" % APP_ID)
    if os.path.isfile(entry):
        text = open(entry, encoding="utf-8").read()
        check(re.search(r"^Exec=masumeguri\b", text, re.M) and re.search(r"^Icon=%s$" % re.escape(APP_ID), text, re.M),
              "the desktop entry starts the packaged program and names the packaged icon")
        if shutil.which("desktop-file-validate"):
            said = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            check(said.returncode == 0 and not said.stdout.strip(),
                  "desktop-file-validate passes the packaged entry %s" % said.stdout.strip())
    metainfo = os.path.join(root, "usr/share/metainfo/%s.metainfo.xml" % APP_ID)
    if os.path.isfile(metainfo) and shutil.which("appstreamcli"):
        said = subprocess.run(["appstreamcli", "validate", "--no-net", "--explain", metainfo],
                              capture_output=True, text=True)
        check(said.returncode == 0, "appstreamcli validates the packaged metainfo %s" % said.stdout.strip()[-300:])
    return program, modules[0] if len(modules) == 1 else None


def no_compiled_in_paths(root, program, module, source, build):
    """Neither file names a folder of this machine or of the install."""
    folders = {os.path.realpath(source), os.path.realpath(build), "/usr/share/locale", "/usr/local/share/locale"}
    folders.add(os.path.dirname(module)[len(root):])  # the module's folder as installed, /usr/lib/...
    for path in (program, module):
        with open(path, "rb") as binary:
            data = binary.read()
        # As C strings and as Qt's literals (UTF-16), each starting a string
        # of its own: a folder named like the game may end a relative path
        # (../lib/masumeguri) where the checkout is /masumeguri.
        def compiled_in(folder):
            for text, nul in ((folder.encode(), b"\0"), (folder.encode("utf-16-le"), b"\0\0")):
                if re.search(b"(?:^|" + re.escape(nul) + b")" + re.escape(text) + b"(?:/|" + re.escape(nul) + b")",
                             data):
                    return True
            return False
        found = sorted(f for f in folders if compiled_in(f))
        check(not found, "%s names no folder of the build or install: %r" % (os.path.relpath(path, root), found))


def bare_env(locale):
    """As a desktop session starts programs: LANG alone."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LC_ALL", "LC_MESSAGES", "LANGUAGE", "MASU_LOCALEDIR") and not k.startswith("LC_")}
    env["LANG"] = locale
    return env


def help_texts(program, build_program):
    for locale, english in (("en_US.UTF-8", True), ("ja_JP.UTF-8", False), ("C.UTF-8", False)):
        installed = subprocess.run([program, "--help"], capture_output=True, text=True, env=bare_env(locale), cwd="/")
        built = subprocess.run([build_program, "--help"], capture_output=True, text=True, env=bare_env(locale))
        lines = installed.stdout.splitlines()
        shows = "English" if english else "the game's own texts"
        ok = (installed.returncode == 0 and installed.stderr == "" and installed.stdout == built.stdout and
              len(lines) > 2 and bool(JAPANESE_TEXT.search(installed.stdout)) != english)
        check(ok, "--help under LANG=%s shows %s: %r%s" % (locale, shows, lines[1:2],
                                                           " standard error %r" % installed.stderr
                                                           if installed.stderr else ""))


def menu_titles(s):
    menu = next(c for c in s.children(s.frame) if c.get_role_name() == "menu bar")
    return menu, [m.get_name() for m in s.children(menu)]


def sound_module_mapped(pid):
    """The files named masu_audio.so mapped into the process."""
    with open("/proc/%d/maps" % pid) as maps:
        return sorted({line.split(None, 5)[5].strip() for line in maps
                       if len(line.split(None, 5)) == 6 and line.rstrip().endswith("/masu_audio.so")})


def english_window(program, module):
    s = Session(program, ("--seed", "7"), "en_US.UTF-8", xdesktop.ENGLISH.title)
    try:
        menu = menu_titles(s)[0]
        equal("\n".join(s.dump(menu)), english_test.MENU_BAR, "the English menu bar")
        check(True, "under LANG=en_US.UTF-8 the window is titled %s and its menus are English"
              % xdesktop.ENGLISH.title)
        # Four computer seats at the fast speed: a sound comes soon.
        english_test.setup_dialog(s)
        s.focus_window()
        s.keys(*xdesktop.ENGLISH.fast_speed_keys)
        mapped = s.wait(lambda: sound_module_mapped(s.game.pid), SOUND_SECONDS, "the audio module to be loaded")
        check(mapped == [os.path.realpath(module)], "after the first sound the program maps the packaged module: %r"
              % mapped)
        noise = [line for line in s.stderr().splitlines() if line and "no audio output" not in line]
        check(not noise, "the program printed nothing but the note on sound%s" % (": %r" % noise if noise else ""))
    finally:
        s.close()


def own_texts_window(program, locale):
    s = Session(program, ("--seed", "7"), locale, xdesktop.JAPANESE.title)
    try:
        titles = menu_titles(s)[1]
        check(titles == JAPANESE_MENUS, "under LANG=%s the window is titled %s, its menus %r"
              % (locale, xdesktop.JAPANESE.title, titles))
        english_test.quit_quietly(s, xdesktop.JAPANESE.quit_keys)
    finally:
        s.close()


def desktop_part(root):
    program = os.path.join(root, "usr/bin/masumeguri")
    module = glob.glob(os.path.join(root, "usr/lib/**/masumeguri/masu_audio.so"), recursive=True)[0]
    try:
        english_window(program, module)
        own_texts_window(program, "ja_JP.UTF-8")
        own_texts_window(program, "C.UTF-8")
    except (Failed, TimeoutError) as failure:
        check(False, str(failure))
    return 1 if checks.count(False) else 0


def main():
    if len(sys.argv) == 3 and os.environ.get(SESSION_MARK) == "1":  # in the session: ROOT
        return desktop_part(sys.argv[2])
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1])
        return 2
    source, build, build_program = sys.argv[1:]
    began = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="masu-installed-") as work:
        deb = build_package(source, build, os.path.join(work, "deb"))
        print("     %s made in %.1f s" % (os.path.basename(deb), time.monotonic() - began))
        root = os.path.join(work, "root")
        run(["dpkg-deb", "-x", deb, root])
        program, module = contents(root)
        if module:
            no_compiled_in_paths(root, program, module, source, build)
        help_texts(program, build_program)
        status = in_own_session(SESSION_MARK, missing, __file__, "--desktop", root)
    failed = checks.count(False)
    print("%d checks, %d failed, in %.1f s" % (len(checks), failed, time.monotonic() - began))
    if failed or status not in (0, SKIP):
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
