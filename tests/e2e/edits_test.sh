#!/usr/bin/env bash
# The user's edits through the real program, under openbox: what a cell cannot
# hold is refused; the caption and the changed-cell marks follow edits, undo
# and saves; Escape and «Нет» in the save prompt keep the edits; the menus open
# from the keyboard; closing with unsaved edits asks, also when the save fails.
#
# Usage: edits_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox xclip convert import
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"
cp "$examples/TShips.txt" "$work/TShips.orig"
# The first field of the first line as typed below, after the refusals.
LC_ALL=C sed '1s/^[^;]*;/xy;/' "$work/TShips.orig" >"$work/TShips.expected"
readonly caption="$main_title — TShips.txt"

# Pixels of the changed-cell background in a screenshot of the main window.
changed_pixels() {
    import -window "$main" "$work/main.png"
    convert "$work/main.png" -fill black +opaque "rgb(255,236,160)" -fill white \
        -opaque "rgb(255,236,160)" -format '%[fx:int(mean*w*h)]' info:
}
marks_shown() { [ "$(changed_pixels)" -gt 100 ]; }
no_marks() { [ "$(changed_pixels)" = 0 ]; }
menu_shown() { has_other_window; }
no_menu() { only_main_window; }

start_on_table "$types" "$caption"

step "refused: «;» and Ctrl+Enter typed, «ł» outside Windows-1251, a pasted «;»"
focus_main
xdotool type --delay 20 "x;y"
xdotool key ctrl+Return
xdotool type --delay 20 "ł"
printf 'p;q' | xclip -i -selection clipboard
xdotool key ctrl+v
settle
shot refused
xdotool key Return
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
wait_until 5 "the changed cell to be marked" marks_shown

step "undo and redo: a cell edit and an added row"
xdotool key ctrl+z
wait_until 5 "the caption after undo" main_title_is "$caption"
wait_until 5 "no marks after undo" no_marks
xdotool key ctrl+y
wait_until 5 "the caption after redo" main_title_is "$caption*"
# Tab goes on to the width box and «Добавить строку»; Shift+Tab comes back.
xdotool key Tab Tab space
settle
xdotool key ctrl+z shift+Tab shift+Tab
settle

step "Escape hides the prompt without an answer; «Нет» after «Сохранить» keeps the edits"
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
answer_prompt Escape
same_bytes "$types/TShips.txt" "$work/TShips.orig"
main_title_is "$caption*" || fail "Escape lost the edits"
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Нет
same_bytes "$types/TShips.txt" "$work/TShips.orig"
main_title_is "$caption*" || fail "«Нет» lost the edits"

step "«Да» saves the edits and nothing else; the caption and the marks follow"
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
same_bytes "$types/TShips.txt" "$work/TShips.expected"
same_bytes "$types/TShips.txt.old" "$work/TShips.orig"
wait_until 5 "the caption after the save" main_title_is "$caption"
wait_until 5 "no marks after the save" no_marks

step "F10 and Alt with an access key open the menus"
focus_main
xdotool key F10
wait_until 5 "the File menu after F10" menu_shown
xdotool key Escape Escape
wait_until 5 "the menu to close" no_menu
focus_main
xdotool key alt+Cyrillic_te
wait_until 5 "the Types menu after Alt+Т" menu_shown
shot types-menu-by-access-key
xdotool key Escape Escape
wait_until 5 "the menu to close" no_menu

step "closing with unsaved edits asks: «Отмена» keeps the program"
edit_current_cell z
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
xdotool key alt+F4
wait_until 5 "the question before closing" has_other_window
settle
shot close-question
xdotool key Escape
wait_until 5 "the question to close" only_main_window
main_title_is "$caption*" || fail "«Отмена» lost the edits"

step "a save that fails: the error is shown and nothing is lost"
mv "$types" "$work/moved"
focus_main
xdotool key alt+F4
wait_until 5 "the question before closing" has_other_window
settle
xdotool key Return
sleep 0.5
wait_until 5 "the error box" has_other_window
shot save-failed
xdotool key Return
wait_until 5 "the error box to close" only_main_window
editor_ended && fail "the editor ended although its edits were not saved"
main_title_is "$caption*" || fail "the failed save lost the edits"
mv "$work/moved" "$types"

step "«Нет» ends the program without saving"
focus_main
xdotool key alt+F4
wait_until 5 "the question before closing" has_other_window
settle
# «Да» has the focus; «Нет» is the next button.
xdotool key Tab Return
wait_until 10 "the editor to end" editor_ended
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=
same_bytes "$types/TShips.txt" "$work/TShips.expected"

passed=1
echo "PASS"
