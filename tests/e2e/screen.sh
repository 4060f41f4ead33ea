# Shared by the end-to-end scripts that look at the screen: screenshots, the colours of their
# rectangles, and the colours of the game's default settings. Source it after common.sh.

# Colours of the default settings: the menu's back colour is a 5-6-5 pixel, the items' colour a
# red-green-blue value with red in the low byte.
back=11122
back_colour="$(( (back >> 11) * 255 / 31 )) $(( (back >> 5 & 63) * 255 / 63 )) $(( (back & 31) * 255 / 31 ))"
item=13871405
item_colour="$(( item & 255 )) $(( item >> 8 & 255 )) $(( item >> 16 ))"
white="255 255 255"
black="0 0 0"

shot=$work/screen.png
take_shot() { import -window root "$shot"; }

# Fails, keeping the last screenshot where it outlives the work folder.
fail_on_screen() {
    local kept
    kept=$(mktemp --tmpdir ferrowind-screen-XXXXXX.png)
    cp "$shot" "$kept" 2>/dev/null || true
    fail "$1 (last screenshot: $kept)"
}

# The colours of a rectangle of the last screenshot, a line "count red green blue" for each.
colours() { # x y width height
    convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -depth 8 -format %c histogram:info:- |
        sed -E 's/^ *([0-9]+): *\( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/'
}

# Per cent of a rectangle's pixels near one of the colours (the screen's 16-bit pixels round them).
share() { # x y width height "red green blue"...
    local x=$1 y=$2 width=$3 height=$4
    shift 4
    colours "$x" "$y" "$width" "$height" | awk -v wanted="$*" -v all=$((width * height)) '
        BEGIN { n = split(wanted, c, " ") }
        function near(a, b) { return a - b <= 24 && b - a <= 24 }
        { for (i = 1; i < n; i += 3) if (near($2, c[i]) && near($3, c[i + 1]) && near($4, c[i + 2])) { sum += $1; next } }
        END { print int(100 * sum / all) }'
}
