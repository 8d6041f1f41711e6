#!/usr/bin/env bash
# Runs an end-to-end test program on a private Wayland desktop: a headless compositor (weston,
# drawing in memory, with its debug protocol on so that the test can take screenshots and read
# where the windows are) and a session bus of its own (dbus-run-session), on which the test starts
# the StatusNotifierWatcher. Both are this script's own and end whatever way the test ends.
# Without the tools it needs, the test is skipped (exit code 77) with a message that names them.
#
#   run_wayland_e2e.sh <test program> <arguments...>
set -u
# The simulated adapter unless a test asks for the machine's own.
export QALAPI_BACKEND="${QALAPI_BACKEND:-sim}"
missing=()
for tool in weston weston-screenshooter weston-debug dbus-run-session status-notifier-watcher; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
# Qt's Wayland platform, which Kiv loads on this desktop.
plugin_found=0
for dir in /usr/lib/*/qt6/plugins/platforms /usr/lib/qt6/plugins/platforms; do
    [[ -e $dir/libqwayland-generic.so ]] && plugin_found=1
done
((plugin_found)) || missing+=("Qt's Wayland platform plugin")
if ((${#missing[@]})); then
    echo "SKIPPED: the Wayland end-to-end test needs ${missing[*]} (Debian packages weston, dbus-daemon, haskell-status-notifier-item-utils, qt6-wayland)."
    exit 77
fi

# A sanitizer build of the program reports at its end what libraries keep for the process's life
# (the list of suppressions used would be output of a program that should print nothing). Mesa's
# drivers have no frame pointers: only the slow unwinder sees whose allocations those are.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor=
cleanup() {
    [[ -n $compositor ]] && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
    --debug --idle-time=0 --socket=wayland-kiv-e2e --no-config >"$runtime/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [[ -S $runtime/wayland-kiv-e2e ]] && break
    kill -0 "$compositor" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -S $runtime/wayland-kiv-e2e ]]; then
    echo "the Wayland compositor did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
# A path, not a name: the test gives every program it starts a runtime folder of the test's own.
export WAYLAND_DISPLAY=$runtime/wayland-kiv-e2e XDG_RUNTIME_DIR=$runtime
unset DISPLAY
dbus-run-session -- "$@"
