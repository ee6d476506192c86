#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer (libraries instrumented too) and runs
# each for a fixed number of inputs from its seed corpus, with a fixed seed so that a run
# can be repeated. Any crash, leak, time-out or sanitizer report fails the run; the input
# that caused it is left in out-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${FUZZ_RUNS:-20000}"
cmake -S . -B out-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORV_FUZZ=ON -DORV_BENCH=OFF >/dev/null
cmake --build out-fuzz --target fuzz_all
rm -rf out-fuzz/findings out-fuzz/work && mkdir -p out-fuzz/findings out-fuzz/work
status=0
pids=()
names=()
while IFS='=' read -r name corpus; do
  [ -n "$name" ] || continue
  work="out-fuzz/work/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  "out-fuzz/fuzz/$name" -runs="$runs" -seed=1 -max_total_time=120 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="out-fuzz/findings/$name-" "$work" >"out-fuzz/work/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done < out-fuzz/fuzz/corpora.txt
passed=0
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok"
    passed=$((passed + 1))
  else
    echo "fuzz ${names[$i]}: FAILED (see out-fuzz/work/${names[$i]}.log)"
    tail -30 "out-fuzz/work/${names[$i]}.log"
    failed=$((failed + 1))
    status=1
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
