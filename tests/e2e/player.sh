#!/usr/bin/env bash
# Plays the real program under Xvfb as a player does, from the launcher to the last key: a short
# match against the computer with a pause, the award at its end, a key changed in the options and
# used in the next match, and the game closed from the pause menu. Screens are recognised by what
# they show (colours and where text stands), never byte for byte, and the sound is recorded.
export XVFB_OPTIONS=-wr # a white root: the launcher's cut-out corners show it
source "$(dirname "$0")/common.sh"

# The sound goes to a file: OpenAL's wave writer, 16-bit samples.
unset ALSOFT_DRIVERS
export ALSOFT_CONF=$work/alsoft.conf
printf '[general]\ndrivers = wave\nsample-type = int16\n[wave]\nfile = %s\n' "$work/mix.wav" >"$ALSOFT_CONF"

# A three-second match; no mines, whose explosions could pass for the red plane.
printf '[Game]\r\nTime=3\r\n[Mines]\r\nCount=0\r\n' >"$work/GAME.INI"

source "$(dirname "$0")/screen.sh"

pixel_near() { [ "$(share "$1" "$2" 1 1 "$3")" = 100 ]; }

# Which of the rows of menu items, text tops at x and at each y, hold text, in either colour.
rows_with_text() { # x y...
    local x=$1 y found=()
    shift
    for y in "$@"; do
        [ "$(share "$x" $((y + 20)) 200 30 "$item_colour" "$white")" -ge 3 ] && found+=("$y")
    done
    echo "${found[*]}"
}

# The screens of the game, each known by its colours and the rows that hold its items.
main_menu() {
    [ "$(share 0 170 1024 598 "$back_colour")" -ge 60 ] || return 1 # the lower band
    [ "$(colours 200 0 624 170 | wc -l)" -ge 20 ] || return 1         # the logo, not one colour
    [ "$(rows_with_text 300 300 400 500 600 650)" = "300 400 500 600" ]
}
game_type_menu() { [ "$(rows_with_text 300 300 400 500 600 650)" = "300 400 600" ]; }
difficulty_menu() { [ "$(rows_with_text 300 300 400 500 600 650)" = "300 400 500 650" ]; }
# Black, the heading in white, four items, the first selected in white.
pause_screen() {
    [ "$(share 0 0 1024 768 "$black")" -ge 70 ] && [ "$(share 100 90 300 40 "$white")" -ge 3 ] &&
        [ "$(share 100 270 200 30 "$white")" -ge 3 ] && [ "$(rows_with_text 100 250 350 450 550 650)" = "250 350 450 550" ]
}
# Black, the heading in white, the score and the result, nothing below.
end_screen() {
    [ "$(share 0 0 1024 768 "$black")" -ge 70 ] && [ "$(share 100 90 300 40 "$white")" -ge 3 ] &&
        [ "$(rows_with_text 100 250 350 450 550)" = "250 350" ]
}
# The sky of a match: neither the menus' colours nor black.
match_screen() { [ "$(share 0 170 1024 598 "$back_colour")" -lt 5 ] && [ "$(share 0 0 1024 768 "$black")" -lt 20 ]; }

# Red pixels above the start line of the planes, where only player 1's plane flies up (until the
# first bonus, whose rocket is red too, comes out after 12.5 s).
red_plane_high() {
    [ "$(colours 0 0 1024 600 | awk '$2 > 170 && $3 < 80 && $4 < 80 { n += $1 } END { print n + 0 }')" -ge 20 ]
}

# Polls the screen until the check holds, for up to twenty seconds or the given number of tries.
wait_for() { # check description [tries]
    for _ in $(seq "${3:-100}"); do
        take_shot
        "$1" && return 0
        kill -0 "$pid" 2>/dev/null || fail_on_screen "the program died waiting for $2"
        sleep 0.1
    done
    fail_on_screen "no $2"
}

# The main menu's keys: one key, then the screen it leads to.
press() { # key check description
    xdotool key "$1"
    wait_for "$2" "$3"
}

# Waits up to ten seconds for the window of that name to go.
wait_for_close() { # name failure
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail_on_screen "$2"
}

# A message box of the game: its first line (selected with the mouse, read from the selection),
# then OK.
answer_message() { # expected first line
    local box text
    box=$(find_window "Внимание") || fail_on_screen "no message box (expected \"$1\")"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    # Until the clicks are heard, the selection may still hold an earlier box's text.
    for _ in $(seq 20); do
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 18)) click --repeat 3 --delay 80 1
        text=$(xclip -o 2>/dev/null) && [ "$text" = "$1" ] && break
        sleep 0.2
    done
    [ "$text" = "$1" ] || fail_on_screen "the message box says \"$text\", not \"$1\""
    xdotool key Return
    wait_for_close "Внимание" "the message box stayed open after Return"
}

# A match against the computer on "Легко", from the main menu.
start_easy_match() {
    press Return game_type_menu "game-type menu after Играть"
    xdotool key Down
    press Return difficulty_menu "difficulty menu after С компьютером"
    press Return match_screen "match after Легко"
}

