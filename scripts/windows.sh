#!/usr/bin/env bash
# Builds the program for 64-bit Windows with Debian's MinGW-w64 and runs the
# tests under Wine.
#   scripts/windows.sh           the core, its tests and the command-line tool,
#                                over PCRE2 for MinGW (built once per machine
#                                into a cache folder, under a minute); the
#                                tests run under Wine (a few minutes)
#   scripts/windows.sh --editor  the same, then Qt 6 for MinGW (built once per
#                                machine into a cache folder, about half an
#                                hour on two cores), the editor and its window
#                                tests, run under Wine on the offscreen
#                                platform, vantor-types-windows-x64.zip and
#                                vantor-types-setup-x64.exe
# Environment: WIN_BUILD_DIR (default build-windows), QT_MINGW_CACHE (the cache
# folder; default $XDG_CACHE_HOME/vantor-types or ~/.cache/vantor-types), JOBS
# (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

editor=0
case "${1:-}" in
    "") ;;
    --editor) editor=1 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: $0 [--editor]" >&2; exit 2 ;;
esac

source ./scripts/deps.sh
install_missing "${WINDOWS_PACKAGES[@]}"

jobs=${JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
build_dir=$root/${WIN_BUILD_DIR:-build-windows}
cache=${QT_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantor-types}
qt_prefix=$cache/qt6-mingw-x64
pcre2_prefix=$cache/pcre2-mingw-x64

# Wine keeps its state in a prefix of its own, made once, without the
# dialogs that offer to install Mono and Gecko (nothing here needs them).
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine || command -v wine64)
wine_ready() {
    mkdir -p "$WINEPREFIX"
    # One server for the whole run: every test program would otherwise
    # start and stop its own, which costs seconds each.
    wineserver -p 2>/dev/null || true
    # The first program of a session starts Wine's own services, which keep
    # that program's output open after it ends: ctest would wait on it until
    # its timeout. They are started here, holding nothing.
    "$wine" wineboot </dev/null >/dev/null 2>&1 || true
}
wine_done() { wineserver -k 2>/dev/null || true; }

