# Shared by the end-to-end scripts: a private Xvfb server, the program copied into a work folder
# of its own, and the steps a player takes. Source it with the program's path as $1.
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

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb || fail "no X server"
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

# "Начать игру": the launcher hides and the game window covers the screen; sets $game.
start_game() {
    # A window can be mapped before it takes input, so a click that went unheard is given again.
    for _ in $(seq 10); do
        click_in "$launcher" 111 46
        game=$(xdotool search --onlyvisible --name '^Ferrowind$' 2>/dev/null | head -1) && [ -n "$game" ] && break
        sleep 1
    done
    game=$(find_window "Ferrowind") || fail "the game window did not appear"
}

# Waits up to twenty seconds for the program to end; sets $status to its exit status.
wait_for_end() {
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end: $1"
    status=0
    wait "$pid" || status=$?
}
