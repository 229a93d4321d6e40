#!/bin/sh
# Usage: CheckCatalogues.sh TEMPLATE CATALOGUE...
# Every catalogue must build with gettext's checks (msgfmt --check, which
# also holds each translation of a text marked python-brace-format to that
# text's {placeholders}), mark every text with placeholders as the template
# does, hold no message the template lacks, and give no text without
# placeholders a translation that has one (msgfmt looks only at marked
# texts). Prints one line per fault; fails when there is any.
template=$1
shift
marker=$(dirname "$template")/BraceFormat.awk
placeholder='\{[A-Za-z_][A-Za-z0-9_]*\}'
failed=0
for po in "$@"; do
  msgfmt --check -o /dev/null "$po" || failed=1
  # A text the catalogue does not mark is one msgfmt does not check.
  awk -f "$marker" "$po" | cmp -s - "$po" || {
    awk -f "$marker" "$po" | diff "$po" - | awk -F '[ac]' -v po="$po" '/^[0-9]/ {
      print po ":" $1 + 1 ": a text with placeholders not marked python-brace-format" \
            " (refresh the catalogue with the update-pot target)" }'
    failed=1
  }
  # Each message of the catalogue must be one of the template's.
  msgcmp --use-untranslated "$template" "$po" 2>/dev/null || {
    echo "$po: messages the template lacks (remove them, or refresh the catalogue with the update-pot target):"
    msgcomm --unique "$po" "$template" | msgattrib --no-obsolete | grep -E '^msg(ctxt|id)' | grep -v '^msgid ""$'
    failed=1
  }
  added=$(msggrep --invert-match --msgid -E -e "$placeholder" "$po" | msggrep --msgstr -E -e "$placeholder" |
          msgattrib --no-obsolete | grep -E '^msg(ctxt|id|str)' | grep -v '^msg\(id\|str\) ""$')
  [ -z "$added" ] || {
    echo "$po: translations with placeholders their texts lack:"
    echo "$added"
    failed=1
  }
done
exit $failed
