#!/usr/bin/env bash
# The game installed as a Linux desktop expects it: every file in its usual place, the desktop
# entry and the metainfo valid, the manual pages readable, and the installed game started by a
# player who cannot write to its folder keeps that player's files in the player's data folder.
#   installed.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
program=$build/bin/ferrowind # common.sh's copy of it is not used here
source "$(dirname "$0")/common.sh" "$program"

app=example.ferrowind.Ferrowind
desktop-file-validate "$source_dir/dist/$app.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$source_dir/dist/$app.metainfo.xml" >/dev/null || fail "the metainfo is not valid"

prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for file in bin/ferrowind bin/ferrowind-skin bin/ferrowind-sim share/applications/$app.desktop \
            share/metainfo/$app.metainfo.xml share/man/man6/ferrowind.6 share/man/man1/ferrowind-skin.1 \
            share/man/man1/ferrowind-sim.1; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is $(file -b "$icon")"
done
for page in man6/ferrowind.6 man1/ferrowind-skin.1 man1/ferrowind-sim.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done

# The player: one who cannot write to the installed folder. An administrator runs the game as
# nobody; anyone else finds the folder read-only.
home=$work/home
mkdir -p "$home"
chmod 755 "$work" "$prefix" "$prefix/bin"
as_player=()
if [ "$(id -u)" = 0 ]; then
    chown nobody "$home"
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod 555 "$prefix/bin"
fi
(cd "$home" && exec env HOME="$home" XDG_DATA_HOME= ALSOFT_DRIVERS=null "${as_player[@]}" "$prefix/bin/ferrowind") \
    >"$work/log" 2>&1 &
pid=$!
launcher=$(find_window "Ферровинд") || fail "the installed game's launcher did not appear"
start_game
data=$home/.local/share/ferrowind
[ -f "$data/skins/skins.dat" ] || fail "no skins.dat in the player's data folder"
kill -TERM "$pid"
wait_for_end "on SIGTERM"
[ "$status" = 0 ] || fail "the installed game ended with status $status"
# The settings file, in whatever case its name was made.
settings=$(find "$data" -maxdepth 1 -iname game.ini -size +0 | head -1)
[ -n "$settings" ] || fail "no GAME.INI in the player's data folder"
extra=$(find "$prefix/bin" -type f ! -name 'ferrowind*')
[ -z "$extra" ] && [ ! -e "$prefix/bin/skins" ] || fail "the installed game wrote beside itself: $extra"
echo "e2e: installed in its places, and the player's files in the player's data folder"
