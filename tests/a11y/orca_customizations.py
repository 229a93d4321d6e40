# Loaded by Orca from the test's private preferences folder as its
# orca-customizations.py. It changes no setting: it only copies what Orca
# logs of its speech to the file "transcript" beside it, one utterance a line,
# each written as a JSON string (an utterance may hold line breaks).

import json
import logging
import os

_TRANSCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "transcript")
_PREFIX = "SPEECH OUTPUT: '"


class _Transcript(logging.Handler):
    def emit(self, record):
        line = record.getMessage()
        if not line.startswith(_PREFIX):
            return
        # "SPEECH OUTPUT: 'text'", or with the voice after it for keys
        end = len(line) - 1 if line.endswith("'") else line.find("' ", len(_PREFIX))
        text = line[len(_PREFIX):end]
        with open(_TRANSCRIPT, "a", encoding="utf-8") as out:
            out.write(json.dumps(text, ensure_ascii=False) + "\n")


logging.getLogger("speech").addHandler(_Transcript())
