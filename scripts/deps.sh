#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need: only those that are
# missing, so a second run is quick. Run as root. GCC's sanitizer run-times come with g++; clang
# and libclang-rt-14-dev (libFuzzer, clang's ASan and UBSan) build the fuzz targets; ccache makes
# repeated builds fast. The XCB library (libxcb1-dev) reads the X server's clock, on which a sheet
# dates the Enter that would confirm it. Xvfb and the XTest library (libxtst-dev, with libx11-dev)
# run the X11 tests, which type into the program's windows on a virtual X server of their own; one
# of them types through an input method, IBus (ibus), on a D-Bus session bus it starts itself
# (dbus-daemon).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev qt6-httpserver-dev libgl-dev
  qcoro-qt6-dev nlohmann-json3-dev libqrencode-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libzxing-dev
  fonts-noto-cjk fonts-material-design-icons-iconfont qt6-translations-l10n
  g++-mingw-w64-x86-64 xvfb xauth libx11-dev libxcb1-dev libxtst-dev ibus dbus-daemon
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
