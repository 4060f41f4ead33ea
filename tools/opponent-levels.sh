#!/usr/bin/env bash
# How hard each level of the computer pilot is: plays a match at each level in ferrowind-sim,
# with player 1 flying a fixed course and firing all the time, and prints how often each side
# was downed per minute of play.
#   tools/opponent-levels.sh [SIM] [MINUTES] [SEED]
set -euo pipefail
sim=${1:-build/bin/ferrowind-sim}
minutes=${2:-5}
seed=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ticks=$((minutes * 60 * 40))
wipe=49
start=6 # the menu keys take the first ticks

# Player 1's course: each step holds some of A (65), W (87), S (83), D (68) for some ticks.
course=("87 68:60" "68:60" "83 68:40" "68:60" "87 65:60" "65:60" "83 65:40" "65:60")

for level in 1 2 3; do
    mkdir -p "$work/$level"
    printf '[Game]\r\nTime=%d\r\n' $((minutes * 60 + 10)) > "$work/$level/GAME.INI"
    {
        echo "1 down 13"      # Играть
        echo "2 down 40"      # С компьютером
        echo "3 down 13"
        for ((i = 1; i < level; ++i)); do echo "4 down 40"; done
        echo "5 down 13"
        tick=$((start + wipe))
        echo "$tick down 16" # fire all the time
        end=$((tick + ticks))
        while ((tick < end)); do
            for step in "${course[@]}"; do
                keys=${step%%:*}
                length=${step##*:}
                for key in $keys; do echo "$tick down $key"; done
                tick=$((tick + length))
                for key in $keys; do echo "$tick up $key"; done
            done
        done
        echo "$end state"
    } > "$work/$level/script"
    state=$("$sim" --dir "$work/$level" --seed "$seed" --ticks "$((start + wipe + ticks))" --script "$work/$level/script" 2>/dev/null | tail -1)
    number() { sed -E "s/.*\"$1\":(-?[0-9]+).*/\\1/" <<<"$state"; }
    human=$(number Player1Deaths)
    computer=$(number Player2Deaths)
    awk -v level="$level" -v h="$human" -v c="$computer" -v m="$minutes" \
        'BEGIN { printf "level %d: player 1 downed %.1f a minute, the computer downed %.1f a minute (%d and %d in %d minutes)\n", level, h / m, c / m, h, c, m }'
done
