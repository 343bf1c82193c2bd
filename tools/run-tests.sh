#!/bin/sh
# Installs what the build needs (Debian), then builds and runs every test twice: a Release build
# in build/ and an address and undefined-behaviour sanitizer build in build-asan/. The tests run in
# parallel and in a random order, so that tests which disturb each other show up.
set -eu
cd "$(dirname "$0")/.."
. tools/apt-packages.sh
install_packages
jobs=$(nproc)
release=${SHOW_BUILD_DIR:-build}
asan=${SHOW_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$release"
ctest --test-dir "$release" --output-on-failure -j "$jobs" --schedule-random
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOW_SANITIZE=ON
cmake --build "$asan"
ctest --test-dir "$asan" --output-on-failure -j "$jobs" --schedule-random
