#!/usr/bin/env bash
# The main job: builds the toolchain, builds the example solution with it and runs the
# program on the simulator, printing what each step does.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B out -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build out
bin=out/bin
if [ ! -x "$bin/brunmar" ] || [ ! -x "$bin/tamsel" ]; then
  echo "The toolchain is not complete yet: brunmar and tamsel are still to come."
  exit 0
fi
"$bin/brunmar" -config Debug examples/blinky/blinky.hzp
"$bin/tamsel" -target Simulator -solution examples/blinky/blinky.hzp -config Debug -download -verify -run
