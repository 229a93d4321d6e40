"""What the tests that run the real program share, whatever its display:
the programs they start, which end with them, and the accessibility bus
they read it on."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def program_argument(doc):
    """The program's path, the one argument of a test script; otherwise the
    script's usage line, the last line of its doc, and exit status 2."""
    if len(sys.argv) != 2:
        print(doc.strip().splitlines()[-1])
        sys.exit(2)
    return sys.argv[1]


def _die_with_parent():
    # Everything started here ends with the script, also when it is killed.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Children:
    """Programs started in an environment of ours (env) and a folder of
    ours (home); every one is ended by close(), and by the kernel if this
    script dies first."""

    def __init__(self, prefix):
        self.processes = []
        self.home = tempfile.mkdtemp(prefix=prefix)  # mode 0700
        self.env = dict(os.environ)

    def without_exit_leak_check(self):
        """On the sanitizer build, the display platform and the threads Qt
        starts for it (D-Bus, accessibility, libwayland and the modules it
        loads) keep allocations to the end, some of them in modules already
        unloaded, so LeakSanitizer cannot tell them from the game's. The game's
        own leaks are checked by every offscreen test of that build."""
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] += ":detect_leaks=0"

    def _start(self, command, env=None, **options):
        # Output goes to a file: a pipe nobody reads would stop the program.
        log = tempfile.NamedTemporaryFile(prefix="masu-log-", delete=False)
        process = subprocess.Popen(command, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT,
                                   preexec_fn=_die_with_parent, **options)
        log.close()
        process.log_path = log.name
        self.processes.append(process)
        return process

    def start(self, command, extra_env=None):
        """Starts a program; output() tells what it printed."""
        return self._start(command, env=dict(self.env, **(extra_env or {})))

    @staticmethod
    def output(process):
        with open(process.log_path, errors="replace") as log:
            return log.read()

    @staticmethod
    def _stop(process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        os.unlink(process.log_path)

    def end(self, process):
        """Ends one program started here before the others."""
        self._stop(process)
        self.processes.remove(process)

    def close(self):
        for process in reversed(self.processes):
            self._stop(process)
        self.processes = []
        shutil.rmtree(self.home, ignore_errors=True)

    @staticmethod
    def wait_for(condition, seconds, what):
        end = time.monotonic() + seconds
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > end:
                raise TimeoutError("gave up after %g s waiting for %s" % (seconds, what))
            time.sleep(0.1)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def accessibility_missing():
    """The Debian packages missing to read a program on the accessibility
    bus: a session bus, the bus itself and the AT-SPI bindings."""
    gone = [] if shutil.which("dbus-run-session") else ["dbus-daemon"]
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        gone.append("at-spi2-core")
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        gone.append("python3-gi gir1.2-atspi-2.0")
    return gone


def in_own_session(mark, missing, script, *args):
    """The exit status of script run again with args inside a D-Bus session
    of its own (dbus-run-session), or SKIP when missing() names packages
    that are not installed; None in that run itself, which marks its
    environment with mark."""
    if os.environ.get(mark) == "1":
        return None
    gone = missing()
    if gone:
        print("SKIP: not installed: " + ", ".join(sorted(set(gone))))
        return SKIP
    # A home and runtime folder of the session's own: the services the bus
    # starts keep their files there (the accessibility bus its socket, dconf
    # its settings), and two sessions sharing a socket path would take each
    # other's bus away.
    with tempfile.TemporaryDirectory(prefix="masu-session-") as home:
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home + "/.config",
                   XDG_CACHE_HOME=home + "/.cache", XDG_DATA_HOME=home + "/.local/share", **{mark: "1"})
        return subprocess.run(["dbus-run-session", "--", sys.executable, script] + list(args), env=env).returncode


class Checks:
    """The outcomes of a test script's checks, each printed as it is made."""

    def __init__(self):
        self.outcomes = []

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        self.outcomes.append(bool(ok))
        return ok

    def failed(self):
        return self.outcomes.count(False)
