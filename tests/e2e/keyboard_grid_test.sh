#!/usr/bin/env bash
# The grid and the menus from the keyboard in the real program, under openbox:
# Shift+F10 and the Menu key open the grid's context menu; after F10, Right
# goes on from any item of the Types menu to «Сравнение»; «Вид» → «Номера
# строк» puts the row numbers beside the grid; «Перейти к строке» shows its
# whole title; a spreadsheet's cells in quotes, pasted and copied back, keep
# their quotes and are saved with them.
#
# Usage: keyboard_grid_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox xclip import compare iconv
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"

# The left edge and the width of the one popup shown (a menu), on the screen.
popup_geometry() {
    local window
    window=$(other_windows | head -n 1)
    [ -n "$window" ] || return 1
    xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(X\|WIDTH\)=//p' | paste -sd ' '
}
popup_left() { local g; g=$(popup_geometry) && echo "${g% *}"; }
popup_left_beyond() { local x; x=$(popup_left) && [ "$x" -gt "$1" ]; }
menu_closed() { only_main_window; }

start_on_table "$types" "$main_title — TShips.txt"

for key in shift+F10 Menu; do
    step "$key opens the grid's context menu"
    focus_main
    xdotool key "$key"
    wait_until 5 "the context menu after $key" has_other_window
    shot "context-menu-$key"
    xdotool key Escape
    wait_until 5 "the context menu to close" menu_closed
done

step "after F10, Right leaves the Types menu from its first and its last item"
# The first item is current as the menu opens; Up goes round to the last.
for item in none Up; do
    focus_main
    # Файл, Правка, Типы.
    xdotool key F10
    wait_until 5 "the File menu after F10" has_other_window
    xdotool key Right Right
    sleep 0.5
    types_geometry=$(popup_geometry) || fail "no Types menu"
    types_left=${types_geometry% *}
    types_width=${types_geometry#* }
    # One column: a menu of captions no longer than «TFactoriesWrecks».
    [ "$types_width" -lt 300 ] || fail "the Types menu is $types_width pixels wide"
    [ "$item" = none ] || xdotool key "$item"
    settle
    shot "types-menu-$item"
    xdotool key Right
    wait_until 5 "«Сравнение» to open right of the Types menu" popup_left_beyond "$types_left"
    xdotool key Escape Escape
    wait_until 5 "the menu to close" menu_closed
done

step "«Вид» → «Номера строк» puts the row numbers beside the grid"
focus_main
import -window "$main" "$work/before-numbers.png"
# Файл, Правка, Типы, Сравнение, Проверка, Вид; «Номера строк» is its last item.
xdotool key F10 Right Right Right Right Right
sleep 0.5
xdotool key Up Return
wait_until 5 "the menu to close" menu_closed
settle
import -window "$main" "$work/after-numbers.png"
cp "$work/after-numbers.png" "$shots/row-numbers.png"
# The grid's left strip, where the numbers now stand.
changed=$(compare -metric AE -crop 40x300+8+60 "$work/before-numbers.png" "$work/after-numbers.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 100 ] || fail "the grid's left edge did not change ($changed pixels)"

step "«Перейти к строке» is wide enough for its title"
focus_main
xdotool key ctrl+g
go_to_row_shown() { window_named "Перейти к строке" >/dev/null; }
wait_until 5 "the go-to-row box" go_to_row_shown
dialog=$(window_named "Перейти к строке")
width=$(xdotool getwindowgeometry --shell "$dialog" | sed -n 's/^WIDTH=//p')
shot go-to-row
[ "$width" -ge 280 ] || fail "the go-to-row box is $width pixels wide"
xdotool key Escape
wait_until 5 "the go-to-row box to close" only_main_window

step "cells in quotes from a spreadsheet keep them, pasted, copied and saved"
printf '"в кавычках"\t"x"\n' | xclip -i -selection clipboard
focus_main
xdotool key ctrl+Home ctrl+v
settle
xdotool key ctrl+c
settle
expected=$(printf '"""в кавычках"""\t"""x"""\n.')
got=$(xclip -o -selection clipboard; echo .)
[ "$got" = "$expected" ] || fail "the copy holds $(printf '%q' "$got")"
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
first=$(head -n 1 "$types/TShips.txt" | iconv -f CP1251 -t UTF-8 | cut -d';' -f1-2)
[ "$first" = '"в кавычках";"x"' ] || fail "the first row begins with $first"

passed=1
echo "PASS"
