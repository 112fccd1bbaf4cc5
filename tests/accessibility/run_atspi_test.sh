#!/bin/sh
# Runs a screen reader's test of the game (atspi_play.py unless another is named) as a screen
# reader would meet the game: in a D-Bus session of its own, which starts the accessibility bus
# and its registry on demand; the script starts its own virtual X server.
# Usage: run_atspi_test.sh PROGRAM_DIR [SCRIPT]. Exits 77 (skipped) when a tool is missing.
set -eu
for tool in Xvfb dbus-run-session xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (./check installs it)"
        exit 77
    fi
done
# The system's Python, which the Debian package of the AT-SPI bindings is for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
# A runtime folder of its own: the accessibility bus puts its socket there, so that two runs at
# once do not meet on one bus.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$python" "$(dirname "$0")/${2:-atspi_play.py}" "$1"
