#!/usr/bin/env bash
# The cost of showing the game, as a player's machine sees it: starts the real program under
# Xvfb at a screen size, goes from the launcher to the main menu and into a match against the
# computer, and prints the share of one core that the game and the X server used over a while in
# each, and the game's peak memory and what it is made of. With PEER set to "airstrike"
# (Debian's package of that name), that game then plays in its window on the same X server for
# the same time, as the yardstick: a peer measured in the same run stands the same load of a
# shared machine.
#   [PEER=airstrike] bench/present-cpu.sh PROGRAM [SCREEN] [SECONDS] [PRESENT]
# SCREEN is WIDTHxHEIGHT (default 1024x768); PRESENT is passed on as FERROWIND_PRESENT (gl or
# raster; empty lets the game choose).
set -euo pipefail
program=$(realpath "$1")
screen=${2:-1024x768}
seconds=${3:-20}
export FERROWIND_PRESENT=${4:-}
export ALSOFT_DRIVERS=null
export XVFB_SCREEN=${screen}x24
source "$(dirname "$0")/../tests/e2e/common.sh" "$program"

# Clock ticks of CPU time a process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Share of one core the program $pid and the X server use over $seconds.
measure() {
    local game_before x_before game_after x_after
    game_before=$(cpu_ticks "$pid")
    x_before=$(cpu_ticks "$xvfb")
    sleep "$seconds"
    game_after=$(cpu_ticks "$pid")
    x_after=$(cpu_ticks "$xvfb")
    awk -v what="$1" -v g=$((game_after - game_before)) -v x=$((x_after - x_before)) -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%-6s game %5.1f %%  X server %5.1f %%  together %5.1f %%\n", what, 100 * g / hz / s, 100 * x / hz / s, 100 * (g + x) / hz / s }'
}

start_program
# "Начать игру"; on a screen that is not 1024 wide the launcher warns first.
for _ in $(seq 10); do
    click_in "$launcher" 111 46
    sleep 1
    if xdotool search --onlyvisible --name "Рекомендуемое" >/dev/null 2>&1; then
        xdotool key Return || true
        sleep 1
    fi
    xdotool search --onlyvisible --name '^Ferrowind$' >/dev/null 2>&1 && break
done
game=$(find_window "Ferrowind") || fail "the game window did not appear"
echo "screen $screen, present ${FERROWIND_PRESENT:-chosen by the game}, $seconds s each"
sleep 2
measure "menu"
# "Играть", "С компьютером", "Легко": a match against the computer.
for key in Return Down Return Return; do
    xdotool key "$key"
    sleep 0.3
done
sleep 2
measure "match"
echo "peak memory $(awk '/VmHWM/ { printf "%.1f MiB", $2 / 1024 }' "/proc/$pid/status")"
# Where it is now: the program's own memory, the pages of the files it maps (libraries, fonts, the
# program itself) and the memory it shares with the X server (the window's picture).
awk '/RssAnon|RssFile|RssShmem/ { v[$1] = $2 / 1024 }
     END { printf "memory now: own %.1f MiB, mapped files %.1f MiB, shared with X %.1f MiB\n", v["RssAnon:"], v["RssFile:"], v["RssShmem:"] }' \
    "/proc/$pid/status"
grep -h "^ferrowind:" "$work/log" || true
kill -TERM "$pid"
wait_for_end

# The peer: on its title screen Space starts play; comma (thrust) and period (fire) are held.
if [ "${PEER:-}" = airstrike ]; then
    (HOME="$work" SDL_AUDIODRIVER=dummy exec /usr/games/airstrike) >"$work/peer.log" 2>&1 &
    pid=$!
    sleep 3
    xdotool mousemove 400 300
    xdotool key space
    sleep 1
    xdotool keydown comma keydown period
    sleep 1
    measure "peer"
    xdotool keyup comma keyup period
    echo "peer peak memory $(awk '/VmHWM/ { printf "%.1f MiB", $2 / 1024 }' "/proc/$pid/status")"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
fi
