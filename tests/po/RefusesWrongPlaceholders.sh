#!/bin/sh
# Usage: RefusesWrongPlaceholders.sh CHECK TEMPLATE CATALOGUE FOLDER
# The catalogue check (CHECK) passes CATALOGUE as it is, and refuses each
# copy of it (written in FOLDER) with one fault a translator could make
# in its placeholders, telling that fault.
check=$1 template=$2 catalogue=$3 folder=$4
mkdir -p "$folder"
failed=0
expect() {  # expect WHAT SED-SCRIPT MESSAGE-PART
  copy="$folder/$(echo "$1" | tr ' ' '-').po"
  sed "$2" "$catalogue" > "$copy"
  if cmp -s "$copy" "$catalogue"; then
    echo "$1: the change did not apply to $catalogue: $2"
    failed=1
    return
  fi
  if output=$(sh "$check" "$template" "$copy" 2>&1); then
    echo "$1: the check passed a catalogue it should refuse"
    failed=1
  elif ! printf '%s\n' "$output" | grep -qF -- "$3"; then
    echo "$1: the check refused it without telling \"$3\":"
    printf '%s\n' "$output"
    failed=1
  fi
}
if ! output=$(sh "$check" "$template" "$catalogue" 2>&1); then
  echo "the check refuses $catalogue as it is:"
  printf '%s\n' "$output"
  failed=1
fi
expect "misspelled" 's/^msgstr "It is {name}.s turn."/msgstr "It is {nmae}'"'"'s turn."/' \
  "a format specification for argument 'name' doesn't exist in 'msgstr'"
expect "missing" 's/^msgstr "Square {square} vanished."/msgstr "Square vanished."/' \
  "a format specification for argument 'square' doesn't exist in 'msgstr'"
expect "added" 's/^msgstr "Everyone gathered on square {square}."/msgstr "{name} gathered on square {square}."/' \
  "a format specification for argument 'name' doesn't exist in 'msgid'"
expect "unclosed" 's/^msgstr "Square {square} vanished."/msgstr "Square {square vanished."/' \
  "is not a valid Python brace format string"
expect "missing in a plural form" 's/^msgstr\[1\] "Square: {position}  Rest: {rests}"/msgstr[1] "Square: {position}"/' \
  "a format specification for argument 'rests' doesn't exist in 'msgstr[1]'"
expect "unmarked" '/^#: engine\/BoardEvents.cpp$/{n;/^#, python-brace-format$/d;}' \
  "not marked python-brace-format"
expect "added to a text without any" 's/^msgstr "show this help and exit"/msgstr "show {name} help and exit"/' \
  "translations with placeholders their texts lack"
exit $failed
