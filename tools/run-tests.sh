#!/usr/bin/env bash
# Runs the whole suite through ctest with the test settings, under Xvfb when there is no display.
set -euo pipefail
build="$1"
jobs="${2:-$(nproc)}"

export VNH_BROADCAST_ADDR=127.255.255.255
export VNH_MESSAGE_BOX=stderr
# No sound card is needed: OpenAL mixes into nothing.
export ALSOFT_DRIVERS=null

# No test runs twice: a test that fails once fails the run, so a flaky one shows.
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300)
exec "$(dirname "$0")/with-display.sh" "${run[@]}"
