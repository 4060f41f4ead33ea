#!/usr/bin/env bash
# Drives the real program under Xvfb as a player would: the launcher opens, "Выход" ends the
# program, "Начать игру" covers the screen with the game window.
source "$(dirname "$0")/common.sh"

# 1. "Выход" ends the program, and writes no settings.
start_program
eval "$(xdotool getwindowgeometry --shell "$launcher")"
[ "$WIDTH" = 223 ] && [ "$HEIGHT" = 191 ] || fail "launcher is ${WIDTH}x${HEIGHT}"
# A window can be mapped before it takes input, so a click that went unheard is given again.
for _ in $(seq 10); do
    click_in "$launcher" 111 176
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null || break
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on Выход"
wait "$pid" || fail "the program ended with an error"

# 2. "Начать игру" hides the launcher and shows the game full screen.
start_program
start_game
eval "$(xdotool getwindowgeometry --shell "$game")"
[ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "game window is ${WIDTH}x${HEIGHT}"
xdotool search --onlyvisible --name "^Ферровинд\$" >/dev/null 2>&1 && fail "the launcher is still visible"
kill -0 "$pid" || fail "the program died"
echo "e2e: launcher and game window behave"
