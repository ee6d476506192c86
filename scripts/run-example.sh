#!/usr/bin/env bash
# The main job: builds the toolchain and the IDE. With a display it opens the example
# solution in the IDE; without one it builds the example with the toolchain, downloads the
# program to the simulator, runs it there, prints the result it left in RAM and says how to
# see the IDE.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${ORV_EXAMPLE_BUILD_DIR:-out}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target brunmar tamsel has ostrel orvane
bin=$(cd "$build" && pwd)/bin

# The example is built in a copy, so the source tree stays clean, and with a settings
# store of its own, so the user's global macros play no part.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/. "$work/"
export HOME="$work/home"
mkdir -p "$HOME"
cd "$work"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== Opening the example solution Sum.hzp in orvane"
  "$bin/orvane" Sum.hzp
  exit 0
fi

echo "== Building the example solution Sum.hzp (configuration Debug)"
"$bin/brunmar" -config Debug -echo Sum.hzp

address=$(awk '$3 == "total" { print "0x" $1; exit }' Debug/Sum.map)
if [ -z "$address" ]; then
  echo "The map file names no symbol total." >&2
  exit 1
fi

echo "== Loading Debug/Sum.hzx onto the simulator with tamsel"
"$bin/tamsel" -target sim -quiet Debug/Sum.hzx
echo "Downloaded, verified and started."

echo "== Running the program and reading its result (total is at $address)"
"$bin/tamsel" -quiet -script run-sum.js Debug/Sum.hzx "$address"

echo
echo "No display here, so the IDE was not opened. To see it, take screenshots of it running"
echo "under a virtual display: bash scripts/screenshot.sh FOLDER"
