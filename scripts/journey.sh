#!/usr/bin/env bash
# A new user's first debug session, through the real orvane program under a virtual X
# display, with a home of its own: the example opened from the command line, F7, the
# simulator selected in the Targets window and connected with Ctrl+T C, F5 (the processor
# question answered Yes) stopping at main, F10 and F11, the Call Stack window, Shift+F5, the
# Targets window with the simulator selected and the Properties window. Keys go to the window
# as a keyboard's do (xdotool), under a window manager (openbox) when one is installed; the
# state is read from the window title and the files on disk. The program's standard error
# must hold no warning of a wire made by name that Qt could not make.
#   scripts/journey.sh BUILD_DIR [SCREENSHOT_FOLDER]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: scripts/journey.sh BUILD_DIR [SCREENSHOT_FOLDER]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
orvane="$build/bin/orvane"
for tool in xvfb-run xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "journey.sh: $tool is not installed" >&2
    exit 1
  fi
done
if [ ! -x "$orvane" ]; then
  echo "journey.sh: $orvane is not built" >&2
  exit 1
fi
shots=""
if [ $# -ge 2 ]; then
  mkdir -p "$2"
  shots=$(cd "$2" && pwd)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/Sum.hzp" "$root/examples/sum.s" "$work/"
# The program runs from an installation of the build tree of its own, so that what it writes
# beside its files (the help cache) stays out of the build tree: the programs are hard links
# where the file system allows them, the rest copies.
mkdir -p "$work/install/bin"
for file in "$build"/bin/*; do
  if [ -f "$file" ] && [ -x "$file" ]; then
    ln "$file" "$work/install/bin/" 2>/dev/null || cp "$file" "$work/install/bin/"
  else
    cp -r "$file" "$work/install/bin/"
  fi
done
for part in targets html include lib; do
  if [ -d "$build/$part" ]; then
    cp -r "$build/$part" "$work/install/"
  fi
done
orvane="$work/install/bin/orvane"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
export XDG_STATE_HOME="$work/home/.local/state"
export ORVANE="$orvane" SHOTS="$shots" WORK="$work"
unset QT_QPA_PLATFORM
cd "$work"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 & wm=$!
  fi
  fail() {
    echo "journey.sh: $*" >&2
    [ -n "${wid:-}" ] && echo "journey.sh: the title reads: $(xdotool getwindowname "$wid")" >&2
    kill $ide 2>/dev/null
    [ -n "${wm:-}" ] && kill $wm 2>/dev/null
    exit 1
  }
  # Waits up to 20 s for the main window title to match the pattern.
  title_matches() {
    for i in $(seq 100); do
      xdotool getwindowname "$wid" 2>/dev/null | grep -qE "$1" && return 0
      sleep 0.2
    done
    return 1
  }
  keys() {
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key --delay 80 "$@"
    sleep 0.3
  }
  shot() {
    [ -n "$SHOTS" ] && import -window root "$SHOTS/$1"
    return 0
  }

  "$ORVANE" Sum.hzp 2>"$WORK/stderr.txt" & ide=$!
  wid=""
  for i in $(seq 150); do
    wid=$(xdotool search --onlyvisible --name "^Orvane for MSP430" 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "the main window did not appear"
  sleep 1
  shot journey-open.png

  # F7 builds the active project.
  keys F7
  for i in $(seq 150); do
    [ -s "$WORK/Debug/Sum.hzx" ] && break
    sleep 0.2
  done
  [ -s "$WORK/Debug/Sum.hzx" ] || fail "F7 built no Debug/Sum.hzx"
  title_matches "^Orvane for MSP430( - .*)?$" || fail "the build did not end"

  # The Targets window lists the simulator first: select it and connect it.
  keys ctrl+alt+t
  keys End Home
  keys ctrl+t c
  sleep 0.5
  shot journey-connected.png

  # F5 starts debugging; the processor question is answered Yes.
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
  shot journey-stopped.png

  # F10 and F11 step; each step ends stopped again.
  keys F10
  title_matches "\[break\]" || fail "F10 did not stop again"
  keys F11
  title_matches "\[break\]" || fail "F11 did not stop again"

  # The Call Stack window lists the frames of the stopped program.
  keys ctrl+alt+s
  sleep 0.5
  shot journey-call-stack.png

  # Shift+F5 ends the session: the title loses its state.
  keys shift+F5
  title_matches "^Orvane for MSP430( - [^[]*)?$" || fail "Shift+F5 did not end the session"
  shot journey-stopped-debugging.png

  # The Targets window with the simulator selected, and its properties in the Properties
  # window.
  keys ctrl+alt+t
  keys End Home
  keys ctrl+alt+w
  sleep 0.5
  shot journey-target-properties.png
  kill $ide
  wait $ide 2>/dev/null
  [ -n "${wm:-}" ] && kill $wm 2>/dev/null
  exit 0
'
# Qt says so on standard error when a connection or invocation by name finds no slot, signal
# or method: that wire does nothing.
# The lines in which Qt names the ends of a refused connection follow the line that refuses it.
known='QObject::connect:  \('
if grep -E "No such (slot|signal|method)|QObject::connect|has no (slot|signal) " "$work/stderr.txt" \
    | grep -vE "$known" >&2; then
  echo "journey.sh: the program reported a dead wire (above)" >&2
  exit 1
fi
echo "journey.sh: the example was built, debugged, stepped and stopped in orvane"
