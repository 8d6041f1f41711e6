#!/usr/bin/env bash
# Takes the README's screenshots: the main window in both looks with a connection shown,
# docs/main-window.png (standard look) and docs/main-window-skinned.png (skinned look, the parts
# that its region cuts away transparent); the profile editor opened by a double click on the home
# network, docs/profile-editor.png; and the access points of two selected networks,
# docs/properties.png. Kiv runs on a private virtual X display with a tray host, on the home
# scenario (connected at once), with folders of its own.
#
#   tools/screenshots.sh [build folder]       default: build
#
# Needs xvfb-run, trayer, xdotool and ImageMagick (import, convert); a developer tool, not part of
# the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for tool in xvfb-run trayer xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done
[[ -x $build/bin/kiv && -x $build/bin/skinned/kiv ]] || { echo "screenshots.sh: build $build first" >&2; exit 1; }

# shoot <program> <output> [<caption> <steps>]: without a caption, the main window; with one, the
# window of that caption that <steps> open. The steps are shell commands run with X, Y, WIDTH and
# HEIGHT of the main window and two helpers: at U V (the screen point of the main dialog's
# template point U, V in dialog units) and row K (the centre of row K of the network list).
shoot() {
    xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        set -eu
        root=$(mktemp -d)
        trap "rm -rf $root" EXIT
        mkdir -p $root/config $root/state $root/run $root/home && chmod 700 $root/run
        export XDG_CONFIG_HOME=$root/config XDG_STATE_HOME=$root/state XDG_RUNTIME_DIR=$root/run HOME=$root/home
        export QALSIM_STATE_FILE= QALSIM_SCENARIO=src/qalapi/scenarios/home.json
        trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
        sleep 1
        "$0" >/dev/null 2>&1 &
        kiv=$!
        for _ in $(seq 50); do
            window=$(xdotool search --onlyvisible --name "^Kiv$" 2>/dev/null | head -1) && [[ -n $window ]] && break
            sleep 0.2
        done
        sleep 2 # the first answers of the adapter
        eval "$(xdotool getwindowgeometry --shell "$window")"
        if [[ -n ${2:-} ]]; then
            at() { echo $((X + $1 * WIDTH / 320)) $((Y + $2 * HEIGHT / 352)); }
            row() { echo $((X + 60)) $((Y + 104 + 27 + 20 * $1)); }
            eval "$3"
            for _ in $(seq 50); do
                window=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1) && [[ -n $window ]] && break
                sleep 0.2
            done
            [[ -n $window ]] || { echo "screenshots.sh: no window \"$2\"" >&2; exit 1; }
            sleep 1
            eval "$(xdotool getwindowgeometry --shell "$window")"
        fi
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
        kill $kiv && wait $kiv || true' "$1" "$2" "${3:-}" "${4:-}"
}

shoot "$build/bin/kiv" docs/main-window.png
shoot "$build/bin/skinned/kiv" docs/main-window-skinned.png
# The skinned window is the shape of its region picture: red there is cut away.
convert src/kivres/pictures/skin-region.bmp -fill black -opaque '#ff0000' -fill white +opaque black /tmp/kiv-skin-mask.png
convert docs/main-window-skinned.png /tmp/kiv-skin-mask.png -alpha off -compose CopyOpacity -composite docs/main-window-skinned.png
rm -f /tmp/kiv-skin-mask.png
# The networks are listed by name: FRITZ!Box 7170, HomeNet, NeighbourNet.
shoot "$build/bin/kiv" docs/profile-editor.png Profile \
    'xdotool mousemove --sync $(row 1) click --repeat 2 --delay 80 1'
shoot "$build/bin/kiv" docs/properties.png "Access Points" \
    'xdotool mousemove --sync $(row 1) click 1 mousemove --sync $(row 2) keydown ctrl click 1 keyup ctrl
     xdotool mousemove --sync $(at 278 107) click 1'
echo "docs/main-window.png, docs/main-window-skinned.png, docs/profile-editor.png and docs/properties.png written"
