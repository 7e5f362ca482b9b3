# Helpers of the end-to-end scripts, which drive the built editor on a virtual
# X display (Xvfb) with xdotool. Sourced after `set -euo pipefail`.
#
#   e2e_setup TOOL...       skips (77) without a tool, makes $work and $shots
#   start_display [--wm]    Xvfb, with openbox managing the windows for --wm
#   start_editor DIR        the editor, started in DIR; sets $main
#   answer_file_dialog PATH the start-up file dialog answered with PATH
#   start_on_table DIR CAPTION  all three, under openbox, with DIR/TShips.txt
#
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.

readonly main_title="Редактор типов в Vantor"
readonly prompt_title="Сохранение"

xvfb_pid=
wm_pid=
editor_pid=
main=
passed=0

e2e_setup() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
    work=$(mktemp -d)
    shots=${VT_E2E_SHOTS:-$work/shots}
    mkdir -p "$shots"
    trap cleanup EXIT
}

cleanup() {
    local pid
    for pid in "$editor_pid" "$wm_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [ "$passed" = 1 ] && [ -z "${VT_E2E_SHOTS:-}" ]; then
        rm -rf "$work"
    else
        echo "screenshots and the editor's output are kept in $work" >&2
    fi
}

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

# try_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds;
# false when the time is up. SECONDS is what an idle machine needs; the wait
# lasts VT_E2E_PATIENCE (3) times that, as tests beside it, or the sanitizers,
# can slow the editor down that much. Success returns at once either way.
try_until() {
    local tries=$(($1 * 10 * ${VT_E2E_PATIENCE:-3}))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        if [ -n "$editor_pid" ] && ! kill -0 "$editor_pid" 2>/dev/null; then
            fail "the editor ended while waiting for $*"
        fi
        sleep 0.1
    done
}

# wait_until SECONDS WHAT COMMAND...: the same, failing when the time is up.
wait_until() {
    local seconds=$1 what=$2
    shift 2
    try_until "$seconds" "$@" || fail "timed out after $((seconds * ${VT_E2E_PATIENCE:-3}))s waiting for $what"
}

start_display() {
    local display_file=$work/display
    # -noreset: without it the server resets whenever its last client leaves
    # (the keymap tool below, say), forgetting the keymap and refusing clients
    # that connect meanwhile.
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$display_file" ] || fail "Xvfb did not report its display"
    export DISPLAY=":$(head -n 1 "$display_file")"
    bind_cyrillic_keys
    if [ "${1:-}" = --wm ]; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        wait_until 10 "openbox to manage the screen" window_manager_running
    fi
}

# Gives the Cyrillic letters the tests press (access keys of the menus and the
# prompt) keys of their own in the display's keymap. Without them xdotool maps
# a spare key for each press and maps it back at once, and the editor,
# reading the keymap a moment later, can see another letter.
bind_cyrillic_keys() {
    local letters=(Cyrillic_a Cyrillic_de Cyrillic_ie Cyrillic_en Cyrillic_o
                   Cyrillic_pe Cyrillic_es Cyrillic_te Cyrillic_ef Cyrillic_ha
                   Cyrillic_i Cyrillic_shorti Cyrillic_er Cyrillic_ve)
    local free
    mapfile -t free < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }')
    local i bindings=()
    for i in "${!letters[@]}"; do
        [ "$i" -lt "${#free[@]}" ] || break
        local lower=${letters[$i]} upper=${letters[$i]/Cyrillic_/}
        bindings+=(-e "keycode ${free[$i]} = $lower Cyrillic_${upper^^}")
    done
    xmodmap "${bindings[@]}"
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# start_editor DIR: the editor, started in DIR, up to its main window.
start_editor() {
    (cd "$1" && unset WAYLAND_DISPLAY && exec env QT_QPA_PLATFORM=xcb "$editor") \
        >"$work/editor.log" 2>&1 &
    editor_pid=$!
    wait_until 15 "the main window" main_window_shown
}

main_window_shown() { main=$(window_named "$main_title"); }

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

# Cancels the start-up file dialog once it has come up.
cancel_file_dialog() {
    wait_until 10 "the start-up file dialog" file_dialog_shown
    settle
    xdotool windowfocus --sync "$(file_dialog)"
    xdotool key Escape
    wait_until 10 "the file dialog to close" file_dialog_gone
}

# Answers the start-up file dialog, once it has come up, with PATH.
answer_file_dialog() {
    wait_until 10 "the start-up file dialog" file_dialog_shown
    settle
    xdotool windowfocus --sync "$(file_dialog)"
    xdotool type --delay 10 "$1"
    xdotool key Return
    wait_until 10 "the file dialog to close" file_dialog_gone
    # The name box's completion list can outlive the dialog; Escape closes it.
    if has_other_window; then
        xdotool key Escape
        wait_until 5 "the completion list to close" only_main_window
    fi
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

main_title_is() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }

# start_on_table DIR CAPTION: the display with openbox, the editor started in
# DIR, and the start-up dialog answered with DIR's TShips.txt, up to CAPTION.
start_on_table() {
    step "virtual display with openbox"
    start_display --wm
    step "start the editor and open TShips.txt"
    start_editor "$1"
    answer_file_dialog "$1/TShips.txt"
    wait_until 5 "the caption to name the table" main_title_is "$2"
}
