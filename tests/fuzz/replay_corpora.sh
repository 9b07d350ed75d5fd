#!/bin/sh
# Runs every fuzzer once over each input of its corpus (libFuzzer with -runs=0 over
# tests/fuzz/corpus/<name>/): an input that once broke a reader must keep passing its checks.
# Builds the fuzzers in build-fuzz/ first (tools/build_fuzzers.sh). Exit status 77 (skipped)
# where clang is missing.
#   replay_corpora.sh SOURCE_FOLDER
set -e
source_folder=$1
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz_corpus_replay skipped: no clang (apt-get install clang)"
  exit 77
fi
build="$source_folder/build-fuzz"
sh "$source_folder/tools/build_fuzzers.sh" "$build" >/dev/null
for corpus in "$source_folder"/tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  echo "== $name: $(ls "$corpus" | wc -l) inputs"
  # libFuzzer's own exit status for a failure is 77, which would read as skipped.
  if ! "$build/tests/fuzz/${name}_fuzz" -runs=0 "$corpus"; then
    echo "fuzz_corpus_replay: an input of $corpus fails its checks (crash-* holds it)"
    exit 1
  fi
done
