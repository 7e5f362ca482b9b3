#!/usr/bin/env bash
# The check of a table through the real program, under openbox: «Проверка» >
# «Проверить таблицу» marks a price typed with a decimal comma, F8 goes to
# it, typing the number there takes the mark away, and nothing is written.
#
# Usage: check_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox convert import
types=$work/types
mkdir -p "$types"
# ship_05's price, a whole number like the others, typed as 27,6.
LC_ALL=C sed 's/^\(ship_05;[^;]*;\)276;/\127,6;/' "$examples/TShips.txt" >"$types/TShips.txt"
cmp -s "$types/TShips.txt" "$examples/TShips.txt" && fail "the example has no ship_05 with 276"
cp "$types/TShips.txt" "$work/TShips.orig"
readonly caption="$main_title — TShips.txt"

# Pixels of the check's mark in a screenshot of the main window.
mark_pixels() {
    import -window "$main" "$work/main.png"
    convert "$work/main.png" -fill black +opaque "rgb(255,170,150)" -fill white -opaque "rgb(255,170,150)" \
        -format '%[fx:int(mean*w*h)]' info:
}
marked() { [ "$(mark_pixels)" -gt 100 ]; }
# The legend in the status bar has a few pixels of the colour too.
unmarked() { [ "$(mark_pixels)" -lt 100 ]; }

start_on_table "$types" "$caption"

step "«Проверка» > «Проверить таблицу» marks the comma"
bind_cyrillic_keys
focus_main
xdotool key alt+Cyrillic_er
wait_until 5 "the check menu" has_other_window
settle
# Opened from the keyboard, the menu has its first item active.
xdotool key Return
wait_until 5 "the suspicious cell to be marked" marked
shot check

step "F8 goes to the finding; the number typed there takes the mark away"
focus_main
xdotool key F8
settle
shot found
edit_current_cell 276
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
wait_until 5 "the mark to go" unmarked
shot fixed

step "the check wrote nothing"
same_bytes "$types/TShips.txt" "$work/TShips.orig"
[ ! -e "$types/TShips.txt.old" ] || fail "a backup was made"

passed=1
echo "PASS"
