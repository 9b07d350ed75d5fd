#!/bin/sh
# Builds the program's web page with emscripten into FOLDER (default build-web/): dinosaurs.js,
# dinosaurs.wasm, dinosaurs.data and the page's own files, ready to serve.
set -e
cd "$(dirname "$0")/.."
folder=${1:-build-web}
# Debian's emscripten runs its JavaScript optimizer with the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Run from make, the build's own make would report every folder it enters.
unset MAKEFLAGS MAKELEVEL
mkdir -p "$folder"
emcmake cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release >/dev/null 2>"$folder/configure.log" ||
  { cat "$folder/configure.log"; exit 1; }
rm -f "$folder/configure.log"
cmake --build "$folder" -j"${JOBS:-$(nproc)}"
