#!/usr/bin/env bash
# Shows the IDE without a display: starts orvane under a virtual X display on a copy of the
# example solution, with a home of its own, waits for its main window and writes a PNG
# screenshot of each state into the folder given:
#   editing.png   the example solution open
# It builds nothing: build orvane first (cmake --build out --target orvane).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshot.sh FOLDER" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/out}
orvane="$build/bin/orvane"
if [ ! -x "$orvane" ]; then
  echo "screenshot.sh: $orvane is not built" >&2
  exit 1
fi
mkdir -p "$1"
shots=$(cd "$1" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/examples/." "$work/"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export ORVANE="$orvane" SHOTS="$shots"
unset QT_QPA_PLATFORM
cd "$work"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  "$ORVANE" Sum.hzp & ide=$!
  for i in $(seq 100); do
    xwininfo -root -tree | grep -qE "\"Orvane for MSP430( - [^\"]*)?\"" && break
    sleep 0.2
  done
  if ! xwininfo -root -tree | grep -qE "\"Orvane for MSP430( - [^\"]*)?\""; then
    echo "screenshot.sh: the main window did not appear" >&2
    kill $ide 2>/dev/null
    exit 1
  fi
  sleep 1
  import -window root "$SHOTS/editing.png"
  kill $ide
  wait $ide 2>/dev/null
  exit 0
'
echo "Screenshots in $shots: editing.png"
