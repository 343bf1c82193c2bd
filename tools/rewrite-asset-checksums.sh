#!/bin/sh
# Rewrites the pinned checksums of the generated assets (tests/assets/checksums.txt) after a
# deliberate change of content, then shows what moved: check that only the assets whose maker
# (or score) you changed are in the diff, and commit the table with the change.
#   tools/rewrite-asset-checksums.sh [BUILD_DIR]     (default build/)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
table=tests/assets/checksums.txt
cmake --build "$build" --target asset_checksums
# shellcheck disable=SC2046  # the list holds build paths without blanks, one a line
"$build/tests/assets/asset_checksums" --write "$table" $(cat "$build/tests/assets/asset_files.txt")
git --no-pager diff --stat -- "$table"
git --no-pager diff -U0 -- "$table" | grep '^[-+][^-+]' || echo "no asset changed"
