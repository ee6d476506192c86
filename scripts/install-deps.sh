#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the example need.
# Packages that are already installed are skipped, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libusb-1.0-0-dev
  mspdebug srecord libxml2-utils python3 msp430mcu duktape mujs
  xvfb desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl libglib2.0-bin fonts-dejavu-core
  pngcheck
  x11-utils imagemagick
  openbox xdotool
  xxd
  libx11-dev
  universal-ctags
  poppler-utils
  cvs
  qt6-pdf-dev
  groff
  geany
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
