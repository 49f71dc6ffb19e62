#!/usr/bin/env bash
# Installs the Debian packages Tessly builds and runs with, when any is missing.
# As root it runs apt-get itself; otherwise it prints the one line to run and stops.
set -euo pipefail
PKGS=(g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libssl-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev googletest libbenchmark-dev postgresql-15 libpq-dev libpixman-1-dev
  fonts-dejavu-core fonts-noto-color-emoji fonts-noto-core fonts-noto-cjk fonts-quicksand python3-fonttools librsvg2-bin sox libsox-fmt-all xvfb xauth xdotool ca-certificates)
# the fuzz mode of test.sh builds with clang and its libFuzzer runtime
if [ "${TESSLY_DEPS_FUZZ:-0}" = 1 ]; then PKGS+=(clang-14 libclang-rt-14-dev); fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# the machine may bring its own Node.js; take Debian's only when there is none
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Tessly needs these Debian packages: ${missing[*]}" >&2
  echo "Run as root:  $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
