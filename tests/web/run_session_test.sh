#!/bin/sh
# The browser test: builds the page (build-web/), has tools/replay_session play the session on the
# headless host, and plays it on the page in headless Chromium and Firefox ESR; then the page as
# an installed app with no network (offline_test.mjs). Exit status 77 (skipped) where a browser,
# emscripten or the npm packages are missing: `make web-test-dependencies` installs them.
#   run_session_test.sh SOURCE_FOLDER REPLAY_SESSION_PROGRAM
set -e
source_folder=$1
replay_session=$2
skip() {
  echo "web_session skipped: $1 (make web-test-dependencies installs it)"
  exit 77
}
[ -x /usr/bin/chromium ] || skip "no Chromium"
[ -x /usr/bin/firefox-esr ] || skip "no Firefox ESR"
command -v emcmake >/dev/null 2>&1 || skip "no emscripten"
command -v node >/dev/null 2>&1 || skip "no node"
[ -d "$source_folder/tests/web/node_modules/playwright-core" ] || skip "no playwright-core"
[ -d "$source_folder/tests/web/node_modules/puppeteer-core" ] || skip "no puppeteer-core"

sh "$source_folder/tools/build_web.sh" "$source_folder/build-web" "$source_folder/build-emscripten" >/dev/null
expected=$(mktemp -d)
trap 'rm -rf "$expected"' EXIT
"$replay_session" "$source_folder/data" "$expected" \
  "$source_folder/tests/web/session.txt" "$source_folder/tests/web/reload.txt" \
  "$source_folder/tests/web/typed.txt"
node "$source_folder/tests/web/session_test.mjs" "$source_folder/build-web" "$expected"
node "$source_folder/tests/web/offline_test.mjs" "$source_folder/build-web"
