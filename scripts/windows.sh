#!/usr/bin/env bash
# Builds the program for 64-bit Windows with Debian's MinGW-w64 and runs the
# tests under Wine.
#   scripts/windows.sh           the core, its tests and the command-line tool;
#                                the tests run under Wine (a few minutes)
#   scripts/windows.sh --editor  the same, then Qt 6 for MinGW (built once per
#                                machine into a cache folder, about 50 minutes
#                                on two cores), the editor and its window
#                                tests, run under Wine on the offscreen
#                                platform, and vantor-types-windows-x64.zip
# Environment: WIN_BUILD_DIR (default build-windows), QT_MINGW_CACHE (default
# $XDG_CACHE_HOME/vantor-types or ~/.cache/vantor-types), JOBS (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

editor=0
case "${1:-}" in
    "") ;;
    --editor) editor=1 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: $0 [--editor]" >&2; exit 2 ;;
esac

source ./scripts/deps.sh
install_missing "${WINDOWS_PACKAGES[@]}"

jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
build_dir=$root/${WIN_BUILD_DIR:-build-windows}
cache=${QT_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantor-types}
qt_prefix=$cache/qt6-mingw-x64

# Wine keeps its state in a prefix of its own, made once, without the
# dialogs that offer to install Mono and Gecko (nothing here needs them).
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine || command -v wine64)
wine_ready() {
    mkdir -p "$WINEPREFIX"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$wine" wineboot --init >/dev/null 2>&1 || true
    fi
    # One server for the whole run: every test program would otherwise
    # start and stop its own, which costs seconds each.
    wineserver -p 2>/dev/null || true
}
wine_done() { wineserver -k 2>/dev/null || true; }

# Qt 6 for MinGW from Debian's own qt6-base source package. The source comes
# through a private apt configuration with deb-src lines for the archive the
# machine already uses, so the machine's own apt setup stays as it is.
fetch_qt_source() {
    local apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
    : >"$apt/sources.list"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        grep -E '^deb[[:space:]].*debian' "$f" | sed 's/^deb\b/deb-src/' >>"$apt/sources.list" || true
    done
    rm -f "$apt/sources.list.d/"*.sources
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        grep -q 'debian' "$f" || continue
        sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list"
                -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                -o "Dir::State::Lists=$apt/lists"
                -o "Dir::Cache::Archives=$apt/archives"
                -o "Dir::State::status=/var/lib/dpkg/status"
                -o "APT::Sandbox::User=root")
    apt-get "${opts[@]}" update -q
    rm -rf "$cache/src"
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get "${opts[@]}" source -q qt6-base)
}

build_qt() {
    if [ -f "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] \
        && [ -f "$qt_prefix/plugins/platforms/qwindows.dll" ]; then
        return
    fi
    echo "Building Qt 6 for MinGW into $qt_prefix (once per machine)"
    install_missing dpkg-dev
    fetch_qt_source
    local src
    src=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base*' | head -n1)
    # With OpenGL off the window code still asks dynamic OpenGL whether it
    # renders in software; the guard answers no without it.
    local win=$src/src/plugins/platforms/windows/qwindowswindow.cpp
    sed -i '/^static inline bool isSoftwareGl()/,/^}/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' "$win"
    grep -q '^#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)$' "$win"
    rm -rf "$cache/qt-build"
    cmake -S "$src" -B "$cache/qt-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_pkg_config=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF \
        -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_direct2d=OFF
    cmake --build "$cache/qt-build" --parallel "$jobs"
    cmake --install "$cache/qt-build"
}

if [ "${QT_ONLY:-0}" = 1 ]; then
    build_qt
    exit 0
fi
