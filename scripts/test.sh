#!/usr/bin/env bash
# Installs what is missing, checks the format of the changed lines, configures, builds
# everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
cmake -S . -B out -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build out
# Every include against the target graph CMake just wrote (also a test, so ctest alone checks it).
python3 scripts/check-layering.py out/layering/targets.txt
# Every write through the one save path, every read of a file the product finds by itself
# through the one read path (also tests).
python3 scripts/check-one-save-path.py
python3 scripts/check-one-read-path.py
# Short, repeatable fuzz runs of every parser of outside files (clang and libFuzzer).
bash scripts/fuzz-smoke.sh
# Every independent checker is installed above, so a test that finds one missing fails. The
# tests run with HOME on an empty folder, which must stay empty, and must leave the build
# tree's installation folders as they were (ctest gives each test a home of its own besides).
ORV_REQUIRE_ORACLES=1 bash scripts/check-no-trace.sh out \
  ctest --test-dir out --output-on-failure -j"$(nproc)"
