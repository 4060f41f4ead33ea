#!/usr/bin/env bash
# On a machine without a sound device the game starts and plays without sound, and says so in
# one line of its own: the sound libraries add none of theirs.
source "$(dirname "$0")/common.sh"

# ALSA with an empty configuration knows no device, whatever this machine has.
export ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=/dev/null
unset ALSOFT_LOGLEVEL
start_program
start_game
for key in Return Down Return Return; do # a match against the computer
    xdotool key "$key"
    sleep 0.3
done
kill -0 "$pid" 2>/dev/null || fail "the program died without a sound device"
kill -TERM "$pid"
wait_for_end "on SIGTERM"
[ "$status" = 0 ] || fail "the program ended with status $status"
grep -q "^ALSA lib\|^AL lib" "$work/log" && fail "the sound libraries wrote to the terminal"
[ "$(grep -c "sound" "$work/log")" = 1 ] || fail "not one line about the sound"
grep -qx "ferrowind: no sound device could be opened: the game plays without sound" "$work/log" || fail "no line about the sound"
echo "e2e: a game without a sound device starts silent, with one line"
