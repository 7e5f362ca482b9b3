#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it in examples/types,
# so that the start-up file dialog opens on the sample tables. Without a
# display the editor runs on a virtual X display (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
source ./scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)" --target vantor-types
editor=$(cd "$build_dir" && pwd)/src/ui/vantor-types

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # Xvfb picks a free display number itself and writes it to fd 3 once it
    # accepts connections.
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not report its display" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$display_file")"
    cat <<EOF
No display found: the editor runs on the virtual X display $DISPLAY (Xvfb, 1280x1024).
To look at it from another terminal:
    DISPLAY=$DISPLAY xwd -root -silent | convert xwd:- screen.png    (x11-apps, imagemagick)
or watch and use it live with a VNC viewer after
    x11vnc -display $DISPLAY -localhost
Press Ctrl+C here to end the editor and the virtual display.
EOF
fi

cd "$root/examples/types"
"$editor"
