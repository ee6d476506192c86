#!/usr/bin/env bash
# Installs what is missing, configures, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B out -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build out
# Short, repeatable fuzz runs of every parser of outside files (clang and libFuzzer).
bash scripts/fuzz-smoke.sh
ctest --test-dir out --output-on-failure -j"$(nproc)"
