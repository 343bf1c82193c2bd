#!/bin/sh
# Installs what the build needs (Debian), builds the show in Release and runs it.
# Extra arguments go to the show (see build/bin/show --help).
set -eu
cd "$(dirname "$0")/.."
. tools/apt-packages.sh
install_packages
build=${SHOW_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
exec "$build/bin/show" "$@"
