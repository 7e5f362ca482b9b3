#!/usr/bin/env bash
# A regular replace all through the real program, keyboard first, under
# openbox: Ctrl+H, the expression and its replacement typed, «Регулярное
# выражение» ticked and «Заменить все» pressed from the keyboard, then Ctrl+Z.
# The undone table saves as the file was, byte for byte; done again, it saves
# with exactly the cells the expression names changed.
#
# Usage: regex_replace_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"
cp "$examples/TShips.txt" "$work/TShips.orig"

save_shown() {
    focus_main
    xdotool key ctrl+s
    wait_until 5 "the save prompt" prompt_shown
    settle
    click_answer Да
    wait_until 5 "the save prompt to close" prompt_gone
}

# In the open bar, from its query field: the replacement, the check box and
# «Заменить все», by Tab as the bar orders them.
replace_all_from_query() {
    xdotool key Tab
    xdotool key ctrl+a
    xdotool type --delay 20 'vessel_$2$1'
    # Учитывать регистр, Ячейка целиком, Регулярное выражение.
    xdotool key Tab Tab Tab
    [ "${1:-}" = tick ] && xdotool key space
    # Previous, next, «Заменить», «Заменить все».
    xdotool key Tab Tab Tab Tab space
    settle
}

start_on_table "$types" "$main_title — TShips.txt"

step "Ctrl+H, an expression with groups, «Регулярное выражение», «Заменить все»"
focus_main
xdotool key ctrl+h
settle
xdotool type --delay 20 '^ship_(\d)(\d)$'
replace_all_from_query tick
shot regex-replaced

step "Ctrl+Z takes every replaced cell back: the save writes the file as it was"
xdotool key Escape
settle
xdotool key ctrl+z
settle
save_shown
same_bytes "$types/TShips.txt" "$work/TShips.orig"

step "done again, only the named cells change"
focus_main
xdotool key ctrl+h
settle
replace_all_from_query
shot regex-replaced-again
save_shown
LC_ALL=C sed -E 's/^ship_([0-9])([0-9]);/vessel_\2\1;/' "$work/TShips.orig" >"$work/TShips.expected"
cmp -s "$work/TShips.expected" "$work/TShips.orig" && fail "the expected file changes nothing"
same_bytes "$types/TShips.txt" "$work/TShips.expected"

passed=1
echo "PASS"
