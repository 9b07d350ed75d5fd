#!/bin/sh
# Installs what the web page needs, when some is missing: emscripten to build it; with "test",
# also Chromium, Firefox ESR and the browser test's npm packages (tests/web/package-lock.json:
# playwright-core drives Chromium, puppeteer-core Firefox; neither downloads a browser), to test it.
set -e
cd "$(dirname "$0")/.."
packages="emscripten"
[ "$1" = "test" ] && packages="$packages chromium firefox-esr"
command -v npm >/dev/null 2>&1 || { [ "$1" = "test" ] && packages="$packages npm"; }
missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y --no-install-recommends$missing"
    exit 1
  fi
  echo "Installing:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
if [ "$1" = "test" ] && { [ ! -d tests/web/node_modules/playwright-core ] ||
                          [ ! -d tests/web/node_modules/puppeteer-core ]; }; then
  echo "Installing the browser test's npm packages"
  npm ci --prefix tests/web --no-audit --no-fund --ignore-scripts >/dev/null
fi
exit 0
