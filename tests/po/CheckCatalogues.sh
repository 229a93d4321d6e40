#!/bin/sh
# Usage: CheckCatalogues.sh TEMPLATE CATALOGUE...
# Every catalogue must build (msgfmt --check), hold no message the template
# lacks, and use in each translation exactly the placeholders ({name} ...)
# of its source text. Prints one line per fault; fails when there is any.
template=$1
shift
failed=0
for po in "$@"; do
  msgfmt --check -o /dev/null "$po" || failed=1
  # Each message of the catalogue must be one of the template's.
  msgcmp --use-untranslated "$template" "$po" 2>/dev/null || {
    echo "$po: messages the template lacks (remove them, or refresh the catalogue with the update-pot target):"
    msgcomm --unique "$po" "$template" | msgattrib --no-obsolete | grep -E '^msg(ctxt|id)' | grep -v '^msgid ""$'
    failed=1
  }
  # msgexec runs the check once for each message: the source in
  # MSGEXEC_MSGID, the translation on standard input.
  msgexec -i "$po" sh -c '
    [ -n "$MSGEXEC_MSGID" ] || exit 0
    translation=$(cat)
    [ -n "$translation" ] || exit 0
    names() { printf "%s" "$1" | grep -o "{[A-Za-z_][A-Za-z0-9_]*}" | sort -u | tr "\n" " "; }
    [ "$(names "$MSGEXEC_MSGID")" = "$(names "$translation")" ] && exit 0
    echo "$0: \"$MSGEXEC_MSGID\" has the placeholders [$(names "$MSGEXEC_MSGID")], its translation [$(names "$translation")]"
    exit 1' "$po" || failed=1
done
exit $failed
