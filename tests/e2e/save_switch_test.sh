#!/usr/bin/env bash
# The editor as a user drives it, on a virtual X display: answer the start-up
# file dialog with a copy of TShips.txt, edit a cell, pick TLaser and answer
# "Да" with the backup box ticked; the table file and its backup must then hold
# exactly the expected bytes. Then an edit discarded by "Нет" must leave no
# trace, and "Выход" with the prompt shown must end the program.
#
# Usage: save_switch_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
readonly main_title="Редактор типов в Vantor"
readonly prompt_title="Сохранение"
# "TLaser" in the Types menu, counted from its first item "Animations".
readonly tlaser_steps=29

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
types=$work/types
shots=${VT_E2E_SHOTS:-$work/shots}
mkdir -p "$types" "$shots"
xvfb_pid=
editor_pid=
passed=0

cleanup() {
    if [ -n "$editor_pid" ] && kill -0 "$editor_pid" 2>/dev/null; then
        kill "$editor_pid" 2>/dev/null || true
        wait "$editor_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$passed" = 1 ] && [ -z "${VT_E2E_SHOTS:-}" ]; then
        rm -rf "$work"
    else
        echo "screenshots and the editor's output are kept in $work" >&2
    fi
}
trap cleanup EXIT

step() { echo "-- $*"; }

# A window is mapped a moment before it takes the keyboard.
settle() { sleep 0.2; }

# A screenshot of the whole screen, as PNG where ImageMagick is at hand.
shot() {
    local name=$1
    if command -v import >/dev/null; then
        import -window root "$shots/$name.png" 2>/dev/null || true
    elif command -v xwd >/dev/null; then
        xwd -root -silent >"$shots/$name.xwd" 2>/dev/null || true
    fi
}

fail() {
    echo "FAIL: $*" >&2
    shot failure
    if [ -s "$work/editor.log" ]; then
        echo "editor output:" >&2
        cat "$work/editor.log" >&2
    fi
    exit 1
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "timed out after ${seconds}s waiting for $what"
        kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended while waiting for $what"
        sleep 0.1
    done
}

visible_windows() {
    xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null || true
}

# The visible window of the editor with that exact name.
window_named() {
    local window
    for window in $(visible_windows); do
        if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

# The visible windows other than the main window: dialogs, the prompt, popups.
other_windows() {
    local window
    for window in $(visible_windows); do
        [ "$window" = "$main" ] || echo "$window"
    done
}

has_other_window() { [ -n "$(other_windows)" ]; }
only_main_window() { [ -z "$(other_windows)" ]; }

# The file dialog: a window other than the main window and the prompt, large
# enough not to be a popup.
file_dialog() {
    local window height
    for window in $(other_windows); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" != "$prompt_title" ] || continue
        height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
        if [ "${height:-0}" -gt 200 ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}
file_dialog_shown() { file_dialog >/dev/null; }
file_dialog_gone() { ! file_dialog >/dev/null; }

# A menu popup tall enough to be the Types menu with its 47 items.
types_menu_shown() {
    local window height
    for window in $(other_windows); do
        height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
        [ "${height:-0}" -gt 400 ] && return 0
    done
    return 1
}

prompt_shown() { window_named "$prompt_title" >/dev/null; }
prompt_gone() { ! prompt_shown; }
editor_ended() { ! kill -0 "$editor_pid" 2>/dev/null; }

focus_main() {
    xdotool windowfocus --sync "$main"
}

# Opens the File menu with a click on its title, the first one in the menu bar.
open_file_menu() {
    focus_main
    xdotool mousemove --window "$main" 12 8 click 1
    wait_until 5 "the File menu" has_other_window
    settle
}

# File > "Сохранить" and wait for the prompt.
choose_save() {
    open_file_menu
    xdotool key Down Down Return
    wait_until 5 "the save prompt" prompt_shown
    settle
}

# Types the text into the current cell of the grid and ends the edit.
edit_current_cell() {
    focus_main
    xdotool type --delay 20 "$1"
    xdotool key Return
}

# Presses a key in the prompt and waits until the prompt has gone.
answer_prompt() {
    local prompt
    prompt=$(window_named "$prompt_title") || fail "no prompt to answer"
    xdotool windowfocus --sync "$prompt"
    xdotool key "$1"
    wait_until 5 "the prompt to hide after $1" prompt_gone
}

# Clicks the prompt's button "Да" or "Нет" and waits until the prompt has gone.
# A click leaves the focus on the button, where the next Enter answers.
click_answer() {
    local prompt x
    prompt=$(window_named "$prompt_title") || fail "no prompt to answer"
    case "$1" in
        Да) x=116 ;;
        Нет) x=196 ;;
    esac
    xdotool mousemove --window "$prompt" "$x" 104 click 1
    wait_until 5 "the prompt to hide after $1" prompt_gone
}

same_bytes() {
    cmp -s "$1" "$2" || fail "$(basename "$1") differs from what is expected: $(cmp "$1" "$2" 2>&1)"
}

step "virtual display"
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb did not report its display"
export DISPLAY=":$(head -n 1 "$display_file")"

cp "$examples/TShips.txt" "$examples/TLaser.txt" "$types/"
cp "$examples/TShips.txt" "$work/TShips.orig"
cp "$examples/TLaser.txt" "$work/TLaser.orig"
# "Да" writes the table as loaded, with the edited first cell of row 1.
LC_ALL=C sed '1s/^[^;]*;/abc;/' "$work/TShips.orig" >"$work/TShips.expected"
cmp -s "$work/TShips.orig" "$work/TShips.expected" && fail "the expected TShips.txt equals the original"

step "start the editor"
(cd "$types" && unset WAYLAND_DISPLAY && exec env QT_QPA_PLATFORM=xcb "$editor") \
    >"$work/editor.log" 2>&1 &
editor_pid=$!
main_window_shown() { main=$(window_named "$main_title"); }
wait_until 15 "the main window" main_window_shown

step "answer the start-up file dialog"
wait_until 10 "the start-up file dialog" file_dialog_shown
settle
dialog=$(file_dialog)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$types/TShips.txt"
xdotool key Return
wait_until 10 "the file dialog to close" file_dialog_gone
# The name box's completion list can outlive the dialog; Escape closes it.
if has_other_window; then
    xdotool key Escape
    wait_until 5 "the completion list to close" only_main_window
fi

step "edit a cell, pick TLaser, answer Да"
edit_current_cell abc
open_file_menu
xdotool key Right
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

step "Сохранить, answer Да: the discarded edit is not written"
choose_save
click_answer Да
same_bytes "$types/TLaser.txt" "$work/TLaser.orig"
same_bytes "$types/TLaser.txt.old" "$work/TLaser.orig"

step "Выход with the prompt shown ends the program"
edit_current_cell zzz
choose_save
open_file_menu
xdotool key Down Down Down Return
wait_until 10 "the editor to end" editor_ended
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=
same_bytes "$types/TLaser.txt" "$work/TLaser.orig"
same_bytes "$types/TShips.txt" "$work/TShips.expected"

passed=1
echo "PASS"
