# Shared by scripts/play and scripts/test: installs what is missing on a
# Debian 12 machine and builds a preset. Safe to run again at any time: it
# installs only missing packages and rebuilds only what changed.

# Everything the game, its tests and its tools need from Debian.
MASU_PACKAGES=(
  g++ cmake ninja-build pkgconf
  qt6-base-dev qt6-multimedia-dev libqt6svg6-dev qt6-qpa-plugins libxcb1-dev
  fonts-ipafont-mincho fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils
  # the program on a real X server, its desktop files and its Debian package
  xvfb openbox xdotool x11-apps x11-utils python3 desktop-file-utils appstream dpkg-dev file
  # the window read on the accessibility bus, as a screen reader reads it
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  # the benchmarks (bench/run): instruction counts and peak memory
  valgrind time
)

masu_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

masu_install_packages() {
  local missing=()
  local pkg
  for pkg in "${MASU_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# masu_build PRESET: configure once, then build what changed.
masu_build() {
  local preset=$1 root
  root=$(masu_root)
  cd "$root" || return 1
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null || return 1
  fi
  cmake --build --preset "$preset" -j "$(nproc)"
}
