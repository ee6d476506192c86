#!/usr/bin/env bash
# Runs a test command so that what the tests leave behind on the machine shows: with HOME and
# the XDG folders on an empty folder of its own, and the build tree's installation folders (the
# folders an installation holds, installer/tests/data/installed-tree.txt) listed before and
# after. The run fails, naming what it found, when anything appeared in that home, when the
# installation folders changed, or when an entry appeared in the runner's own home (or one of
# its XDG folders) while it ran; otherwise it ends as the command did. ctest gives each test a
# home of its own besides (testsupport/run/), so this catches what goes around it.
#   scripts/check-no-trace.sh BUILD_DIR COMMAND [ARGUMENT...]
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/check-no-trace.sh BUILD_DIR COMMAND [ARGUMENT...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd) || exit 2
shift

# The first part of every path the installation's list names.
mapfile -t folders < <(sed -n 's|^\([^#/][^/]*\)/.*|\1|p' "$root/installer/tests/data/installed-tree.txt" |
  sort -u)
if [ "${#folders[@]}" -eq 0 ]; then
  echo "check-no-trace: no installation folders in installer/tests/data/installed-tree.txt" >&2
  exit 2
fi
installation() {
  local present=()
  for folder in "${folders[@]}"; do
    [ -e "$build/$folder" ] && present+=("$folder")
  done
  [ "${#present[@]}" -eq 0 ] && return
  (cd "$build" && find "${present[@]}" ! -type d -printf '%p %s %T@\n' | LC_ALL=C sort)
}

# The runner's homes: the one it was given and the one its user has, with the XDG folders of
# each, one level deep: what a test that went around its own home would add.
runner_homes=("${HOME:-}")
passwd_home=$(getent passwd "$(id -u)" | cut -d: -f6)
[ -n "$passwd_home" ] && [ "$passwd_home" != "${HOME:-}" ] && runner_homes+=("$passwd_home")
runner_entries() {
  for home in "${runner_homes[@]}"; do
    [ -d "$home" ] || continue
    for folder in "$home" "$home/.config" "$home/.local" "$home/.local/share" \
      "$home/.local/state" "$home/.cache" "${XDG_CONFIG_HOME:-}" "${XDG_DATA_HOME:-}" \
      "${XDG_CACHE_HOME:-}" "${XDG_STATE_HOME:-}"; do
      [ -n "$folder" ] && [ -d "$folder" ] && find "$folder" -mindepth 1 -maxdepth 1 2>/dev/null
    done
  done | LC_ALL=C sort -u
}

home=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$home" "$runtime"' EXIT
chmod 700 "$runtime"

installed_before=$(installation)
runner_before=$(runner_entries)
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$runtime" \
  "$@"
status=$?
installed_after=$(installation)
runner_after=$(runner_entries)

found=0
left=$(cd "$home" && find . -mindepth 1 | sed 's|^\./|~/|' | LC_ALL=C sort)
if [ -n "$left" ]; then
  echo "check-no-trace: the run left this in the home it was given:" >&2
  echo "$left" | head -40 | sed 's/^/  /' >&2
  found=1
fi
changed=$(diff <(echo "$installed_before") <(echo "$installed_after") | sed -n 's/^\([<>]\) /\1 /p')
if [ -n "$changed" ]; then
  echo "check-no-trace: the run changed the installation folders of $build (< before, > after):" >&2
  echo "$changed" | head -40 | sed 's/^/  /' >&2
  found=1
fi
appeared=$(LC_ALL=C comm -13 <(echo "$runner_before") <(echo "$runner_after"))
if [ -n "$appeared" ]; then
  echo "check-no-trace: this appeared in the runner's own home while the run went on:" >&2
  echo "$appeared" | head -40 | sed 's/^/  /' >&2
  found=1
fi
if [ "$status" -eq 0 ] && [ "$found" -ne 0 ]; then
  status=1
fi
exit $status
