#!/bin/sh
# Runs atspi_play.py as a screen reader would meet the game: on a virtual X screen of 1280x800,
# in a D-Bus session of its own (which starts the accessibility bus and its registry on demand).
# Usage: run_atspi_test.sh PROGRAM_DIR. Exits 77 (skipped) when a tool is missing.
set -eu
for tool in xvfb-run xauth dbus-run-session; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (./check installs it)"
        exit 77
    fi
done
# The system's Python, which the Debian package of the AT-SPI bindings is for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    dbus-run-session -- "$python" "$(dirname "$0")/atspi_play.py" "$1"
