#!/usr/bin/env bash
# Fails when a changed line of C or C++ source is not formatted as .clang-format says
# (clang-format 14); test fixtures are left out. Changed means: against ORV_FORMAT_BASE when
# set, otherwise against the parent of HEAD (for a merge commit, its first parent), so that
# a fresh clone checks its last commit and a working tree also its uncommitted changes.
# Without git history there is nothing to check.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git work tree; nothing to check"
  exit 0
fi
base="${ORV_FORMAT_BASE:-}"
if [ -z "$base" ]; then
  if ! git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; then
    echo "check-format: HEAD has no parent; nothing to check"
    exit 0
  fi
  base=HEAD~1
fi
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check-format: base $base is not a commit" >&2
  exit 1
fi

binary=clang-format-14
command -v "$binary" >/dev/null || binary=clang-format

# Test fixtures (tests/data) are inputs, kept as they are. git clang-format exits with 0
# whether or not it finds a difference; its diff tells.
if ! output=$(git clang-format --binary "$binary" --extensions c,h,cpp --diff "$base" \
  -- ':(exclude,glob)**/tests/data/**' 2>&1); then
  echo "$output" >&2
  echo "check-format: git clang-format failed" >&2
  exit 1
fi
if grep -q '^diff --git' <<<"$output"; then
  echo "$output"
  echo "check-format: lines changed since $base are not formatted as clang-format formats" \
    "them (the diff above); git clang-format $base formats them" >&2
  exit 1
fi
echo "check-format: lines changed since $base are formatted"
