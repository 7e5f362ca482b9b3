#!/usr/bin/env bash
# A save into the table file itself, killed (SIGKILL) half way: the table has
# a second name, so «Да» writes into the file; strace kills the editor at the
# call that would cut the file to its new length, with the new text written
# over the old and the old text's tail still behind it. The next start asks
# about the unfinished save before it shows the table; Enter takes the new
# table, which must then be in the file byte for byte, under both names.
#
# Usage: killed_save_test.sh EDITOR EXAMPLES_DIR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

e2e_setup Xvfb xdotool openbox strace
types=$work/types
mkdir -p "$types" "$work/state"
# The recovery file of a file with two names goes to the state folder.
export XDG_STATE_HOME=$work/state

cp "$examples/TShips.txt" "$types/"
ln "$types/TShips.txt" "$work/TShips-second-name.txt"
cp "$examples/TShips.txt" "$work/TShips.orig"
# Row 2 begins "ship_00;"; it becomes "a;", so the new text is shorter and a
# file killed before its cut holds the old text's tail: torn.
LC_ALL=C sed '2s/^[^;]*;/a;/' "$work/TShips.orig" >"$work/TShips.expected"
cmp -s "$work/TShips.orig" "$work/TShips.expected" && fail "the expected TShips.txt equals the original"

readonly caption="$main_title — TShips.txt"
start_on_table "$types" "$caption"

step "edit row 2, attach strace, answer Да"
focus_main
xdotool key Down
edit_current_cell a
strace -f -qq -o /dev/null -p "$editor_pid" -P "$types/TShips.txt" \
    -e trace=ftruncate -e inject=ftruncate:signal=SIGKILL:when=1 &
strace_pid=$!
# strace has attached once the editor's status names a tracer.
tracer_attached() { [ "$(awk '/^TracerPid:/ { print $2 }' "/proc/$editor_pid/status")" != 0 ]; }
if ! try_until 5 tracer_attached; then
    # Where ptrace is limited to a process's own children (Yama), strace
    # cannot attach to the running editor.
    echo "SKIP: strace cannot attach to the editor"
    exit 77
fi
choose_save
xdotool key Return
wait "$strace_pid" || true
wait "$editor_pid" 2>/dev/null || true
editor_ended || fail "the editor was not killed during the save"
cmp -s "$types/TShips.txt" "$work/TShips.orig" && fail "the kill came before the write into the file"
cmp -s "$types/TShips.txt" "$work/TShips.expected" && fail "the kill came after the save"
[ -n "$(ls -A "$work/state/vantor-types")" ] || fail "no recovery file in the state folder"
shot killed

step "start again: the question comes first, Enter takes the new table"
editor_pid=
start_editor "$types"
wait_until 10 "the start-up file dialog" file_dialog_shown
settle
xdotool windowfocus --sync "$(file_dialog)"
xdotool type --delay 10 "$types/TShips.txt"
xdotool key Return
# The message box, asked before the file dialog closes: the window captioned
# with the program's title, which is the executable's name.
question_box() {
    local window
    for window in $(other_windows); do
        if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$(basename "$editor")" ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}
question_shown() { question_box >/dev/null; }
wait_until 10 "the question about the unfinished save" question_shown
settle
shot question
xdotool windowfocus --sync "$(question_box)"
xdotool key Return
wait_until 10 "the question to close" only_main_window
wait_until 5 "the caption to name the table" main_title_is "$caption"
same_bytes "$types/TShips.txt" "$work/TShips.expected"
same_bytes "$work/TShips-second-name.txt" "$work/TShips.expected"
[ -z "$(ls -A "$work/state/vantor-types")" ] || fail "the recovery file stayed"
shot answered

passed=1
echo "PASS"
