#!/bin/sh
# Installs the Debian packages that building the program needs, when some are missing; with
# "test", also what the tests need: the real-window test's X tools, and the Debian package's
# checks (lintian, desktop-file-validate, appstreamcli) and its printing test's CUPS.
set -e
packages="g++ make cmake pkg-config python3 libsdl2-dev libcairo2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev"
[ "$1" = "test" ] && packages="$packages xvfb xdotool x11-apps x11-utils xauth openbox
  dpkg-dev lintian desktop-file-utils appstream cups cups-client"
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:"
  echo "  sudo apt-get install -y --no-install-recommends$missing"
  exit 1
fi
echo "Installing:$missing"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
