#!/usr/bin/env bash
# Starts Kiv. Where no display is available it says so and runs Kiv on a virtual X display,
# with a tray host, so that the program still starts and can be driven with kivctl and qalsim.
set -euo pipefail
kiv=$1; shift
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$kiv" "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running Kiv on a virtual X display (Xvfb)."
echo "Drive it with 'kivctl show|exit' and 'qalsim' from $(dirname "$kiv"); Ctrl+C ends it."
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    command -v trayer >/dev/null && { trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 & }
    exec "$0" "$@"' "$kiv" "$@"
