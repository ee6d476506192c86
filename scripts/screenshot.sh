#!/usr/bin/env bash
# Shows the IDE without a display: starts orvane under a virtual X display on a copy of the
# example solution, with a home of its own, waits for its main window and writes a PNG
# screenshot of each state into the folder given:
#   editing.png     the example solution open, its sum.s in an editor
#   built.png       after F7 built it
#   debugging.png   stopped in the example on the simulator, with the Registers, Memory (at
#                   the example's result) and Call Stack windows open
# Each state is reached by the keys a user presses (xdotool). It builds nothing: build
# orvane and the toolchain first (cmake --build out --target orvane has ostrel).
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
export XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
export XDG_STATE_HOME="$work/home/.local/state"
export ORVANE="$orvane" SHOTS="$shots"
unset QT_QPA_PLATFORM
cd "$work"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  fail() {
    echo "screenshot.sh: $*" >&2
    import -window root "$SHOTS/failed.png"
    kill $ide 2>/dev/null
    exit 1
  }
  title_matches() {
    for i in $(seq 100); do
      xdotool getwindowname "$wid" 2>/dev/null | grep -qE "$1" && return 0
      sleep 0.2
    done
    return 1
  }
  keys() {
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key --delay 60 "$@"
    sleep 0.4
  }

  "$ORVANE" Sum.hzp & ide=$!
  wid=""
  for i in $(seq 150); do
    wid=$(xdotool search --onlyvisible --name "^Orvane for MSP430" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "the main window did not appear"
  # A screen-sized window, so that every docked window has room.
  xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 1000 2>/dev/null || true
  sleep 1

  # The project explorer'"'"'s third row, the example'"'"'s source, opened with Return.
  keys ctrl+alt+p
  keys Home Down Down Return
  title_matches "sum\.s" || fail "sum.s did not open in an editor"
  import -window root "$SHOTS/editing.png"

  keys F7
  for i in $(seq 150); do
    [ -s Debug/Sum.hzx ] && break
    sleep 0.2
  done
  [ -s Debug/Sum.hzx ] || fail "F7 built no Debug/Sum.hzx"
  sleep 1
  import -window root "$SHOTS/built.png"

  # The simulator selected in the Targets window and connected; F5 stops at main.
  keys ctrl+alt+t
  keys End Home
  keys ctrl+t c
  keys F5
  for i in $(seq 50); do
    box=$(xdotool search --onlyvisible --name "^Orvane$" 2>/dev/null | head -1 || true)
    [ -n "$box" ] && break
    xdotool getwindowname "$wid" | grep -q "\[break\]" && break
    sleep 0.2
  done
  if [ -n "${box:-}" ]; then
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key y
  fi
  title_matches "\[break\]" || fail "F5 did not stop the example"
  # A breakpoint on the final loop (line 14), F9 in the editor; F5 runs on to it, with the
  # total stored.
  keys ctrl+alt+p
  keys Home Down Down Return
  title_matches "sum\\.s" || fail "the editor did not take the focus"
  keys ctrl+Home
  for i in $(seq 13); do xdotool key Down; done
  keys F9
  keys F5
  sleep 1
  title_matches "\[break\]" || fail "F5 did not stop at the breakpoint"
  # The result'"'"'s row in the Globals window, its memory located (Ctrl+T Y) in a memory
  # window; then the Call Stack and, in front of it, the Registers.
  keys ctrl+alt+g
  keys Home
  keys ctrl+t y
  keys ctrl+alt+s
  keys ctrl+t r 1
  keys Home Right
  sleep 1
  import -window root "$SHOTS/debugging.png"
  kill $ide
  wait $ide 2>/dev/null
  exit 0
'
echo "Screenshots in $shots: editing.png built.png debugging.png"
