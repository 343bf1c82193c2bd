#!/bin/sh
# CPU use of a 30-second live run under a virtual X server (sound to SDL's dummy driver).
# Usage: bench/host/live_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
exec xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  "$build/bench/host/host_live_cpu" "${2:-30}"
