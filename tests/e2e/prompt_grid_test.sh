#!/usr/bin/env bash
# The save prompt and the grid from the keyboard, under openbox: every showing
# of the prompt starts on «Да», so Enter saves after «Нет» or Escape in the
# showing before; Escape withdraws a pick, so a later «Нет» keeps the shown
# table and its edits; after Ctrl++ the selection extends from the new row,
# and Ctrl+Shift+End selects to the end; a save keeps the current cell and
# the view. Each step is checked by the bytes of the saved file.
#
# Usage: prompt_grid_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
# "TGates" in the Types menu, counted as the other scripts count "TLaser".
readonly tgates_steps=28
readonly rows=400

e2e_setup Xvfb xdotool openbox import compare
types=$work/types
mkdir -p "$types"
cp "$examples/TGates.txt" "$types/"
for row in $(seq "$rows"); do
    printf 'r%da;r%db;r%dc;r%dd;r%de;\r\n' "$row" "$row" "$row" "$row" "$row"
done >"$types/TShips.txt"
cp "$types/TShips.txt" "$work/expected"
readonly caption="$main_title — TShips.txt"

# set_field LINE TEXT: the first field of that line of the expected file.
set_field() {
    LC_ALL=C sed -i "$1s/^[^;]*;/$2;/" "$work/expected"
}
saved_as_expected() { same_bytes "$types/TShips.txt" "$work/expected"; }

in_prompt() {
    local prompt
    prompt=$(window_named "$prompt_title") || fail "no prompt"
    xdotool windowfocus --sync "$prompt"
    settle
    xdotool key "$@"
}

save_key() {
    focus_main
    xdotool key ctrl+s
    wait_until 5 "the save prompt" prompt_shown
    settle
}

# Ctrl+S and Enter: a save, if Enter answers «Да».
save_by_enter() {
    save_key
    in_prompt Return
    wait_until 5 "the prompt to hide after Enter" prompt_gone
    wait_until 5 "the caption after the save" main_title_is "$caption"
}

start_on_table "$types" "$caption"

step "«Нет» by Tab and Space, then Enter in the next showing saves"
focus_main
xdotool key ctrl+Home
edit_current_cell k1
save_key
in_prompt Tab space
wait_until 5 "the prompt to hide after «Нет»" prompt_gone
main_title_is "$caption*" || fail "«Нет» lost the edit"
saved_as_expected
save_by_enter
set_field 1 k1
saved_as_expected

step "Shift+Tab and Escape, then Enter in the next showing saves"
edit_current_cell k2
save_key
in_prompt shift+Tab Escape
wait_until 5 "the prompt to hide after Escape" prompt_gone
saved_as_expected
save_by_enter
set_field 1 k2
saved_as_expected

step "a pick of TGates withdrawn by Escape: «Нет» after «Сохранить» keeps TShips and its edit"
edit_current_cell k3
focus_main
xdotool key F10
wait_until 5 "the File menu after F10" has_other_window
xdotool key Right Right
settle
for _ in $(seq "$tgates_steps"); do
    xdotool key Down
done
xdotool key Return
wait_until 5 "the save prompt after the pick" prompt_shown
settle
shot prompt-with-pick
in_prompt Escape
wait_until 5 "the prompt to hide after Escape" prompt_gone
save_key
shot prompt-without-pick
in_prompt Tab space
wait_until 5 "the prompt to hide after «Нет»" prompt_gone
main_title_is "$caption*" || fail "«Нет» switched tables or lost the edit"
saved_as_expected
save_by_enter
set_field 1 k3
saved_as_expected

step "Ctrl++, Shift+Down twice and Ctrl+- take out the new row and the two below it"
focus_main
xdotool key ctrl+Home Down ctrl+plus
settle
xdotool key shift+Down shift+Down
settle
shot rows-selected-after-insert
xdotool key ctrl+minus
save_by_enter
LC_ALL=C sed -i '2,3d' "$work/expected"
saved_as_expected

step "Ctrl+Shift+End selects to the end of the table; Delete empties it"
focus_main
last=$((rows - 2))
xdotool key ctrl+End Home Up Up ctrl+shift+End
settle
shot selected-to-the-end
xdotool key Delete
save_by_enter
LC_ALL=C sed -i "$((last - 2)),${last}s/^.*\r\$/;;;;;\r/" "$work/expected"
saved_as_expected

step "a save keeps the current cell and the view"
focus_main
xdotool key ctrl+g
wait_until 5 "the row dialog" has_other_window
settle
xdotool key ctrl+a
xdotool type --delay 20 300
xdotool key Return
wait_until 5 "the row dialog to close" only_main_window
xdotool key Home
edit_current_cell p
save_by_enter
set_field 300 p
saved_as_expected
edit_current_cell q
save_by_enter
set_field 300 q
saved_as_expected
focus_main
settle
import -window "$main" "$work/before-save.png"
save_by_enter
settle
import -window "$main" "$work/after-save.png"
differing=$(compare -metric AE "$work/before-save.png" "$work/after-save.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the window differs after a save in $differing pixels"

passed=1
echo "PASS"
