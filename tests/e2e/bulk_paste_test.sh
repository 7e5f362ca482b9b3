#!/usr/bin/env bash
# A paste of 100,000 rows from the X clipboard in the real program, as a user
# brings them over from a spreadsheet: the block goes in as one step, undo
# takes it back whole, redo brings it again, and «Да» writes exactly the
# pasted rows.
#
# Usage: bulk_paste_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox xclip
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"
cp "$examples/TShips.txt" "$work/TShips.orig"

# 100,000 rows of 10 cells: tab-separated on the clipboard, and the lines that
# a save of them writes.
awk 'BEGIN { for (r = 0; r < 100000; r++) { line = ""; for (c = 0; c < 10; c++) line = line (c ? "\t" : "") "r" r "c" c; print line } }' \
    >"$work/block.txt"
tr '\t' ';' <"$work/block.txt" | sed 's/$/;\r/' >"$work/TShips.expected"

shown_title() { xdotool getwindowname "$main" 2>/dev/null; }
edited() { [ "$(shown_title)" = "$main_title — TShips.txt*" ]; }
unedited() { [ "$(shown_title)" = "$main_title — TShips.txt" ]; }

step "virtual display with openbox"
start_display --wm

step "start the editor and open TShips.txt"
start_editor "$types"
answer_file_dialog "$types/TShips.txt"
wait_until 5 "the caption to name the table" unedited

step "100,000 rows pasted from the X clipboard at the first cell"
xclip -i -selection clipboard <"$work/block.txt"
focus_main
xdotool key ctrl+Home ctrl+v
wait_until 20 "the paste to mark the table edited" edited
settle
shot bulk-pasted

step "undo takes the whole block back, redo brings it again"
focus_main
xdotool key ctrl+z
wait_until 20 "the undo to leave the table as loaded" unedited
settle
shot bulk-undone
xdotool key ctrl+y
wait_until 20 "the redo to mark the table edited" edited

step "«Да» writes exactly the pasted rows"
focus_main
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
wait_until 20 "the saved table to be shown unedited" unedited
same_bytes "$types/TShips.txt" "$work/TShips.expected"

passed=1
echo "PASS"
