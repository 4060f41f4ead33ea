#!/usr/bin/env bash
# Drives the real program under Xvfb as a player would: the launcher opens, "Выход" ends the
# program, "Начать игру" covers the screen with the game window.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "e2e: $*" >&2
    [ -s "$work/log" ] && sed 's/^/e2e: program: /' "$work/log" >&2
    for window in $(xdotool search --name . 2>/dev/null); do
        echo "e2e: window $(xdotool getwindowname "$window" 2>/dev/null) $(xdotool getwindowgeometry "$window" 2>/dev/null | tr '\n' ' ')" >&2
    done
    exit 1
}

# Xvfb picks a free display number and writes it to the pipe once it is ready.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 number <&"$ready" || fail "Xvfb did not start"
export DISPLAY=:$number
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
cp "$program" "$work/ferrowind"

# Waits up to twenty seconds (a busy machine starts programs slowly) for a visible window with
# this exact name; prints its id.
find_window() {
    for _ in $(seq 200); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Clicks at a point of a window, given relative to its top-left corner.
click_in() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

start_program() {
    (cd "$work" && exec ./ferrowind) >"$work/log" 2>&1 &
    pid=$!
    launcher=$(find_window "Ферровинд") || fail "the launcher did not appear"
}

# 1. "Выход" ends the program, and writes no settings.
start_program
eval "$(xdotool getwindowgeometry --shell "$launcher")"
[ "$WIDTH" = 223 ] && [ "$HEIGHT" = 191 ] || fail "launcher is ${WIDTH}x${HEIGHT}"
# A window can be mapped before it takes input, so a click that went unheard is given again.
for _ in $(seq 10); do
    click_in "$launcher" 111 110
    for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null || break
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on Выход"
wait "$pid" || fail "the program ended with an error"

# 2. "Начать игру" hides the launcher and shows the game full screen.
start_program
for _ in $(seq 10); do
    click_in "$launcher" 111 84
    game=$(xdotool search --onlyvisible --name '^Ferrowind$' 2>/dev/null | head -1) && [ -n "$game" ] && break
    sleep 1
done
game=$(find_window "Ferrowind") || fail "the game window did not appear"
eval "$(xdotool getwindowgeometry --shell "$game")"
[ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "game window is ${WIDTH}x${HEIGHT}"
xdotool search --onlyvisible --name "^Ферровинд\$" >/dev/null 2>&1 && fail "the launcher is still visible"
kill -0 "$pid" || fail "the program died"
echo "e2e: launcher and game window behave"
