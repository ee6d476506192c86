#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer (libraries instrumented too) and runs
# each for a fixed number of inputs from its seed corpus, with a fixed seed so that a run
# can be repeated. Any crash, leak, time-out or sanitizer report fails the run; the input
# that caused it is left in out-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${FUZZ_RUNS:-20000}"
# A leak inside a system library is not one of ours; everything else still fails the run.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake -S . -B out-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORV_FUZZ=ON -DORV_BENCH=OFF >/dev/null
cmake --build out-fuzz --target fuzz_all
rm -rf out-fuzz/findings out-fuzz/work && mkdir -p out-fuzz/findings out-fuzz/work
status=0
# At most one fuzzer per core: run side by side with more, slow inputs pass the time-out
# on a busy machine although they are quick alone.
jobs_max="${FUZZ_JOBS:-$(nproc)}"
names=()
while IFS='=' read -r name corpus; do
  [ -n "$name" ] || continue
  work="out-fuzz/work/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 0.2; done
  (
    status_file="out-fuzz/work/$name.status"
    if "out-fuzz/fuzz/$name" -runs="$runs" -seed=1 -max_total_time=120 -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix="out-fuzz/findings/$name-" "$work" >"out-fuzz/work/$name.log" 2>&1; then
      echo 0 >"$status_file"
    else
      echo 1 >"$status_file"
    fi
  ) &
  names+=("$name")
done < out-fuzz/fuzz/corpora.txt
wait
passed=0
failed=0
for name in "${names[@]}"; do
  if [ "$(cat "out-fuzz/work/$name.status" 2>/dev/null)" = 0 ]; then
    echo "fuzz $name: ok"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED (see out-fuzz/work/$name.log)"
    tail -30 "out-fuzz/work/$name.log"
    failed=$((failed + 1))
    status=1
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