# 1. The launcher: 223 x 191, its face shown whole once it has opened, and the corners of its
# rectangle cut out, showing the root behind.
start_program
eval "$(xdotool getwindowgeometry --shell "$launcher")"
[ "$WIDTH" = 223 ] && [ "$HEIGHT" = 191 ] || fail "launcher is ${WIDTH}x${HEIGHT}"
launcher_x=$X launcher_y=$Y
corners=("0 0" "222 0" "0 190" "222 190")
insides=("8 8" "214 8" "8 182" "214 182") # the face, just inside each corner's curve
launcher_open() {
    local point x y
    for point in "${insides[@]}" "111 95"; do
        read -r x y <<<"$point"
        pixel_near $((launcher_x + x)) $((launcher_y + y)) "$white" && return 1
    done
    return 0
}
# Opened, the face stays as it is from one screenshot to the next.
launcher_still() {
    local face
    face=$(convert "$shot" -crop "223x191+$launcher_x+$launcher_y" +repage -format %# info:)
    [ "$face" = "${last_face:-}" ] && return 0
    last_face=$face
    return 1
}
wait_for launcher_open "launcher's whole face"
wait_for launcher_still "launcher at rest after opening"
for point in "${corners[@]}"; do
    read -r x y <<<"$point"
    pixel_near $((launcher_x + x)) $((launcher_y + y)) "$white" || fail_on_screen "the launcher's corner $point is not cut out"
done

# 2. "Начать игру": the skins folders and list, and the game over the whole screen.
start_game
for folder in skins skins/planes skins/backgrounds skins/other; do
    [ -d "$work/$folder" ] || fail "no $folder folder"
done
cmp -s "$work/skins/skins.dat" <(printf 'Default\r\nDefault\r\nDefault\r\n') || fail "skins.dat is not three Default lines"
eval "$(xdotool getwindowgeometry --shell "$game")"
[ "$X,$Y,$WIDTH,$HEIGHT" = 0,0,1024,768 ] || fail "the game window is ${WIDTH}x${HEIGHT} at $X,$Y"

# 3. The main menu.
wait_for main_menu "main menu"

# 4. A match against the computer, paused, resumed and played to its end; the award; the menu.
start_easy_match
press Escape pause_screen "pause screen after Escape"
press Return match_screen "match after Возврат в игру"
wait_for end_screen "end screen when the time ran out"
xdotool key Return
answer_message "Теперь доступна игра вдвоём!!!"
wait_for main_menu "main menu after the end screen"

# 5. The options: player 1's up key becomes I (code 73), applied.
xdotool key Down Return
answer_message "Доступна только настройка управления!!!"
options=$(find_window "Настройки") || fail_on_screen "the options dialog did not appear"
options_drawn() { [ "$(share 0 170 1024 598 "0 128 128")" -ge 40 ]; }
wait_for options_drawn "options dialog on screen"
# Player 1's "Вверх" row: its name box takes the key, its code box (read-only) shows the code.
eval "$(xdotool getwindowgeometry --shell "$options")"
options_x=$X options_y=$Y
code_box() { convert "$shot" -crop "24x14+$((options_x + 718))+$((options_y + 131))" +repage -format %# info:; }
take_shot
old_code=$(code_box)
for _ in $(seq 10); do
    click_in "$options" 655 138
    xdotool key i
    sleep 0.2
    take_shot
    [ "$(code_box)" != "$old_code" ] && break
done
[ "$(code_box)" != "$old_code" ] || fail_on_screen "the key was not taken in player 1's Вверх box"
click_in "$options" 232 545 # "Применить"
wait_for_close "Настройки" "the options dialog stayed open after Применить"
wait_for main_menu "main menu after the options"

# The next match: held, the new key turns player 1's plane up from the bottom of the sky.
xdotool key Up # the selection back on "Играть"
start_easy_match
xdotool keydown i
wait_for red_plane_high "plane of player 1 flying up on the new key" 25
xdotool keyup i

# 6. Closed from the pause menu; GAME.INI holds the award and the new key.
press Escape pause_screen "pause screen"
xdotool key Down Down Down Return # "Выход в Windows"
wait_for_end "on Выход в Windows"
[ "$status" = 0 ] || fail "the program ended with status $status"
settings=$(find "$work" -maxdepth 1 -iname game.ini -size +0 | head -1)
[ -n "$settings" ] || fail "no GAME.INI"
grep -q $'^GameLevel=1\r$' "$settings" || fail "GAME.INI: $(grep -a GameLevel "$settings")"
grep -q $'^P1Up=73\r$' "$settings" || fail "GAME.INI: $(grep -a P1Up "$settings")"

# 7. The sound: the recorded mix is not silent.
grep -q "no sound device" "$work/log" && fail "the game found no sound device"
[ -s "$work/mix.wav" ] || fail "no sound was recorded"
loudest=$(od -An -v -t d2 -j 100 "$work/mix.wav" |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > max) max = v } } END { print max + 0 }')
[ "$loudest" -ge 1000 ] || fail "the recorded sound is silent (loudest sample $loudest)"
echo "e2e: a player's round, from the launcher to the closed game, behaves"
