#!/usr/bin/env bash
# A logout, `kill` or Ctrl+C closes the game window as its close command does: the settings are
# written whole. A second signal while closing ends the program at once.
source "$(dirname "$0")/common.sh"

# The settings file, whatever case its name was created in.
settings() { find "$work" -maxdepth 1 -iname game.ini | head -1; }

# 1. SIGTERM in the game writes GAME.INI from its first section to its last key.
start_program
start_game
kill -TERM "$pid"
wait_for_end "on SIGTERM"
[ "$status" = 0 ] || fail "the program ended with status $status on SIGTERM"
file=$(settings)
[ -n "$file" ] || fail "no GAME.INI"
head -c 19 "$file" | cmp -s - <(printf '[MENU]\r\nTitleColor=') || fail "GAME.INI does not start with [MENU] TitleColor"
# Every section the game writes ends with its last key, and the file with a whole line, whatever
# order the sections came in.
last_key() { awk -v header="[$1]" '/^\[/ { inside = ($0 == header "\r") } inside && !/^\[/ && NF { last = $0 } END { print last }' "$file"; }
[ "$(last_key Title)" = $'Enabled=0\r' ] || fail "GAME.INI's [Title] does not end with Enabled=0"
[ "$(last_key Gamepads)" = $'MenuBack=b\r' ] || fail "GAME.INI's [Gamepads] does not end with MenuBack=b"
tail -c 2 "$file" | cmp -s - <(printf '\r\n') || fail "GAME.INI does not end with a whole line"

# 2. Two signals at once: the second ends the program before it closes, and the settings are left
# as they were. Stopped, the program holds both until it goes on; then its one thread that takes
# them runs both handlers before anything else.
cp "$file" "$work/before"
start_program
start_game
kill -STOP "$pid"
kill -TERM "$pid"
kill -INT "$pid"
kill -CONT "$pid"
wait_for_end "on a second signal"
[ "$status" -gt 128 ] || fail "the program ended with status $status, not by the second signal"
cmp -s "$(settings)" "$work/before" || fail "GAME.INI changed"
echo "e2e: close signals behave"
