#!/bin/sh
# Builds the libFuzzer programs of tests/fuzz with clang, everything instrumented for coverage
# and the address and undefined-behaviour sanitizers, in a build folder of their own (default:
# build-fuzz):
#   <build>/tests/fuzz/scene_file_fuzz     seeds in tests/fuzz/corpus/scene_file/
#   <build>/tests/fuzz/story_keys_fuzz     seeds in tests/fuzz/corpus/story_keys/
#   <build>/tests/fuzz/drawing_file_fuzz   seeds in tests/fuzz/corpus/drawing_file/
#   <build>/tests/fuzz/sound_file_fuzz     seeds in tests/fuzz/corpus/sound_file/
# Usage: tools/build_fuzzers.sh [build-folder]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build-fuzz"}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DDINOSAURS_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2 --target scene_file_fuzz story_keys_fuzz drawing_file_fuzz sound_file_fuzz
