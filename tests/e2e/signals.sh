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
# Written whole: [Title] to its last key, [Display] and [Gamepads] with all their keys, and the
# file to the end of its last line.
section() { tr -d '\r' <"$file" | awk -v name="[$1]" '$0 == name { on = 1; next } /^\[/ { on = 0 } on' | tr '\n' ' '; }
section Title | grep -q ' Enabled=0 $' || fail "GAME.INI's [Title] does not end with Enabled=0: $(section Title)"
[ "$(section Display)" = "FullScreen=1 WindowWidth=1024 WindowHeight=768 " ] || fail "GAME.INI's [Display] is $(section Display)"
[ "$(section Gamepads)" = "Fire=a Fire2=righttrigger Rocket=b Rocket2=rightshoulder Pause=start MenuSelect=a MenuBack=b " ] ||
    fail "GAME.INI's [Gamepads] is $(section Gamepads)"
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
