#!/usr/bin/env bash
# Records the game's spoken clips with espeak-ng's Russian voice (Debian package espeak-ng).
# The recordings are kept in this folder; ferrowind-make-sounds trims, resamples and pads them to
# the lengths the game's wave list needs, so remaking the game's sounds needs no speech synthesiser.
# Run it again only to change a clip: ./record.sh, then rebuild and run ferrowind-make-sounds.
set -euo pipefail
cd "$(dirname "$0")"

# record FILE SPEED PITCH TEXT: speed in words per minute, pitch 0-99.
record() {
    espeak-ng -v ru -s "$2" -p "$3" -w "$1" "$4"
}

record taunt-1.wav 135 55 "Не уйдёшь!"
record taunt-2.wav 135 50 "Ну держись!"
record taunt-3.wav 150 60 "Мимо!"
record taunt-4.wav 145 60 "Попался!"
record winner-1.wav 190 45 "Первый игрок победил!"
record winner-2.wav 190 45 "Второй игрок победил!"
