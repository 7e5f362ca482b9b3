#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt-get from the file,
# the command-line tool run from its installed path, the editor started from
# its installed path on a virtual X display and a table opened in it, and
# the package removed again, leaving none of its files.
#
# Usage: deb_install_test.sh PACKAGE.deb EXAMPLES_DIR
# Run as root (or with sudo at hand); refuses to touch an installed copy.
set -euo pipefail

deb=$(realpath "$1")
examples=$(realpath "$2")
editor=/usr/bin/vantor-types
source "$(dirname "$0")/../e2e/lib.sh"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if dpkg-query -W -f='${Status}' vantor-types 2>/dev/null | grep -q 'install ok installed'; then
    echo "vantor-types is installed already: remove it first, the test installs and removes its own" >&2
    exit 1
fi

e2e_setup Xvfb xdotool openbox
removed=0
remove_package() {
    [ "$removed" = 1 ] && return 0
    removed=1
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -q vantor-types >"$work/remove.log" 2>&1
}
trap 'remove_package || true; cleanup' EXIT

step "install $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "$deb" >"$work/install.log" 2>&1 \
    || fail "apt-get install failed: $(tail -n 5 "$work/install.log")"
installed_files=$(dpkg-query -L vantor-types)
for file in /usr/bin/vantor-types /usr/bin/vantor-types-cli \
            /usr/share/applications/vantor-types.desktop \
            /usr/share/icons/hicolor/scalable/apps/vantor-types.svg \
            /usr/share/man/man1/vantor-types-cli.1.gz; do
    [ -f "$file" ] || fail "the package installed no $file"
done
ls /usr/share/metainfo/*.metainfo.xml | grep -q . || fail "the package installed no metainfo"

step "vantor-types-cli --help and check from /usr/bin"
help=$(/usr/bin/vantor-types-cli --help)
grep -q '^Использование: vantor-types-cli check ПАПКА' <<<"$help" || fail "unexpected help: $help"
types=$work/types
mkdir -p "$types"
cp "$examples"/*.txt "$types/"
status=0
/usr/bin/vantor-types-cli check "$types" >"$work/check.txt" || status=$?
[ "$status" -le 1 ] || fail "vantor-types-cli check ended with $status: $(cat "$work/check.txt")"
grep -q 'TShips' "$work/check.txt" || fail "check listed no TShips: $(cat "$work/check.txt")"

step "start $editor and open TShips.txt"
start_on_table "$types" "$main_title — TShips.txt"
shot installed-editor
kill "$editor_pid"
wait "$editor_pid" 2>/dev/null || true

step "remove the package"
remove_package || fail "apt-get purge failed: $(tail -n 5 "$work/remove.log")"
for file in $installed_files; do
    [ -d "$file" ] && continue
    [ ! -e "$file" ] || fail "$file is left after the package was removed"
done
passed=1
echo "PASS: the package installs, its programs start from /usr/bin, and it removes cleanly"
