#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the installed copy is whole and works
# from there, away from the build: the program starts on the simulated adapter from the link in
# bin, answers kivctl, and ends with code 0. Given the Debian package, it unpacks that into a
# scratch root instead and checks the package's own files and its computed dependencies too.
#
#   test_install.sh <build folder> [<kiv_VERSION_ARCH.deb>]
set -euo pipefail
build=$1
package=${2:-}
scratch=$(mktemp -d)
kiv=
trap '[[ -n $kiv ]] && kill "$kiv" 2>/dev/null; rm -rf "$scratch"' EXIT

files=(bin/kiv bin/kivctl bin/qalsim lib/kiv/kiv lib/kiv/kivctl lib/kiv/qalsim lib/kiv/libqalapi.so
    lib/kiv/kivres.so lib/kiv/shell32.so lib/kiv/kiv.chm lib/kiv/registry/HKEY_LOCAL_MACHINE.reg
    share/applications/kiv.desktop
    share/icons/hicolor/16x16/apps/kiv.png share/icons/hicolor/256x256/apps/kiv.png
    share/kiv/scenarios/office.json)
if [[ -n $package ]]; then
    dpkg -x "$package" "$scratch/root"
    prefix=$scratch/root/usr
    files+=(share/doc/kiv/copyright share/doc/kiv/changelog.gz)
    # dpkg-shlibdeps found these in the binaries; nothing names them by hand.
    depends=$(dpkg-deb -f "$package" Depends)
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libchm1; do
        if [[ ", $depends," != *", $library "* ]]; then
            echo "the package does not depend on $library: $depends" >&2
            exit 1
        fi
    done
else
    prefix=$scratch/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
fi
for file in "${files[@]}"; do
    if [[ ! -e $prefix/$file ]]; then
        echo "the installed copy lacks $file" >&2
        exit 1
    fi
done

# Every folder the program keeps things in is this test's own.
for folder in config state cache home machine run; do
    mkdir -p "$scratch/$folder"
done
chmod 700 "$scratch/run"
export XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state XDG_CACHE_HOME=$scratch/cache \
    XDG_RUNTIME_DIR=$scratch/run HOME=$scratch/home KIV_MACHINE_REGISTRY=$scratch/machine \
    QALSIM_STATE_FILE=$scratch/adapter.json QT_QPA_PLATFORM=offscreen
unset QALSIM_SCENARIO QALSIM_CONTROL LD_LIBRARY_PATH
# A sanitizer build reports at its end what libraries keep for the process's life.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

cd "$scratch" # nothing may be found through the working folder
"$prefix/bin/kiv" >/dev/null 2>"$scratch/kiv.log" &
kiv=$!
up=0
for _ in $(seq 150); do
    if "$prefix/bin/kivctl" show 2>/dev/null; then
        up=1
        break
    fi
    kill -0 "$kiv" 2>/dev/null || break
    sleep 0.1
done
if ((!up)); then
    echo "the installed program did not come up; it wrote:" >&2
    cat "$scratch/kiv.log" >&2
    exit 1
fi
"$prefix/bin/qalsim" show >/dev/null
"$prefix/bin/kivctl" exit
status=0
wait "$kiv" || status=$?
kiv=
if ((status != 0)); then
    echo "the installed program ended with code $status; it wrote:" >&2
    cat "$scratch/kiv.log" >&2
    exit 1
fi
