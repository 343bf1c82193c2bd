# The Debian packages of the build, its tests and its recordings; sourced by run-show.sh and
# run-tests.sh. Installs only what is missing, through sudo unless already root.
SHOW_PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
  libbenchmark-dev libpng-dev libsdl2-dev libfreetype-dev fonts-dejavu-core libopenmpt-dev
  xvfb xauth sox ffmpeg clang"

install_packages() {
  missing=""
  for package in $SHOW_PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  # Non-interactive, so that a package that would ask a question (time zone, keyboard) cannot stop
  # an unattended run.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
}
