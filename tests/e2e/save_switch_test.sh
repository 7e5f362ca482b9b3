#!/usr/bin/env bash
# The editor as a user drives it, on a virtual X display: answer the start-up
# file dialog with a copy of TShips.txt, edit a cell, pick TLaser and answer
# "Да" with the backup box ticked; the table file and its backup must then hold
# exactly the expected bytes. Then "Нет" after "Сохранить" must write nothing
# and keep the edit for the next "Да", and "Выход" with the prompt shown must
# end the program.
#
# Usage: save_switch_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
# "TLaser" in the Types menu, counted from its first item "Animations".
readonly tlaser_steps=29

e2e_setup Xvfb xdotool
types=$work/types
mkdir -p "$types"

# A menu popup tall enough to be the Types menu with its 47 items.
types_menu_shown() {
    local window height
    for window in $(other_windows); do
        height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
        [ "${height:-0}" -gt 400 ] && return 0
    done
    return 1
}

step "virtual display"
start_display

cp "$examples/TShips.txt" "$examples/TLaser.txt" "$types/"
cp "$examples/TShips.txt" "$work/TShips.orig"
cp "$examples/TLaser.txt" "$work/TLaser.orig"
# "Да" writes the table as loaded, with the edited first cell of row 1.
LC_ALL=C sed '1s/^[^;]*;/abc;/' "$work/TShips.orig" >"$work/TShips.expected"
cmp -s "$work/TShips.orig" "$work/TShips.expected" && fail "the expected TShips.txt equals the original"
# The edit that "Нет" keeps, written by the "Да" after it.
LC_ALL=C sed '1s/^[^;]*;/xyz;/' "$work/TLaser.orig" >"$work/TLaser.expected"

step "start the editor"
start_editor "$types"

step "answer the start-up file dialog"
answer_file_dialog "$types/TShips.txt"

step "edit a cell, pick TLaser, answer Да"
edit_current_cell abc
open_file_menu
xdotool key Right Right
wait_until 5 "the Types menu" types_menu_shown
settle
for _ in $(seq "$tlaser_steps"); do
    xdotool key Down
done
xdotool key Return
wait_until 5 "the save prompt" prompt_shown
settle
shot prompt-over-main
answer_prompt Return
same_bytes "$types/TShips.txt" "$work/TShips.expected"
same_bytes "$types/TShips.txt.old" "$work/TShips.orig"
same_bytes "$types/TLaser.txt" "$work/TLaser.orig"
[ ! -e "$types/TLaser.txt.old" ] || fail "TLaser.txt.old made before TLaser was saved"

step "edit TLaser, Сохранить, answer Нет"
edit_current_cell xyz
choose_save
shot prompt-before-no
click_answer Нет
same_bytes "$types/TLaser.txt" "$work/TLaser.orig"
[ ! -e "$types/TLaser.txt.old" ] || fail "Нет made a backup"

step "Сохранить, answer Да: the edit kept by Нет is written now"
choose_save
click_answer Да
same_bytes "$types/TLaser.txt" "$work/TLaser.expected"
same_bytes "$types/TLaser.txt.old" "$work/TLaser.orig"

step "Выход with unsaved edits asks; «Нет» ends the program without saving"
edit_current_cell zzz
choose_save
open_file_menu
# Up from no item goes round to the last one, «Выход».
xdotool key Up Return
wait_until 5 "the question before closing" has_other_window
settle
shot close-question
# «Да» has the focus; «Нет» is the next button.
xdotool key Tab Return
wait_until 10 "the editor to end" editor_ended
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=
same_bytes "$types/TLaser.txt" "$work/TLaser.expected"
same_bytes "$types/TShips.txt" "$work/TShips.expected"

passed=1
echo "PASS"
