#!/bin/sh
# Rewrites the whole show's golden record (tests/show/golden/) after a deliberate change to what
# the show shows or plays, and writes a PNG of the first frame of every second whose picture
# changed, so that a person can look at each of them before the new record is committed.
#   tools/rewrite-golden.sh [BUILD_DIR]     (default build/, a Release build)
# The pictures go to BUILD_DIR/golden-changes/<variant>/, emptied first.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target show_golden_tool
for variant in shown skipped; do
  flag=""
  [ "$variant" = skipped ] && flag=--skip-end-scroller
  pictures="$build/golden-changes/$variant"
  rm -rf "$pictures"
  status=0
  "$build/tests/show/show_golden" --data "$build" $flag \
    --compare "tests/show/golden/$variant.txt" --png-dir "$pictures" \
    --write "tests/show/golden/$variant.txt" || status=$?
  # 3 only says the record changed: that is what a rewrite is for.
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || exit "$status"
done
git --no-pager diff --stat -- tests/show/golden/
