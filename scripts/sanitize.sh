#!/usr/bin/env bash
# Builds the IDE, the installer, the source-control clients and the documentation tools
# with the address and undefined-behaviour sanitizers, in a build folder of their own
# (out-sanitize/), and runs their tests there. Any sanitizer report fails the run: the
# undefined-behaviour checks stop the program, and every report goes to the test's output.
# ORV_JOBS sets the build's and the tests' parallel jobs (4 by default); ORV_SANITIZE_LABELS
# (a regular expression over the test labels) narrows the run to some of those folders.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${ORV_JOBS:-4}"
labels="${ORV_SANITIZE_LABELS:-^(ide|code_editor|binary_editor|memory_map_editor|languages|installer|sourcecontrol|doctools)\$}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache \
  cmake -S . -B out-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# The test programs of those folders, and through their dependencies the programs they run.
mapfile -t programs < <(sed -n 's/^orv_tests(\([a-z_]*\) LABEL \([a-z_]*\).*/\1 \2/p' \
  $(find ide installer doctools -name CMakeLists.txt) | awk -v l="$labels" '$2 ~ l { print $1 }')
cmake --build out-sanitize -j"$jobs" --target "${programs[@]}"
# Qt and the system libraries are not instrumented: leaks they keep for the life of the
# process are theirs.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir out-sanitize -j"$jobs" -L "$labels" --output-on-failure --timeout 600 \
  >out-sanitize/tests.log 2>&1 || status=$?
tail -40 out-sanitize/tests.log
if grep -E -n "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" out-sanitize/tests.log; then
  echo "sanitize: reports found (see out-sanitize/tests.log)"
  status=1
fi
exit $status
