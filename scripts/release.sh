#!/usr/bin/env bash
# Builds what this machine can release into dist/, with SHA256SUMS:
#   the Debian package, always (scripts/package-deb.sh);
#   the Windows zip and setup (scripts/windows.sh --editor) when Qt for MinGW
#   is built already (its cache, see scripts/windows.sh) or --windows is
#   given, which builds it first (about half an hour on two cores).
# Usage: scripts/release.sh [--windows]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

windows=auto
case "${1:-}" in
    "") ;;
    --windows) windows=yes ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: $0 [--windows]" >&2; exit 2 ;;
esac

dist=$root/dist
rm -rf "$dist"
mkdir -p "$dist"
DIST_DIR=dist ./scripts/package-deb.sh

cache=${QT_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantor-types}
if [ "$windows" = auto ] && [ -f "$cache/qt6-mingw-x64/plugins/platforms/qwindows.dll" ]; then
    windows=yes
fi
if [ "$windows" = yes ]; then
    ./scripts/windows.sh --editor
    win_build=$root/${WIN_BUILD_DIR:-build-windows}
    cp "$win_build/vantor-types-windows-x64.zip" "$win_build/vantor-types-setup-x64.exe" "$dist/"
else
    echo "No Qt for MinGW in $cache: no Windows zip or setup (give --windows to build it)"
fi

cd "$dist"
shopt -s nullglob
released=(*.deb *.zip *.exe)
sha256sum -- "${released[@]}" >SHA256SUMS
echo "Released into $dist:"
cat "$dist/SHA256SUMS"
