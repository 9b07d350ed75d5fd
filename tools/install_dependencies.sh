#!/bin/sh
# Installs the Debian packages the build and the tests need, when some are missing.
set -e
packages="g++ make cmake pkg-config python3 libsdl2-dev libcairo2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xdotool x11-apps x11-utils xauth
  openbox"
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
echo "Installing:$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
