#!/bin/sh
# Builds the program's web page with emscripten into FOLDER (default build-web/): dinosaurs.js,
# dinosaurs.wasm, dinosaurs.data and the page's own files, ready to serve.
set -e
cd "$(dirname "$0")/.."
folder=${1:-build-web}
# Debian's emscripten runs its JavaScript optimizer with the system's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$folder" -j"${JOBS:-$(nproc)}"
