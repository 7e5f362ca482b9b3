#!/usr/bin/env bash
# The windows as a window manager (openbox) shows them, measured from outside
# the editor: the grid ends 20 pixels inside the main window's outer right
# edge and 90 inside its outer bottom edge, maximised, restored (812 x 632
# with the frame) and maximised again; the save prompt's frame sits in the
# middle of the screen at its first showing; a minimised prompt comes back
# with "Сохранить"; and "Выход" ends the program with no question asked.
#
# Usage: windows_test.sh EDITOR
# Screenshots go to $VT_E2E_SHOTS when set; on a failure they are kept.
set -euo pipefail

editor=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
readonly screen_width=1280 screen_height=1024
readonly restored_width=812 restored_height=632

e2e_setup Xvfb xdotool openbox xprop xwininfo import convert identify

# "left right top bottom": the frame the window manager reports for a window.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^.*= //p' | tr -d ','
}
has_frame() { [ -n "$(frame_extents "$1")" ]; }

# "x y width height" of a window with its frame, on the screen.
outer_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
    read -r left right top bottom < <(frame_extents "$1")
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

outer_size() {
    local x y w h
    read -r x y w h < <(outer_geometry "$1")
    echo "$w $h"
}

# "x y #RRGGBB" for each pixel of a part (WxH+X+Y) of an image.
pixels() {
    convert "$1" -crop "$2" -depth 8 txt:- |
        awk 'NR > 1 {split($1, at, /[,:]/); print at[1], at[2], $3}'
}

# "width height" of the grid, measured on a screenshot of the main window:
# its border runs from x 8 to its right edge along the middle row, and from
# its top to its bottom edge down a column between the buttons and the right.
grid_size() {
    local image=$work/main.png w h y border left right x top bottom
    import -window "$main" "$image"
    read -r w h < <(identify -format '%w %h\n' "$image")
    y=$((h / 2))
    border=$(pixels "$image" "1x1+8+$y" | awk '{print $3}')
    read -r left right < <(pixels "$image" "${w}x1+0+$y" |
        awk -v c="$border" '$3 == c {if (first == "") first = $1; last = $1} END {print first, last}')
    [ "$left" = 8 ] || fail "no grid border at x 8 in the main window (found $left)"
    x=$(((left + right) / 2))
    read -r top bottom < <(pixels "$image" "1x${h}+$x+0" |
        awk -v c="$border" '$3 == c {if (first == "") first = $2; last = $2} END {print first, last}')
    echo $((right - left + 1)) $((bottom - top + 1))
}

# The grid's size follows the outer size, once the window manager has settled.
grid_follows_outer_size() {
    local ow oh gw gh
    read -r ow oh < <(outer_size "$main")
    read -r gw gh < <(grid_size)
    last_sizes="outer ${ow}x$oh, grid ${gw}x$gh"
    [ "$gw" = $((ow - 20)) ] && [ "$gh" = $((oh - 90)) ]
}

expect_sizes() {
    local outer=$1 grid=$2 ow oh gw gh
    last_sizes=
    try_until 5 grid_follows_outer_size || fail "the grid does not follow the outer size: $last_sizes"
    read -r ow oh < <(outer_size "$main")
    read -r gw gh < <(grid_size)
    [ "${ow}x$oh" = "$outer" ] || fail "outer size ${ow}x$oh, expected $outer"
    [ "${gw}x$gh" = "$grid" ] || fail "grid ${gw}x$gh, expected $grid"
    echo "   outer ${ow}x$oh, grid ${gw}x$gh"
}

maximised() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
restored() { ! maximised; }
restored_size() { [ "$(outer_size "$main")" = "$restored_width $restored_height" ]; }

# What a double click on the main window's title bar does under openbox:
# maximise a restored window, restore a maximised one.
double_click_title() {
    local x y w h left right top bottom
    read -r x y w h < <(outer_geometry "$main")
    read -r left right top bottom < <(frame_extents "$main")
    xdotool mousemove $((x + w / 2)) $((y + top / 2)) click --repeat 2 --delay 100 1
}

prompt_frame_centred() {
    local x y w h
    read -r x y w h < <(outer_geometry "$prompt")
    prompt_place="frame ${w}x$h at $x,$y"
    [ "$x" = $(((screen_width - w) / 2)) ] && [ "$y" = $(((screen_height - h) / 2)) ]
}

prompt_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$prompt" ]; }

step "virtual display with openbox"
start_display --wm

step "start the editor, cancel the file dialog"
mkdir -p "$work/start"
start_editor "$work/start"
cancel_file_dialog
wait_until 5 "the main window to be maximised" maximised

step "maximised: the grid follows the outer size"
shot maximised
expect_sizes "${screen_width}x$screen_height" "$((screen_width - 20))x$((screen_height - 90))"

step "restored: 812 x 632 with the frame, grid 792 x 542"
double_click_title
wait_until 5 "the main window to be restored" restored
try_until 5 restored_size || true
shot restored
expect_sizes "${restored_width}x$restored_height" "792x542"

step "maximised again: the grid follows the new frame"
double_click_title
wait_until 5 "the main window to be maximised again" maximised
shot maximised-again
expect_sizes "${screen_width}x$screen_height" "$((screen_width - 20))x$((screen_height - 90))"

step "the prompt's frame is centred at its first showing"
choose_save
prompt=$(window_named "$prompt_title")
wait_until 5 "the prompt's frame" has_frame "$prompt"
prompt_place=
try_until 5 prompt_frame_centred || fail "the prompt is not centred: $prompt_place"
shot prompt-first
echo "   $prompt_place"

step "minimised, the prompt comes back with Сохранить"
xdotool windowminimize --sync "$prompt"
wait_until 5 "the prompt to be minimised" prompt_gone
shot prompt-minimised
choose_save
wait_until 5 "the prompt to take the focus" prompt_active
shot prompt-back

# A question or a save would keep the program alive, so ending on its own is
# the proof; how long the ending takes depends on the machine's load and is
# only reported.
step "Выход ends the program with no question asked"
open_file_menu
started=$(date +%s%N)
# Up from no item goes round to the last one, «Выход».
xdotool key Up Return
wait_until 10 "the editor to end" editor_ended
took_ms=$((($(date +%s%N) - started) / 1000000))
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=
echo "   gone after $took_ms ms"

passed=1
echo "PASS"
