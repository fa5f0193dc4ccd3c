#!/usr/bin/env bash
# Installs every package the build, the tests and the program need (Debian bookworm).
# Idempotent: when everything is already there it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-charts-dev libqt6charts6
  libgl-dev
  libsqlite3-dev sqlite3
  libgmp-dev
  libzint-dev
  libxlsxwriter-dev libminizip-dev zlib1g-dev
  qt6-l10n-tools qt6-translations-l10n
  fonts-wqy-microhei
  libbenchmark-dev
  clang libfuzzer-14-dev libclang-rt-14-dev
  xvfb xauth imagemagick poppler-utils libxcb1-dev
  xdotool
  clang-format-14 clang-tidy-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
