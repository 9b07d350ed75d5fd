#!/bin/sh
# Builds the libFuzzer programs of tests/fuzz with clang, everything instrumented for coverage
# and the address sanitizer, in a build folder of their own (default: build-fuzz), and lays out
# a seed corpus for each:
#   <build>/tests/fuzz/scene_file_fuzz   seeds in <build>/fuzz-corpus/scene_file/ (a scene file)
#   <build>/tests/fuzz/story_keys_fuzz   seeds in <build>/fuzz-corpus/story_keys/ (stories, keys)
#   <build>/tests/fuzz/drawing_file_fuzz seeds in <build>/fuzz-corpus/drawing_file/ (the drawings)
#   <build>/tests/fuzz/sound_file_fuzz   seeds in <build>/fuzz-corpus/sound_file/ (the title sound)
# Usage: tools/build_fuzzers.sh [build-folder]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build-fuzz"}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -DDINOSAURS_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2 --target scene_file_fuzz story_keys_fuzz drawing_file_fuzz sound_file_fuzz

corpus="$build_dir/fuzz-corpus"
mkdir -p "$corpus/scene_file" "$corpus/story_keys" "$corpus/drawing_file" "$corpus/sound_file"

# A complete scene: three strips (header words 559 and 159, pixel rows, two reserved bytes) and
# a story with its terminator; a strip of every pixel value, so the mutations start from variety.
strip() {
    printf '\057\002\237\000'
    head -c 44800 /dev/zero | tr '\000' "$1"
    printf '\000\000'
}
{ strip '\377'; strip '\125'; strip '\252'
  printf 'Once upon a time a dinosaur ate a fern.\000'
  head -c 264 /dev/zero; } >"$corpus/scene_file/complete.qz"

# Story seeds: length (two bytes), fill byte, story bytes, keys.
printf '\005\000\000Hello\007!\004O\010\000' >"$corpus/story_keys/short"
printf '\000\000\000The T. rex\005\005\000\006 ran' >"$corpus/story_keys/typed"
{ printf '\060\001\170'; head -c 304 /dev/zero | tr '\000' 'w'; printf '\010\007X'; } \
    >"$corpus/story_keys/unterminated"
# Drawing seeds: a scale mode and the fill flag, then one of our drawings.
mode=1
for drawing in "$source_dir"/data/*.dot; do
    { printf "\\$(printf '%03o' $mode)\\001"; cat "$drawing"; } >"$corpus/drawing_file/$(basename "$drawing")"
    mode=$((mode % 6 + 1))
done
cp "$source_dir/data/redavaz.v8" "$corpus/sound_file/"

echo "Built in $build_dir; seed corpora in $corpus"
