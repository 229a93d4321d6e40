#!/bin/sh
# Runs a command on an X server of its own (Xvfb, on the first free display)
# and exits with the command's status.
#   on-xvfb.sh COMMAND [ARGUMENT...]
set -u
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ] && [ "$tries" -lt 200 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
if [ ! -s "$dir/display" ]; then
  echo "on-xvfb.sh: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit "$status"
