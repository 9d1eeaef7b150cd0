#!/usr/bin/env bash
# Runs every fuzzer of the fuzz build for a bounded time each, from a fresh corpus folder, with the dictionary
# tests/fuzz/<name>.dict when the fuzzer has one.
set -euo pipefail
dictionaries="$(cd "$(dirname "$0")/../tests/fuzz" && pwd)"
build="$1"
seconds="${2:-60}"
found=0
for f in "$build"/fuzz/vnh_fuzz_*; do
    [ -x "$f" ] || continue
    found=1
    corpus="$build/fuzz/corpus-$(basename "$f")"
    mkdir -p "$corpus"
    dictionary="$dictionaries/$(basename "$f" | sed 's/^vnh_fuzz_//').dict"
    options=()
    [ -f "$dictionary" ] && options+=(-dict="$dictionary")
    echo "== $(basename "$f") for ${seconds}s"
    "$f" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" "$corpus"
done
[ "$found" -eq 1 ] || { echo "no fuzzers built"; exit 1; }
