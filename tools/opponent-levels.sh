#!/usr/bin/env bash
# How hard each level of the computer pilot is: plays a match at each level in ferrowind-sim,
# with player 1 flying a fixed course and firing all the time, and prints how often each side
# was downed per minute of play.
#   tools/opponent-levels.sh [--check] [SIM] [MINUTES] [SEED]
# With --check it also fails unless the levels do what they are for: at every level the pilot
# steers (it flies at least MinHeadings of the eight headings), only levels 2 and 3 launch
# rockets, and each level downs player 1 at least Margin times more than the level below. The
# margins are set for one minute with seed 1.
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
sim=${1:-build/bin/ferrowind-sim}
minutes=${2:-5}
seed=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

MinHeadings=6
Margin=5

ticks=$((minutes * 60 * 40))
wipe=49
start=6 # the menu keys take the first ticks
every=10 # ticks between looks at the pilot's heading

# Player 1's course: each step holds some of A (65), W (87), S (83), D (68) for some ticks.
course=("87 68:60" "68:60" "83 68:40" "68:60" "87 65:60" "65:60" "83 65:40" "65:60")

failed=0
previous=-1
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
        for ((look = tick; look < end; look += every)); do echo "$look state"; done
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
    "$sim" --dir "$work/$level" --seed "$seed" --ticks "$((start + wipe + ticks))" --script "$work/$level/script" \
        2>/dev/null > "$work/$level/states"
    state=$(tail -1 "$work/$level/states")
    number() { sed -E "s/.*\"$1\":(-?[0-9]+).*/\\1/" <<<"$state"; }
    human=$(number Player1Deaths)
    computer=$(number Player2Deaths)
    headings=$(grep -oE '"Player2Direction":[1-8],' "$work/$level/states" | sort -u | wc -l)
    rocketLooks=$(grep -cE '"Player2RocketTimer":[1-9]' "$work/$level/states" || true)
    awk -v level="$level" -v h="$human" -v c="$computer" -v m="$minutes" -v n="$headings" \
        'BEGIN { printf "level %d: player 1 downed %.1f a minute, the computer downed %.1f a minute (%d and %d in %d minutes); the computer flew %d headings\n", level, h / m, c / m, h, c, m, n }'
    if ((check)); then
        if ((headings < MinHeadings)); then
            echo "FAILED: at level $level the computer flew $headings headings, fewer than $MinHeadings" >&2
            failed=1
        fi
        if (((level == 1) != (rocketLooks == 0))); then
            echo "FAILED: at level $level a rocket of the computer was in flight at $rocketLooks of the looks" >&2
            failed=1
        fi
        if ((previous >= 0 && human < previous + Margin)); then
            echo "FAILED: level $level downed player 1 $human times, not at least $Margin more than the level below ($previous)" >&2
            failed=1
        fi
    fi
    previous=$human
done
exit $failed
