#!/usr/bin/env bash
# How soon the launcher is on screen: starts the real program under Xvfb RUNS times and prints
# the time from the start to the launcher's window being mapped, each run and the median.
#   bench/startup-time.sh PROGRAM [RUNS]
set -euo pipefail
program=$(realpath "$1")
runs=${2:-9}
export ALSOFT_DRIVERS=null
source "$(dirname "$0")/../tests/e2e/common.sh" "$program"

times=()
for ((run = 0; run < runs; ++run)); do
    begin=$(date +%s%N)
    (cd "$work" && exec ./ferrowind) >"$work/log" 2>&1 &
    pid=$!
    # Asked as often as xdotool can start (a few milliseconds); --sync would poll twice a second.
    until xdotool search --onlyvisible --name "^Ферровинд\$" >/dev/null 2>&1; do :; done
    end=$(date +%s%N)
    times+=($(((end - begin) / 1000000)))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
printf 'launcher mapped after (ms):'
printf ' %s' "${times[@]}"
printf '\nmedian %s ms\n' "$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
