#!/usr/bin/env bash
# Runs an end-to-end test program on a private virtual X display (Xvfb, 1280 x 800) where a tray
# host can start. The X server is this script's own: it picks a free display, and it is ended
# whatever way the test ends. Without the tools it needs, the test is skipped (exit code 77) with
# a message that names them.
#
#   run_e2e.sh <test program> <arguments...>
set -u
missing=()
for tool in Xvfb trayer openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
    echo "SKIPPED: the end-to-end test needs ${missing[*]} (Debian packages xvfb, trayer, openbox, xdotool, x11-utils)."
    exit 77
fi

# A sanitizer build of the program reports at its end what libraries keep for the process's life.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
    [[ -s $displayfile ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s $displayfile ]]; then
    echo "the virtual X server did not start" >&2
    exit 1
fi
# The simulated adapter unless a test asks for the machine's own.
export QALAPI_BACKEND="${QALAPI_BACKEND:-sim}"
export DISPLAY=":$(head -1 "$displayfile")"
# A session bus of the test's own, where the accessibility bus can start and where no desktop's
# services answer the program.
if command -v dbus-run-session >/dev/null 2>&1; then
    dbus-run-session -- "$@" 2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon is running' >&2)
else
    "$@"
fi
