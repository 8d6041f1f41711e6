#!/usr/bin/env bash
# Runs every benchmark program of a build folder. Each prints lines of the form "name: value unit".
set -euo pipefail
build=$1
shopt -s nullglob
found=0
for b in "$build"/bin/bench_*; do
    [[ -x "$b" ]] || continue
    found=1
    # The simulated adapter, also on a machine whose own wireless card the library could drive.
    QALAPI_BACKEND=${QALAPI_BACKEND:-sim} QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$b"
done
[[ $found -eq 1 ]] || echo "no benchmarks built"
