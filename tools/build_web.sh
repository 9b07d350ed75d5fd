#!/bin/sh
# Builds the program's web page with emscripten in BUILD_FOLDER (default build-emscripten/) and
# puts just the files the page needs into PAGE_FOLDER (default build-web/), ready for any static
# web host: the page, the program (dinosaurs.js, dinosaurs.wasm, dinosaurs.data), the app
# manifest with its icons, and the service worker stamped with the build.
#   build_web.sh [PAGE_FOLDER [BUILD_FOLDER]]
set -e
cd "$(dirname "$0")/.."
folder=${1:-build-web}
build=${2:-build-emscripten}
# Debian's emscripten runs its JavaScript optimizer with the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Run from make, the build's own make would report every folder it enters.
unset MAKEFLAGS MAKELEVEL
mkdir -p "$build"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null 2>"$build/configure.log" ||
  { cat "$build/configure.log"; exit 1; }
rm -f "$build/configure.log"
cmake --build "$build" -j"${JOBS:-$(nproc)}"

# The page folder is made afresh each time; a folder that is not an earlier page is left alone.
if [ -d "$folder" ] && [ -n "$(ls -A "$folder")" ] && [ ! -f "$folder/index.html" ]; then
  echo "build_web.sh: $folder holds files that are not a page; give another folder" >&2
  exit 1
fi
rm -rf "$folder"
mkdir -p "$folder"
while read -r file; do
  mkdir -p "$folder/$(dirname "$file")"
  cp "$build/$file" "$folder/$file"
done <"$build/page-files.txt"
python3 tools/stamp_service_worker.py "$folder" >/dev/null
