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
sed -n '/^\[Title\]/,$p' "$file" | tail -c 11 | cmp -s - <(printf 'Enabled=0\r\n') || fail "GAME.INI does not end with [Title] Enabled=0"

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
