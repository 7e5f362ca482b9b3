#!/usr/bin/env bash
# The Windows setup as a user runs it, under Wine: a silent install (/S) for
# the current user, the command-line tool and the editor started from the
# installed folder (the editor on a virtual X display, a table opened through
# its file dialog, screenshots taken), the Start menu entry and the "Apps and
# features" entry checked, and a silent uninstall that must leave no file,
# entry or registry key behind; then the same into a folder given with /D=.
# Prints how long each step took.
#
# Usage: windows_setup_test.sh SETUP.exe EXAMPLES_DIR [SHOTS_DIR]
# Uses $WINEPREFIX (made when missing). Run by scripts/windows.sh --editor.
set -euo pipefail

setup=$(realpath "$1")
examples=$(realpath "$2")
shots=${3:-$(dirname "$setup")}
readonly product="Редактор типов в Vantor"
readonly uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VantorTypes'

export WINEDEBUG=${WINEDEBUG:--all}
# Wine takes the Cyrillic names on its command line as UTF-8 only in a UTF-8 locale.
export LC_ALL=C.UTF-8
# No Mono or Gecko dialogs, and no menu entries on the Linux desktop for the
# Start menu entry the setup makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=$(command -v wine || command -v wine64)

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    local pid
    for pid in "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -z "${DISPLAY:-}" ] || import -window root "$shots/windows-setup-failure.png" 2>/dev/null || true
    exit 1
}
SECONDS=0
step() { printf -- '-- %4d s  %s\n' "$SECONDS" "$*"; }

# A display of the server's own choosing, with a window manager.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
if command -v openbox >/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
fi

step "Wine prefix $WINEPREFIX"
wineserver -k 2>/dev/null || true
"$wine" wineboot </dev/null >/dev/null 2>&1 || true
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_var() { "$wine" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
local_app_data=$(unix_path "$(windows_var LOCALAPPDATA)")
start_menu=$(unix_path "$(windows_var APPDATA)")/Microsoft/Windows/Start\ Menu/Programs
install_dir=$local_app_data/Programs/Vantor\ Types
[ ! -e "$install_dir" ] || fail "$install_dir exists before the install: remove it first"

step "install: $(basename "$setup") /S"
"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the setup ended with status $?"
for file in vantor-types.exe vantor-types-cli.exe Qt6Core.dll platforms/qwindows.dll \
            translations/qtbase_ru.qm docs/guide.md "Как начать.txt" uninstall.exe; do
    [ -f "$install_dir/$file" ] || fail "the setup installed no $file"
done
[ -f "$start_menu/$product.lnk" ] || fail "no Start menu entry «$product»"
"$wine" reg query "$uninstall_key" /v DisplayVersion >"$work/version.txt" 2>/dev/null \
    || fail "no «Apps and features» entry"
tr -d '\r' <"$work/version.txt" | grep -q 'DisplayVersion.*REG_SZ' || fail "the entry has no version"
echo "   Apps and features: $(tr -d '\r' <"$work/version.txt" | grep DisplayVersion | sed 's/  */ /g')"

step "the command-line tool from the installed folder"
(cd "$install_dir" && "$wine" vantor-types-cli.exe --version </dev/null 2>/dev/null | tr -d '\r') >"$work/cli.txt"
grep -q '^vantor-types-cli [0-9]' "$work/cli.txt" || fail "vantor-types-cli --version printed: $(cat "$work/cli.txt")"
echo "   $(cat "$work/cli.txt")"
types=$work/types
mkdir -p "$types"
cp "$examples"/*.txt "$types/"
status=0
(cd "$install_dir" && "$wine" vantor-types-cli.exe check "Z:${types//\//\\}" </dev/null 2>/dev/null) >"$work/check.txt" || status=$?
[ "$status" -le 1 ] || fail "vantor-types-cli check ended with $status"
grep -q TShips "$work/check.txt" || fail "check listed no TShips"

step "the editor from the installed folder, as the Start menu entry starts it"
# The entry starts it in the user's folder, which holds no table: the file
# dialog opens in the user's documents.
profile=$(unix_path "$(windows_var USERPROFILE)")
(cd "$profile" && "$wine" "$install_dir/vantor-types.exe" </dev/null >/dev/null 2>&1 &)
window_with_name() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }
for _ in $(seq 90); do
    [ -n "$(window_with_name 'Открыть')" ] && break
    sleep 1
done
[ -n "$(window_with_name 'Открыть')" ] || fail "no file dialog «Открыть» within 90 s"
sleep 2
import -window root "$shots/windows-setup-dialog.png"
step "the file dialog came up: $shots/windows-setup-dialog.png"
xdotool windowfocus --sync "$(window_with_name 'Открыть')" 2>/dev/null || true
xdotool type --delay 20 "Z:${types//\//\\}\\TShips.txt"
xdotool key Return
for _ in $(seq 30); do
    [ -n "$(window_with_name "$product — TShips.txt")" ] && break
    sleep 1
done
[ -n "$(window_with_name "$product — TShips.txt")" ] || fail "TShips.txt did not open"
sleep 1
import -window root "$shots/windows-setup-editor.png"
step "TShips.txt open: $shots/windows-setup-editor.png"
wineserver -k 2>/dev/null || true
"$wine" wineboot </dev/null >/dev/null 2>&1 || true

# uninstall DIR: the silent uninstall of the setup in DIR, which must leave no
# file, Start menu entry or registry key behind.
uninstall() {
    local dir=$1
    "$wine" "$dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller ended with status $?"
    # The uninstaller runs from a copy of itself in the temporary folder, so
    # that it can remove its own file; it ends a moment after this call.
    for _ in $(seq 60); do
        [ -e "$dir" ] || break
        sleep 0.5
    done
    [ ! -e "$dir" ] || fail "left in $dir after the uninstall: $(cd "$dir" && find . -mindepth 1 | head)"
    [ ! -e "$start_menu/$product.lnk" ] || fail "the Start menu entry is left"
    ! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the «Apps and features» entry is left"
    step "nothing left"
}

step "uninstall: uninstall.exe /S"
uninstall "$install_dir"

# /D= takes the rest of the command line as it stands, spaces and all,
# without quotes: cmd passes it on so, where Wine would quote an argument
# with a space.
chosen='C:\Игры\Редактор типов'
step "install into a folder of the user's choice: /S /D=$chosen"
cp "$setup" "$work/setup.exe"
"$wine" cmd /c "Z:${work//\//\\}\\setup.exe /S /D=$chosen" </dev/null >/dev/null 2>&1 \
    || fail "the setup with /D= ended with status $?"
chosen_dir=$(unix_path "$chosen")
[ -f "$chosen_dir/vantor-types.exe" ] || fail "the setup put nothing into $chosen"
[ ! -e "$install_dir" ] || fail "the setup with /D= installed into $install_dir as well"
[ -f "$start_menu/$product.lnk" ] || fail "no Start menu entry «$product»"
"$wine" reg query "$uninstall_key" /v InstallLocation >/dev/null 2>&1 || fail "no «Apps and features» entry"
uninstall "$chosen_dir"
# The folder above is the user's: it stays.
[ -d "$(dirname "$chosen_dir")" ] || fail "the uninstaller removed the folder above its own"
rmdir "$(dirname "$chosen_dir")"
echo "PASS: install, start and uninstall of $(basename "$setup") under Wine"
