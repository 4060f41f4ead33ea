#!/usr/bin/env bash
# Runs a command on a private Xvfb server: with-xvfb.sh COMMAND [ARGUMENTS...]
set -uo pipefail
source "$(dirname "$0")/xvfb.sh"
trap 'kill "${xvfb:-}" 2>/dev/null || true' EXIT
start_xvfb || exit 1
"$@"
