#!/usr/bin/env bash
# The game in a window: F11 and Alt+Enter switch between full screen and a window and are not the
# menus' keys, the picture keeps its shape in the middle of the window on black, and the window
# comes back at its size at the next start. Screens are recognised by their colours.
# A screen 1024 wide (the launcher warns of any other width), taller than the picture.
export XVFB_SCREEN=1024x900x24
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/screen.sh"

# Waits up to ten seconds for the game window to stand at X Y WIDTH HEIGHT.
wait_for_geometry() { # x y width height description
    for _ in $(seq 100); do
        eval "$(xdotool getwindowgeometry --shell "$game")"
        [ "$X $Y $WIDTH $HEIGHT" = "$1 $2 $3 $4" ] && return 0
        sleep 0.1
    done
    fail "$5: the game window is ${WIDTH}x${HEIGHT} at $X,$Y, not ${3}x${4} at $1,$2"
}

# The picture stands at x y width height on the screen: the menu's lower band (below 170 of its
# 768 rows) inside it, black beside it where there is room. Looked for until the window has
# painted it, for up to five seconds.
picture_in_place() { # x y width height
    local x=$1 y=$2 width=$3 height=$4
    [ "$(share $((x + width / 8)) $((y + height * 3 / 4)) $((width * 3 / 4)) $((height / 8)) "$back_colour")" -ge 60 ] || return 1
    if [ "$x" -ge 8 ]; then
        [ "$(share $((x - 8)) $((y + 8)) 8 $((height - 16)) "$black")" = 100 ] || return 1
        [ "$(share $((x + width)) $((y + 8)) 8 $((height - 16)) "$black")" = 100 ] || return 1
    fi
    if [ "$y" -ge 8 ]; then
        [ "$(share $((x + 8)) $((y - 8)) $((width - 16)) 8 "$black")" = 100 ] || return 1
        [ "$(share $((x + 8)) $((y + height)) $((width - 16)) 8 "$black")" = 100 ] || return 1
    fi
}
picture_at() { # x y width height description
    for _ in $(seq 50); do
        take_shot
        picture_in_place "$1" "$2" "$3" "$4" && return 0
        sleep 0.1
    done
    fail_on_screen "$5: the picture is not at ${3}x${4}+$1+$2 on black"
}

# The menu's item rows that hold text (in the items' colour, or white when selected), with the
# picture's top at y, full screen (1:1).
menu_rows() { # y
    local found=() row
    for row in 300 400 500 600 650; do
        [ "$(share 300 $(($1 + row + 20)) 200 30 "$item_colour" "$white")" -ge 3 ] && found+=("$row")
    done
    echo "${found[*]}"
}

settings() { find "$work" -maxdepth 1 -iname game.ini | head -1; }
display_section() { tr -d '\r' <"$(settings)" | awk '$0 == "[Display]" { on = 1; next } /^\[/ { on = 0 } on' | tr '\n' ' '; }

# Both ways of presenting: the processor's, and the GPU's (a software one under Xvfb).
scenario() {
    # 1. Full screen as ever: the picture in the middle of the screen, bars above and below.
    start_program
    start_game
    wait_for_geometry 0 0 1024 900 "at the start"
    picture_at 0 66 1024 768 "full screen"
    [ "$(menu_rows 66)" = "300 400 500 600" ] || fail_on_screen "no main menu"

    # 2. F11: a window of 1024 x 768 in the middle of the screen; resized, the picture keeps its shape.
    xdotool key F11
    wait_for_geometry 0 66 1024 768 "after F11"
    xdotool windowsize "$game" 800 400
    wait_for_geometry 0 66 800 400 "resized"
    picture_at 133 66 533 400 "in the resized window"

    # 3. Alt+Enter: full screen again, and the menu did not take the Enter (it stays the main menu).
    xdotool key alt+Return
    wait_for_geometry 0 0 1024 900 "after Alt+Enter"
    picture_at 0 66 1024 768 "full screen again"
    sleep 0.5 # time for an Enter to have led on to the next menu
    take_shot
    [ "$(menu_rows 66)" = "300 400 500 600" ] || fail_on_screen "Alt+Enter reached the menu"

    # 4. F11 once more: the window at the size it was left at, in the middle of the screen.
    xdotool key F11
    wait_for_geometry 112 250 800 400 "back in a window"

    # 5. Closed in a window, it comes back as that window at the next start.
    kill -TERM "$pid"
    wait_for_end "on SIGTERM"
    [ "$status" = 0 ] || fail "the program ended with status $status"
    [ "$(display_section)" = "FullScreen=0 WindowWidth=800 WindowHeight=400 " ] || fail "GAME.INI's [Display] is $(display_section)"
    start_program
    start_game
    wait_for_geometry 112 250 800 400 "at the next start"
    picture_at 245 250 533 400 "after the restart"
    kill -TERM "$pid"
    wait_for_end "on SIGTERM after the restart"
}

for path in raster gl; do
    echo "e2e: presenting by $path"
    export FERROWIND_PRESENT=$path
    rm -f "$(settings)"
    scenario
done
echo "e2e: the window mode behaves"
