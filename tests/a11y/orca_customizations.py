# Loaded by Orca from the test's private preferences folder as its
# orca-customizations.py. It changes no setting: it only copies what Orca
# logs of its speech to the file "transcript" beside it, one utterance a line,
# each written as a JSON string (an utterance may hold line breaks), and
# to the file "timeline" when each notification of the game reached Orca and
# when Orca spoke each utterance, and when the speech server began and ended
# saying it aloud, one JSON object a line: {"shown": text, "t": seconds},
# {"said": text, ...}, {"begin": text, ...}, {"end": text, ...} or
# {"cancel": text, ...} (seconds in Unix time), and when each of its words
# began, {"mark": text, "at": "BEGIN:END", ...}, by the word's place in the
# text as Orca marks it.

import json
import logging
import os
import re
import threading
import time

from orca import debug
from orca import speechdispatcherfactory
from speechd.client import CallbackType

_HERE = os.path.dirname(os.path.abspath(__file__))
_TRANSCRIPT = os.path.join(_HERE, "transcript")
_TIMELINE = os.path.join(_HERE, "timeline")
_PREFIX = "SPEECH OUTPUT: '"
# How Orca's event manager logs a notification that shows, as it receives it.
_SHOWN = re.compile(r"EVENT MANAGER: object:state-changed:showing for \[notification \| (.*)\] in \[application "
                    r"\| [^]]*\] \(1,", re.S)


_WRITING = threading.Lock()  # the speech server's events come on a thread of their own


def _add(path, value):
    with _WRITING, open(path, "a", encoding="utf-8") as out:
        out.write(json.dumps(value, ensure_ascii=False) + "\n")


class _Transcript(logging.Handler):
    def emit(self, record):
        line = record.getMessage()
        if not line.startswith(_PREFIX):
            return
        # "SPEECH OUTPUT: 'text'", or with the voice after it for keys
        end = len(line) - 1 if line.endswith("'") else line.find("' ", len(_PREFIX))
        text = line[len(_PREFIX):end]
        _add(_TRANSCRIPT, text)
        _add(_TIMELINE, {"said": text, "t": record.created})


_println = debug.println


def _println_and_note(level, text="", timestamp=False):
    shown = _SHOWN.match(text) if isinstance(text, str) else None
    if shown:
        _add(_TIMELINE, {"shown": shown.group(1), "t": time.time()})
    _println(level, text, timestamp)


_EVENTS = {CallbackType.BEGIN: "begin", CallbackType.END: "end", CallbackType.CANCEL: "cancel",
           CallbackType.INDEX_MARK: "mark"}
_speak = speechdispatcherfactory.SpeechServer._speak


def _speak_and_follow(self, text, acss, **kwargs):
    # Orca asks for the speech server's events only while it reads a whole
    # text aloud; otherwise the test asks for when each utterance is heard.
    if "callback" not in kwargs and isinstance(text, str):
        def heard(kind, index_mark=None):
            entry = {_EVENTS[kind]: text, "t": time.time()}
            if index_mark is not None:
                entry["at"] = index_mark
            _add(_TIMELINE, entry)
        kwargs = dict(kwargs, callback=heard, event_types=list(_EVENTS))
    return _speak(self, text, acss, **kwargs)


logging.getLogger("speech").addHandler(_Transcript())
debug.println = _println_and_note
speechdispatcherfactory.SpeechServer._speak = _speak_and_follow
