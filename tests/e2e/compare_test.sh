#!/usr/bin/env bash
# The comparison with the backup through the real program, under openbox:
# after an edit the differing cells are marked, F7 goes to the first
# difference, a save keeps the comparison with the backup, Escape ends it.
#
# Usage: compare_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox convert import
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"
# The backup holds an older third field of ship_01; the file the shown table.
LC_ALL=C sed 's/^\(ship_01;[^;]*;\)890;/\1777;/' "$examples/TShips.txt" >"$types/TShips.txt.old"
cp "$types/TShips.txt.old" "$work/TShips.old.orig"
# F7 goes to that field, where «f7» is typed and saved.
LC_ALL=C sed 's/^\(ship_01;[^;]*;\)890;/\1f7;/' "$examples/TShips.txt" >"$work/TShips.expected"
cmp -s "$types/TShips.txt.old" "$examples/TShips.txt" && fail "the example has no ship_01 with 890"
readonly caption="$main_title — TShips.txt"

# Pixels of a background colour in a screenshot of the main window.
pixels_of() {
    import -window "$main" "$work/main.png"
    convert "$work/main.png" -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:int(mean*w*h)]' info:
}
compare_marks() { [ "$(pixels_of "rgb(176,208,255)")" -gt 100 ]; }
no_compare_marks() { [ "$(pixels_of "rgb(176,208,255)")" = 0 ]; }

step "virtual display with openbox"
start_display --wm

step "start the editor and open TShips.txt"
start_editor "$types"
answer_file_dialog "$types/TShips.txt"
wait_until 5 "the caption to name the table" main_title_is "$caption"

step "an edit, then «Сравнение» > «Сравнить с резервной копией»"
focus_main
xdotool key Down Down Down
edit_current_cell new
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
focus_main
xdotool key Home ctrl+Home
xdotool key alt+Cyrillic_es
wait_until 5 "the comparison menu" has_other_window
settle
# Opened from the keyboard, the menu has its first item active.
xdotool key Return
wait_until 5 "the differences to be marked" compare_marks
shot compare

step "F7 goes to the first difference; what is typed there is saved"
focus_main
xdotool key F7
edit_current_cell f7
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
wait_until 5 "the caption after the save" main_title_is "$caption"
# The edit of row 4 is saved too.
LC_ALL=C sed -i 's/^ship_02;/new;/' "$work/TShips.expected"
same_bytes "$types/TShips.txt" "$work/TShips.expected"
same_bytes "$types/TShips.txt.old" "$work/TShips.old.orig"

step "after the save the backup still differs; Escape ends the comparison"
wait_until 5 "the differences with the backup after the save" compare_marks
focus_main
xdotool key Escape
wait_until 5 "no comparison marks after Escape" no_compare_marks

passed=1
echo "PASS"
