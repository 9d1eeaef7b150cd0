#!/usr/bin/env bash
# Runs the whole suite through ctest with the test settings, under Xvfb when there is no display.
set -euo pipefail
build="$1"
jobs="${2:-$(nproc)}"

export VNH_BROADCAST_ADDR=127.255.255.255
export VNH_MESSAGE_BOX=stderr
# No sound card is needed: OpenAL mixes into nothing.
export ALSOFT_DRIVERS=null

run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300)
# A test that fails is run once more before it counts as failed: under a full parallel load the shared Xvfb
# display has been seen to hand one GL test an empty frame. A test that fails twice fails the run. Under
# ThreadSanitizer a race that shows once is a failure: no second run may hide it.
if ! grep -qs '^VNH_SANITIZE:STRING=thread$' "$build/CMakeCache.txt"; then
    run+=(--repeat until-pass:2)
fi
exec "$(dirname "$0")/with-display.sh" "${run[@]}"
