#!/usr/bin/env bash
# Runs every fuzzer of the fuzz build for a bounded time, FUZZ_JOBS of them at once (default 4), each from a
# fresh corpus folder and the seeds the build made (fuzz/seeds/<name>), with the dictionary
# tests/fuzz/<name>.dict when the fuzzer has one. Each fuzzer's output goes to fuzz/<name>.log; a crash, a
# leak or a timeout prints the end of that log and makes the script fail.
set -euo pipefail
dictionaries="$(cd "$(dirname "$0")/../tests/fuzz" && pwd)"
# Absolute paths: some fuzzers work in a scratch folder of their own.
build="$(cd "$1" && pwd)"
seconds="${2:-60}"
jobs="${FUZZ_JOBS:-4}"
# What the fuzzed code reports in boxes goes to the log; a searching machine broadcasts on loopback only.
export VNH_MESSAGE_BOX=stderr VNH_BROADCAST_ADDR=127.255.255.255 ALSOFT_DRIVERS=null
# The system libraries' own leaks are not reported as ours, also when the script runs outside make.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$dictionaries/../../tools/lsan.supp print_suppressions=0}"

run_one() {
    local f="$1" name
    name="$(basename "$f" | sed 's/^vnh_fuzz_//')"
    local corpus="$build/fuzz/corpus-$name" seeds="$build/fuzz/seeds/$name" log="$build/fuzz/$name.log"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$seeds"
    local options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/fuzz/$name-")
    [ -f "$dictionaries/$name.dict" ] && options+=(-dict="$dictionaries/$name.dict")
    if "$f" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
        echo "== $name: nothing found in ${seconds}s ($(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs)"
    else
        echo "== $name: FOUND (log $log)"
        grep -A40 -m1 -E '^==[0-9]+==ERROR|deadly signal|ERROR: libFuzzer' "$log" | head -60
        return 1
    fi
}

fuzzers=()
for f in "$build"/fuzz/vnh_fuzz_*; do
    [ -x "$f" ] && [ "$(basename "$f")" != vnh_fuzz_seeds ] && fuzzers+=("$f")
done
[ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzzers built"; exit 1; }

failed=0
running=0
for f in "${fuzzers[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    run_one "$f" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
