#!/usr/bin/env bash
# The shown table changed on disk by another program, through the real
# program under openbox: the status bar tells it at once with no box in the
# way, F5 loads the file again, the editor's own save raises nothing, and
# «Загрузить с диска» from the File menu asks first about unsaved edits. A
# file removed is told too.
#
# Usage: disk_watch_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox convert import
types=$work/types
mkdir -p "$types"
cp "$examples/TShips.txt" "$types/"
readonly caption="$main_title — TShips.txt"
# Two versions of the table as other programs write them.
LC_ALL=C sed 's/^ship_00;/theirs;/' "$examples/TShips.txt" >"$work/theirs"
LC_ALL=C sed 's/^ship_01;/later;/' "$work/theirs" >"$work/later"
cmp -s "$work/theirs" "$examples/TShips.txt" && fail "the example has no ship_00"
cmp -s "$work/later" "$work/theirs" && fail "the example has no ship_01"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Pixels of the notice's colour in a screenshot of the main window; when the
# screenshot began goes to $work/captured.
notice_pixels() {
    now_ms >"$work/captured"
    import -window "$main" "$work/main.png"
    convert "$work/main.png" -fill black +opaque "rgb(255,208,160)" -fill white -opaque "rgb(255,208,160)" \
        -format '%[fx:int(mean*w*h)]' info:
}
notice_shown() { [ "$(notice_pixels)" -gt 500 ]; }
no_notice() { [ "$(notice_pixels)" = 0 ]; }

# wait_for_notice WHAT STARTED: waits for the notice and reports how long it
# took at most: until the screenshot that showed it began. Only reported, as
# it depends on the machine's load.
wait_for_notice() {
    wait_until 1 "the notice of the $1" notice_shown
    echo "$1 told within $(($(cat "$work/captured") - $2)) ms"
}

start_on_table "$types" "$caption"
no_notice || fail "a notice before any change"

step "another program replaces the shown file: told at once, with no box"
started=$(now_ms)
# Another process, as a careful editor saves: a temporary file renamed over it.
bash -c 'cp "$1" "$2.tmp" && mv "$2.tmp" "$2"' _ "$work/theirs" "$types/TShips.txt"
wait_for_notice "replaced file" "$started"
only_main_window || fail "a box came up for a change on disk"
main_title_is "$caption" || fail "the caption changed"
shot changed-on-disk

step "F5 loads the file again: no edits, no question"
focus_main
xdotool key F5
wait_until 5 "the notice to go" no_notice
only_main_window || fail "a question without unsaved edits"

step "an edit of the table as loaded, saved: the own save raises nothing"
edit_current_cell mine
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
wait_until 5 "the caption after the save" main_title_is "$caption"
LC_ALL=C sed '1s/^2;/mine;/' "$work/theirs" >"$work/saved"
same_bytes "$types/TShips.txt" "$work/saved"
sleep 1
no_notice || fail "the editor's own save was told as a change by another program"

step "another program rewrites the file in place while edits are unsaved"
edit_current_cell unsaved
wait_until 5 "the caption to say the table is changed" main_title_is "$caption*"
started=$(now_ms)
bash -c 'cat "$1" >"$2"' _ "$work/later" "$types/TShips.txt"
wait_for_notice "file rewritten in place" "$started"

step "«Загрузить с диска» from the File menu asks first; «Нет» loads the file"
focus_main
xdotool key alt+Cyrillic_ef
wait_until 5 "the File menu" has_other_window
settle
# Opened from the keyboard, the menu has «Открыть» active; then «Сохранить».
xdotool key Down Down Return
wait_until 5 "the question about the unsaved edits" has_other_window
settle
shot reload-question
# «Да» has the focus; «Нет» is the next button.
xdotool key Tab Return
wait_until 5 "the question to close" only_main_window
wait_until 5 "the caption without unsaved edits" main_title_is "$caption"
wait_until 5 "the notice to go" no_notice
same_bytes "$types/TShips.txt" "$work/later"
# The grid holds that file: saved unchanged, with no question about a change
# by another program, it is written back as it is.
xdotool key ctrl+s
wait_until 5 "the save prompt" prompt_shown
settle
click_answer Да
same_bytes "$types/TShips.txt" "$work/later"

step "the file removed by another program is told too"
started=$(now_ms)
bash -c 'mv "$1" "$2"' _ "$types/TShips.txt" "$work/moved"
wait_for_notice "file renamed away" "$started"
only_main_window || fail "a box came up for a removed file"
shot removed

passed=1
echo "PASS"
