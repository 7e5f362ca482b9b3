#!/usr/bin/env bash
# The row filter through the real program, under openbox: Ctrl+Shift+L, a
# text typed under the first column, an edit in a row shown, and a save that
# writes the whole table, hidden rows included.
#
# Usage: filter_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"
# «ship_1» keeps ship_10 to ship_13; the first of them gets a new name.
LC_ALL=C sed 's/^\(ship_10;\)[^;]*;/\1edited;/' "$examples/TShips.txt" >"$work/TShips.expected"
cmp -s "$work/TShips.expected" "$examples/TShips.txt" && fail "the example has no ship_10"
readonly caption="$main_title — TShips.txt"

step "virtual display with openbox"
start_display --wm

step "start the editor and open TShips.txt"
start_editor "$types"
answer_file_dialog "$types/TShips.txt"
wait_until 5 "the caption to name the table" main_title_is "$caption"

step "Ctrl+Shift+L, «ship_1» under the first column, Escape back to the grid"
focus_main
xdotool key ctrl+shift+l
settle
xdotool type --delay 20 "ship_1"
xdotool key Return
settle
xdotool key Escape
shot filter

step "an edit in the first row shown, saved with «Да»"
xdotool key Right
edit_current_cell edited
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
wait_until 5 "the caption after the save" main_title_is "$caption"
same_bytes "$types/TShips.txt" "$work/TShips.expected"

passed=1
echo "PASS"
