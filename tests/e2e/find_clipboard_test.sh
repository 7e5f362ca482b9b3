#!/usr/bin/env bash
# Ranges, find and the search of all tables through the real program, under
# openbox: a range copied from the grid reaches the X clipboard as
# tab-separated text; a block pasted from the X clipboard grows the table; a
# find moves the current cell; a search of all tables opens a match in
# another table. Each step is checked in the bytes that «Да» then writes.
#
# Usage: find_clipboard_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox xclip iconv
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$examples/TLaser.txt" "$types/"
cp "$examples/TShips.txt" "$work/TShips.orig"
cp "$examples/TLaser.txt" "$work/TLaser.orig"
readonly crlf=$'\r\n'

# Saves the shown table through «Сохранить» and «Да».
save_shown() {
    focus_main
    xdotool key ctrl+s
    wait_until 5 "the save prompt" prompt_shown
    settle
    click_answer Да
}

search_window() { window_named "Найти во всех таблицах"; }
search_window_shown() { search_window >/dev/null; }
main_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]; }

step "virtual display with openbox"
start_display --wm

step "start the editor and open TShips.txt"
start_editor "$types"
answer_file_dialog "$types/TShips.txt"
wait_until 5 "the caption to name the table" main_title_is "$main_title — TShips.txt"

step "a range copied from the grid is tab-separated text on the X clipboard"
focus_main
xdotool key Down shift+Right shift+Down
settle
shot range-selected
xdotool key ctrl+c
settle
expected=$(printf 'ship_00\tСтриж\nship_01\tГарпун\n.')
got=$(xclip -o -selection clipboard; echo .)
[ "$got" = "$expected" ] || fail "the clipboard holds $(printf '%q' "$got")"

step "a block pasted from the X clipboard at the last cell grows the table"
printf 'p1\tp2\nq1\tq2\tq3\n' | xclip -i -selection clipboard
xdotool key ctrl+End ctrl+v
settle
shot block-pasted
save_shown
{
    head -n 14 "$work/TShips.orig"
    LC_ALL=C sed -n '15s/[^;]*;\r$/p1;p2;\r/p' "$work/TShips.orig"
    printf ';;;;;;;;;q1;q2;q3;%s' "$crlf"
} >"$work/TShips.expected"
same_bytes "$types/TShips.txt" "$work/TShips.expected"

step "a find moves the current cell"
focus_main
xdotool key ctrl+Home ctrl+f
settle
xdotool type --delay 20 Kestrel
xdotool key Return
settle
shot find-bar
xdotool key Escape
settle
xdotool type --delay 20 Falcon
xdotool key Return
save_shown
LC_ALL=C sed 's/^ship_13;Kestrel;/ship_13;Falcon;/' "$work/TShips.expected" >"$work/TShips.found"
same_bytes "$types/TShips.txt" "$work/TShips.found"

step "a search of all tables opens a match in another table"
focus_main
xdotool key ctrl+shift+f
wait_until 5 "the search window" search_window_shown
settle
xdotool type --delay 20 laser_2
xdotool key Return
sleep 1
shot find-all-results
# Down goes from the query into the list of matches; Enter opens the first.
xdotool key Down Return
wait_until 5 "TLaser to be shown" main_title_is "$main_title — TLaser.txt"
# The main window comes to the front with the match's cell current.
wait_until 5 "the main window to be active" main_active
settle
xdotool type --delay 20 laser_X
xdotool key Return
save_shown
LC_ALL=C sed 's/^laser_2;/laser_X;/' "$work/TLaser.orig" >"$work/TLaser.expected"
same_bytes "$types/TLaser.txt" "$work/TLaser.expected"

passed=1
echo "PASS"
