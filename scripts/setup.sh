# Shared by scripts/play, scripts/test and the other scripts: installs what is
# missing on a Debian 12 machine and builds a preset. Safe to run again at any
# time: it installs only missing packages and rebuilds only what changed.

# What building and playing the game need.
MASU_PLAY_PACKAGES=(
  g++ cmake ninja-build pkgconf
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libxcb1-dev
  # play between machines: the host and the joined window over WebSocket
  qt6-websockets-dev
  # GLib's message handler, to keep GTK's theme quiet where it has nothing to say
  libglib2.0-dev
  # the window on a Wayland desktop as well as on X; Qt picks the platform
  qt6-wayland
  # sound goes to the sound server through libpulse, which PulseAudio and
  # PipeWire's PulseAudio service both answer
  libpulse-dev
  # msgfmt builds the catalogues of the game's texts; xgettext and the
  # other tools keep the template and the catalogues in step
  gettext
  fonts-ipafont-mincho fonts-ipafont-gothic fonts-dejavu-core
  # Chinese, Korean, Arabic and Russian texts, in the fonts Debian's
  # desktops in those languages install (Liberation comes with LibreOffice)
  fonts-noto-cjk fonts-kacst-one fonts-liberation2
  # Qt's own texts (a text box's menu, standard buttons) in the player's language
  qt6-translations-l10n
  # scripts/package: cpack's Debian package, its library dependencies found
  # by dpkg-shlibdeps, which asks file which files are programs
  dpkg-dev file
)

# What only the tests, the benchmarks and the tools around them need.
MASU_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # the simulation's JSON read back by its tests
  nlohmann-json3-dev
  # sound heard through a private PulseAudio null sink, and through a
  # private PipeWire with its PulseAudio service
  pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber
  # the program on a headless Wayland compositor of the test's own
  weston
  # the program on a real X server, its desktop files and its Debian package
  xvfb openbox xdotool x11-apps x11-utils python3 desktop-file-utils appstream
  fontconfig
  # the window read on the accessibility bus, as a screen reader reads it
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  # the game heard through Debian's screen reader and its speech server, and
  # the check (pgrep) Orca makes for another Orca
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng procps
  # memcheck runs, instruction counts and peak memory
  valgrind time
  # games on the local network announced and found by a real Avahi on a
  # bus of the test's own (where no other Avahi runs)
  avahi-daemon
)

masu_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# masu_jobs: how many jobs to run at once. The CPUs this process may run on
# (nproc reads its affinity mask), fewer when a cgroup v2 CPU quota
# ("QUOTA PERIOD" in cpu.max, of this cgroup or one above it) allows less;
# at least 1.
masu_jobs() {
  local jobs quota period dir="" line
  jobs=$(nproc)
  while IFS= read -r line; do
    [[ $line == 0::* ]] && dir=${line#0::}
  done 2>/dev/null </proc/self/cgroup
  dir=/sys/fs/cgroup${dir%/}
  while :; do
    if read -r quota period 2>/dev/null <"$dir/cpu.max" && [[ $quota =~ ^[0-9]+$ && $period =~ ^[1-9][0-9]*$ ]]; then
      ((quota / period < jobs)) && jobs=$((quota / period))
    fi
    [ "$dir" = /sys/fs/cgroup ] && break
    dir=${dir%/*}
  done
  echo $((jobs > 0 ? jobs : 1))
}

# masu_install_packages [play|test]: installs what is missing of the play
# list, or of both lists (test, the default).
masu_install_packages() {
  local wanted=("${MASU_PLAY_PACKAGES[@]}")
  [ "${1:-test}" = play ] || wanted+=("${MASU_TEST_PACKAGES[@]}")
  local missing=()
  local pkg
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# masu_build PRESET: configure when the build is new or the presets changed
# since it was configured, then build what changed.
masu_build() {
  local preset=$1 root stamp presets
  root=$(masu_root)
  cd "$root" || return 1
  stamp="build/$preset/.presets-configured"
  presets=$(sha256sum CMakePresets.json) || return 1
  if [ ! -f "build/$preset/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$presets" ]; then
    cmake --preset "$preset" >/dev/null || return 1
    printf '%s\n' "$presets" >"$stamp"
  fi
  cmake --build --preset "$preset" -j "$(masu_jobs)"
}