# The source of a Debian package, unpacked into a folder of its own. It comes
# through a private apt configuration with deb-src lines for the archive the
# machine already uses, so the machine's own apt setup stays as it is. The
# newest version is taken whose source the archive still serves (a mirror may
# lack the security archive's sources), older ones after it.
fetch_source() {
    local package=$1 dest=$2
    install_missing dpkg-dev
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
    local version
    for version in $(apt-cache "${opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -r -V -u); do
        rm -rf "$dest"
        mkdir -p "$dest"
        (cd "$dest" && apt-get "${opts[@]}" source -q "$package=$version") && return 0
        echo "No source of $package $version from the archive; trying an older one" >&2
    done
    echo "No source of $package could be fetched" >&2
    exit 1
}

# The unpacked source of `package` in `dir`, or nothing before the first
# fetch. The folder is absent on a new machine, and find's failure on it
# would end the script under set -e.
source_dir() {
    local package=$1 dir=$2
    [ -d "$dir" ] || return 0
    find "$dir" -maxdepth 1 -mindepth 1 -type d -name "$package-*" -print -quit
}

build_qt() {
    if [ -f "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" ] \
        && [ -f "$qt_prefix/plugins/platforms/qwindows.dll" ]; then
        return
    fi
    echo "Building Qt 6 for MinGW into $qt_prefix (once per machine)"
    local src
    src=$(source_dir qt6-base "$cache/src")
    if [ -z "$src" ]; then
        fetch_source qt6-base "$cache/src"
        src=$(source_dir qt6-base "$cache/src")
        [ -n "$src" ] || { echo "No qt6-base source in $cache/src after apt-get source" >&2; exit 1; }
    fi
    # With OpenGL off the window code still asks dynamic OpenGL whether it
    # renders in software; the guard answers no without it.
    local win=$src/src/plugins/platforms/windows/qwindowswindow.cpp
    sed -i '/^static inline bool isSoftwareGl()/,/^}/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' "$win"
    grep -q '^#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)$' "$win"
    # Gui builds the DirectWrite font database only with Direct2D, which is
    # off; the plugin then takes the GDI one.
    local integration=$src/src/plugins/platforms/windows/qwindowsintegration.cpp
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$integration"
    # A build cut short goes on where it stopped.
    if [ ! -f "$cache/qt-build/build.ninja" ]; then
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
    fi
    cmake --build "$cache/qt-build" --parallel "$jobs"
    cmake --install "$cache/qt-build"
}

if [ "${QT_ONLY:-0}" = 1 ]; then
    build_qt
    exit 0
fi

# GoogleTest for MinGW from the sources Debian's googletest package installs.
build_gtest() {
    local prefix=$build_dir/googletest
    [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return
    cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
    cmake --build "$build_dir/googletest-build" --parallel "$jobs"
    cmake --install "$build_dir/googletest-build" >/dev/null
}

# PCRE2 for MinGW, the regular expressions of the core: the 8-bit library
# alone, static, with its machine-code compiler, from Debian's own pcre2
# source package; built once into the cache folder (under a minute).
build_pcre2() {
    [ -f "$pcre2_prefix/lib/libpcre2-8.a" ] && [ -f "$pcre2_prefix/include/pcre2.h" ] && return
    echo "Building PCRE2 for MinGW into $pcre2_prefix (once per machine)"
    local src
    src=$(source_dir pcre2 "$cache/pcre2-src")
    if [ -z "$src" ]; then
        fetch_source pcre2 "$cache/pcre2-src"
        src=$(source_dir pcre2 "$cache/pcre2-src")
        [ -n "$src" ] || { echo "No pcre2 source in $cache/pcre2-src after apt-get source" >&2; exit 1; }
    fi
    rm -rf "$cache/pcre2-build"
    cmake -S "$src" -B "$cache/pcre2-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$pcre2_prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
        -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
        -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
        -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF \
        -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF >/dev/null
    cmake --build "$cache/pcre2-build" --parallel "$jobs"
    cmake --install "$cache/pcre2-build" >/dev/null
}

# The core, its tests and the command-line tool. The programs carry the
# MinGW runtime inside, so they run without its DLLs.
build_core() {
    mkdir -p "$build_dir"
    build_gtest
    build_pcre2
    cmake -S "$root" -B "$build_dir/core" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DVT_PCRE2_PREFIX="$pcre2_prefix" \
        -DCMAKE_EXE_LINKER_FLAGS="-static" \
        -DGTest_DIR="$build_dir/googletest/lib/cmake/GTest" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
        -DVT_BUILD_UI=OFF -DVT_BUILD_BENCH=OFF
    cmake --build "$build_dir/core" --parallel "$jobs"
}

run_tests() {
    local dir=$1
    shift
    wine_ready
    local status=0
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" "$@" || status=$?
    wine_done
    return $status
}

# The MinGW runtime that Qt's DLLs and the editor take from DLLs of their own.
runtime_dlls() {
    local gcc_dir
    gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    echo "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" \
        "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)"
}

# Wine passes no QT_* variable from the environment to a program; its own
# environment, in the prefix's registry, does.
wine_env() {
    local name=$1 value=${2:-}
    if [ -n "$value" ]; then
        "$wine" reg add 'HKCU\Environment' /v "$name" /d "$value" /f >/dev/null 2>&1
    else
        "$wine" reg delete 'HKCU\Environment' /v "$name" /f >/dev/null 2>&1 || true
    fi
}

windows_path() { echo "Z:${1//\//\\}"; }

# The editor and its window tests against Qt for MinGW.
build_editor() {
    cmake -S "$root" -B "$build_dir/editor" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DVT_PCRE2_PREFIX="$pcre2_prefix" \
        -DGTest_DIR="$build_dir/googletest/lib/cmake/GTest" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
        -DVT_BUILD_UI=ON -DVT_BUILD_BENCH=OFF
    # The core's tests ran in the core's build already.
    cmake --build "$build_dir/editor" --parallel "$jobs" --target src/ui/all src/cli/all tests/ui/all
}

run_window_tests() {
    # Qt's Russian texts are a separate source package; Debian's copy serves
    # Qt for MinGW too, where the test programs find it by Qt's own prefix.
    mkdir -p "$qt_prefix/translations"
    cp /usr/share/qt6/translations/qtbase_ru.qm "$qt_prefix/translations/"
    local dlls=("$qt_prefix/bin") dll
    for dll in $(runtime_dlls); do dlls+=("$(dirname "$dll")"); done
    local winepath="" dir
    for dir in "${dlls[@]}"; do winepath+="$(windows_path "$dir");"; done
    export WINEPATH=$winepath
    wine_ready
    wine_env QT_QPA_PLATFORM offscreen
    # The offscreen platform on Windows reads fonts from a folder of its own;
    # the tests get the DejaVu fonts they have on Linux.
    wine_env QT_QPA_FONTDIR "$(windows_path /usr/share/fonts/truetype/dejavu)"
    # Qt's test log on Windows goes to the debugger's channel unless told
    # otherwise, and a failure would show in ctest's output with no reason.
    wine_env QT_FORCE_STDERR_LOGGING 1
    local status=0
    ctest --test-dir "$build_dir/editor" --output-on-failure --parallel "$jobs" \
        -R '_test$' --timeout 600 || status=$?
    wine_env QT_QPA_PLATFORM
    wine_env QT_QPA_FONTDIR
    wine_env QT_FORCE_STDERR_LOGGING
    wine_done
    return $status
}

# The program as a user gets it: the editor and the command-line tool, the
# Qt DLLs and plugins they load, the MinGW runtime, Qt's Russian texts, the
# guide with the pictures it shows (docs/) and the Russian «Как начать». The
# same folder goes into the zip and into the setup.
stage_editor() {
    local stage=$1
    rm -rf "$stage"
    mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
    cp "$build_dir/editor/src/ui/vantor-types.exe" "$build_dir/editor/src/cli/vantor-types-cli.exe" "$stage/"
    cp "$qt_prefix/bin/Qt6Core.dll" "$qt_prefix/bin/Qt6Gui.dll" "$qt_prefix/bin/Qt6Widgets.dll" "$stage/"
    cp $(runtime_dlls) "$stage/"
    cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
    cp "$qt_prefix"/plugins/styles/*.dll "$stage/styles/" 2>/dev/null || true
    # Qt's own texts in Russian: the file dialog, the editors' context menus.
    cp /usr/share/qt6/translations/qtbase_ru.qm "$stage/translations/"
    # The MinGW runtime and Qt come with their symbols; the package needs none.
    find "$stage" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded
    # Qt looks for its plugins and texts beside the program.
    printf '[Paths]\nPrefix = .\n' >"$stage/qt.conf"
    # The build's install rule knows which pictures the guide shows.
    cmake --install "$build_dir/editor" --component guide --prefix "$stage" >/dev/null
    # Notepad reads UTF-8 by its mark; Windows text has CR LF line ends.
    { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$root/packaging/windows/quick-start-ru.txt"; } >"$stage/Как начать.txt"
}

project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/editor/CMakeCache.txt"
}

# Windows' version information has four numbers: 1.2 is 1.2.0.0.
four_part_version() {
    local major minor patch tweak
    IFS=. read -r major minor patch tweak <<<"$(project_version)"
    echo "${major:-0}.${minor:-0}.${patch:-0}.${tweak:-0}"
}

pack_zip() {
    local zip=$build_dir/vantor-types-windows-x64.zip
    rm -f "$zip"
    # Python's zip marks the Cyrillic name of «Как начать.txt» as UTF-8, which
    # Windows' own unpacker reads; Info-ZIP's zip leaves it unmarked.
    (cd "$build_dir/package" && python3 - "$zip" vantor-types <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for folder, subfolders, files in os.walk(sys.argv[2]):
        subfolders.sort()
        for name in sorted(files):
            archive.write(os.path.join(folder, name))
PY
    )
    echo "Packed $zip"
}

# The setup: packaging/windows/setup.nsi over the same folder. The
# uninstaller removes exactly the files and folders put there, listed here.
pack_setup() {
    local stage=$build_dir/package/vantor-types
    local files=$build_dir/package/uninstall-files.nsh
    local path
    : >"$files"
    while IFS= read -r path; do
        printf 'Delete "$INSTDIR\\%s"\n' "${path//\//\\}" >>"$files"
    done < <(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
    while IFS= read -r path; do
        printf 'RMDir "$INSTDIR\\%s"\n' "${path//\//\\}" >>"$files"
    done < <(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r)
    local setup=$build_dir/vantor-types-setup-x64.exe
    rm -f "$setup"
    makensis -V2 -INPUTCHARSET UTF8 \
        -DVERSION="$(project_version)" -DVERSION4="$(four_part_version)" \
        -DSTAGE="$stage" -DFILES="$files" \
        -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
        -DICON="$build_dir/editor/vantor-types.ico" -DOUTFILE="$setup" \
        "$root/packaging/windows/setup.nsi"
    echo "Packed $setup"
}

pack_editor() {
    stage_editor "$build_dir/package/vantor-types"
    pack_zip
    pack_setup
}

# The packed program started from the package under Wine on a virtual X
# display, the sample TShips.txt typed into its file dialog, and a screenshot
# of what shows: build-windows/windows-wine.png.
screenshot_editor() {
    local tool
    for tool in Xvfb xdotool xwd convert; do
        command -v "$tool" >/dev/null || { echo "No $tool: no screenshot"; return 0; }
    done
    # A display number of the server's own choosing, free on a shared machine.
    local display_file=$build_dir/xvfb-display
    rm -f "$display_file"
    Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    local xvfb=$! _
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || { echo "Xvfb did not start: no screenshot"; kill "$xvfb" 2>/dev/null; return 0; }
    local display=":$(head -n1 "$display_file")"
    local wm=""
    if command -v openbox >/dev/null; then
        DISPLAY=$display openbox >/dev/null 2>&1 &
        wm=$!
    fi
    # Wine's desktop process is started by the first program of the session:
    # with the display, or no window shows.
    wine_done
    export DISPLAY=$display
    wine_ready
    (cd "$build_dir/package/vantor-types" && "$wine" vantor-types.exe >/dev/null 2>&1 &)
    # Wine takes a few seconds to start a program; the dialog comes a second later.
    local waited=0
    until xdotool search --name 'Vantor' >/dev/null 2>&1 || [ $waited -ge 60 ]; do
        sleep 1
        waited=$((waited + 1))
    done
    sleep 2
    DISPLAY=$display xdotool type --delay 20 "$(windows_path "$root/examples/types/TShips.txt")"
    DISPLAY=$display xdotool key Return
    sleep 4
    DISPLAY=$display xwd -root -silent | convert xwd:- "$build_dir/windows-wine.png"
    wine_done
    kill $wm "$xvfb" 2>/dev/null || true
    echo "Screenshot: $build_dir/windows-wine.png"
}

build_core
core_status=0
run_tests "$build_dir/core" || core_status=$?

if [ "$editor" = 1 ]; then
    build_qt
    build_editor
    window_status=0
    run_window_tests || window_status=$?
    pack_editor
    screenshot_editor
    # The setup as a user runs it: install, start, uninstall.
    setup_status=0
    bash "$root/tests/package/windows_setup_test.sh" "$build_dir/vantor-types-setup-x64.exe" \
        "$root/examples/types" "$build_dir" || setup_status=$?
    [ "$window_status" = 0 ] || exit $window_status
    [ "$setup_status" = 0 ] || exit $setup_status
fi
exit $core_status
