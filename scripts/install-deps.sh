#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Quillmox needs.
#   scripts/install-deps.sh          install what is missing (as root, or through sudo)
#   scripts/install-deps.sh --check  exit 0 when everything is there, 1 otherwise
#   scripts/install-deps.sh --peers  also the peer interpreters and hyperfine of scripts/bench-peers.sh
#   scripts/install-deps.sh --wine   also wine64, which runs the Windows build's tests (650 MB)
#   scripts/install-deps.sh --dev    also ccache, perf and valgrind for day-to-day development
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config python3
  # core libraries and test frameworks
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libedit-dev
  # CONVERT's units library and its database (libudunits2-data comes with it); libexpat's archive
  # for the static quillmox-cli
  libudunits2-dev libexpat1-dev
  # the static archives quillmox-cli is linked from (cmake/static_cli.cmake)
  libncurses-dev libbsd-dev libmd-dev libxau-dev libxdmcp-dev
  # the window program
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-charts-dev qt6-translations-l10n libqt6svg6 libqt6opengl6-dev libgl-dev
  libx11-dev libxtst-dev libx11-xcb-dev libxcb1-dev libxkbcommon-dev
  # window tests and screenshots
  xvfb xauth xdotool x11-xserver-utils imagemagick fonts-dejavu-core fonts-liberation2 poppler-utils
  # the screen-reader test: a session bus, the AT-SPI bus and registry, and pyatspi to read the tree
  dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # the sanitizer runtimes of g++ 12: ThreadSanitizer (scripts/tsan-check.sh), AddressSanitizer and
  # UndefinedBehaviorSanitizer (the QUILLMOX_SANITIZE build)
  libtsan2 libasan8 libubsan1
  # fuzzing (libFuzzer comes with clang's runtime libraries)
  clang libclang-rt-dev
  # the Windows cross-compile (GoogleTest's sources are built for Windows)
  g++-mingw-w64-x86-64-posix googletest
  # packaging: the .deb's dependencies, and checks of the desktop entry, metainfo and MIME files
  dpkg-dev appstream desktop-file-utils shared-mime-info
)
if [ "${1:-}" = "--peers" ]; then
  # the interpreters that scripts/bench-peers.sh measures Quillmox against (not needed by ./test.sh)
  PACKAGES+=(hyperfine lua5.4 luajit python3)
fi
if [ "${1:-}" = "--wine" ]; then
  PACKAGES+=(wine64)
fi
if [ "${1:-}" = "--dev" ]; then
  # what developers use beside the build: a compiler cache (CMAKE_CXX_COMPILER_LAUNCHER=ccache),
  # and the profilers the speed work is measured with
  PACKAGES+=(ccache linux-perf valgrind)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${1:-}" = "--check" ]; then
  [ ${#missing[@]} -eq 0 ]
  exit
fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "error: these packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
