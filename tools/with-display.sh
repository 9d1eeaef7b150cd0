#!/usr/bin/env bash
# Runs a command on the current display, or under a virtual X server of its own when there is none.
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
exec "$@"
