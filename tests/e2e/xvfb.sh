# A private Xvfb server for one test run: sourced; `start_xvfb` exports DISPLAY and sets $xvfb to
# the server's process id. The caller kills it when done. XVFB_OPTIONS adds options of the server's
# own (e.g. -wr, a white root window).
start_xvfb() {
    # Xvfb picks a free display number and writes it to the pipe once it listens. -noreset: by
    # default the server resets whenever its last client leaves (every xdotool call is a client,
    # and so is a program that ended), and a client that connects during the reset is turned away.
    local ready number
    exec {ready}<> <(:)
    Xvfb -displayfd "$ready" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset ${XVFB_OPTIONS:-} >/dev/null 2>&1 &
    xvfb=$!
    read -r -t 20 number <&"$ready" || { echo "Xvfb did not start" >&2; return 1; }
    exec {ready}<&-
    export DISPLAY=:$number
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb ended" >&2; return 1; }
        sleep 0.1
    done
    echo "Xvfb takes no clients" >&2
    return 1
}
