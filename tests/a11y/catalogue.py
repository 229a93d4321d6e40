"""The texts of a gettext catalogue (po/*.po) as the accessibility tests
compare the window with them."""

import ast
import re


class Catalogue:
    """The texts a catalogue gives: each entry's forms by context and source;
    a fuzzy entry, which msgfmt leaves out, shows its source."""

    def __init__(self, path):
        self.forms = {}
        entry, key, fuzzy = {}, None, False
        with open(path, encoding="utf-8") as po:
            for line in list(po) + [""]:
                line = line.strip()
                field = re.match(r"(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?) (\".*\")$", line)
                if field:
                    key = field.group(1)
                    entry[key] = ast.literal_eval(field.group(2))
                elif line.startswith('"') and key:
                    entry[key] += ast.literal_eval(line)
                elif line.startswith("#,"):
                    fuzzy = "fuzzy" in line
                elif not line and "msgid" in entry:
                    forms = [entry[k] for k in sorted(entry) if k.startswith("msgstr")]
                    if entry["msgid"] and not fuzzy and all(forms):
                        self.forms[(entry.get("msgctxt"), entry["msgid"])] = forms
                    entry, key, fuzzy = {}, None, False

    def all_forms(self, context, source):
        return self.forms.get((context, source), [source])

    def __call__(self, context, source, **values):
        """The entry's first form, its placeholders filled from values."""
        text = self.all_forms(context, source)[0]
        for name, value in values.items():
            text = text.replace("{%s}" % name, str(value))
        return text

    def of(self, context):
        """Every form of every entry of a context."""
        return [form for (c, _), forms in self.forms.items() if c == context for form in forms]

    def by_context(self):
        """{context: [every form of its entries, ...]}."""
        return {context: self.of(context) for context in {c for c, _ in self.forms}}


def pattern(text, group=None):
    """A regular expression for the texts a translation gives, whatever fills
    its placeholders; the placeholder named group is captured."""
    return "".join(("(?P<%s>.+)" % group if part == "{%s}" % group else ".+") if re.fullmatch(r"\{\w+\}", part)
                   else re.escape(part) for part in re.split(r"(\{\w+\})", text))
