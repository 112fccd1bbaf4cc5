#!/usr/bin/env bash
# An installation into an empty prefix: every file where the desktop looks for it, the desktop
# entry, the metainfo and the manual pages valid, and the installed game, moved elsewhere and
# started with a home of its own, finding its data there and keeping its settings in the user's
# configuration folder without writing a byte under its prefix.
# Usage: InstallTest.sh BUILD_DIR CMAKE APP_ID WM_CLASS VERSION RELEASE_DATE
set -euo pipefail
build=$1 cmake=$2 id=$3 wm_class=$4 version=$5 date=$6

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$scratch/first" >"$scratch/install.log"

# Every file, by where the desktop and the game look for it.
expected=(bin/pelta bin/pelta-cli
    share/pelta/pelta.bx4 share/pelta/chord.wav share/pelta/ouch.wav share/pelta/bugle.wav
    share/pelta/gong.wav
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
    share/man/man6/pelta.6 share/man/man6/pelta-cli.6)
for n in 16 24 32 48 64 128 256 512; do
    expected+=("share/icons/hicolor/${n}x$n/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -s "$scratch/first/$file" ] || fail "not installed: $file"
done
for program in bin/pelta bin/pelta-cli; do
    [ -x "$scratch/first/$program" ] || fail "not executable: $program"
done
# The sound module in the libraries' folder, which the game finds relative to its own.
module=$(find "$scratch/first" -path '*/lib*/pelta/pelta-sound.so' -type f)
[ -n "$module" ] || fail "not installed: the sound module pelta-sound.so"
# Beside it the digest that the game checks before loading it, which the install kept true.
if [ -n "$module" ] && ! (cd "$(dirname "$module")" &&
    sha256sum --quiet --strict -c pelta-sound.so.sha256 >/dev/null 2>&1); then
    fail "the installed sound module does not match its digest pelta-sound.so.sha256"
fi
# Each icon is a PNG of its own size (width and height are the big-endian words at 16 and 20).
for n in 16 24 32 48 64 128 256 512; do
    icon=$scratch/first/share/icons/hicolor/${n}x$n/apps/$id.png
    [ -s "$icon" ] || continue
    size=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
    [ "$size" = "$(printf '%08x%08x' "$n" "$n")" ] || fail "icon ${n}x$n has the size 0x$size"
done

# The validators and the manual pages' formatter report nothing at all, warnings included.
entry=$scratch/first/share/applications/$id.desktop
metainfo=$scratch/first/share/metainfo/$id.metainfo.xml
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed"
[ -z "$report" ] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate failed: $report"
if grep -E '^(E|W):' <<<"$report" >/dev/null; then
    fail "appstreamcli validate: $report"
fi
for page in pelta.6 pelta-cli.6; do
    report=$(groff -man -ww -z "$scratch/first/share/man/man6/$page" 2>&1)
    [ -z "$report" ] || fail "groff on $page: $report"
    grep -q "\"Pelta $version\"" "$scratch/first/share/man/man6/$page" ||
        fail "$page does not name version $version"
done

# One id and one class everywhere.
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's icon is not $id"
grep -qx "StartupWMClass=$wm_class" "$entry" || fail "the desktop entry's window class is not $wm_class"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\" date=\"$date\"" "$metainfo" ||
    fail "the metainfo has no release $version of $date"

# The tree still works after it has been moved.
mv "$scratch/first" "$scratch/moved"
prefix=$scratch/moved
touch "$scratch/installed"
sleep 1 # a file written under the prefix from here on is newer than the stamp

# pelta_run HOME CONFIG_HOME: the installed game on the offscreen platform, ended in good order
# once it runs (its single-instance socket exists), as at the end of a session.
pelta_run() {
    local home=$1 config=$2 runtime=$scratch/runtime
    rm -rf "$runtime"
    mkdir -m 700 "$runtime"
    local env=(env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime"
        QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0)
    [ -n "$config" ] && env+=(XDG_CONFIG_HOME="$config")
    (cd "$scratch" && exec "${env[@]}" "$prefix/bin/pelta" 2>"$scratch/stderr") &
    local pid=$! waited=0
    until [ -n "$(find "$runtime" -type s)" ]; do
        if ! kill -0 "$pid" 2>/dev/null || [ $waited -ge 600 ]; then
            fail "the installed game did not start"
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" || true
            return
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    [ $status -eq 0 ] || fail "the installed game ended with status $status"
    if grep -q "no sound effects" "$scratch/stderr"; then
        fail "the installed game found no sound module: $(cat "$scratch/stderr")"
    fi
}

# The default folder, made on the first save, then XDG_CONFIG_HOME with settings kept from before.
mkdir "$scratch/home"
pelta_run "$scratch/home" ""
settings=$scratch/home/.config/pelta/pelta.ini
if [ -f "$settings" ]; then
    grep -qx "PlayerName 1=Player 1" "$settings" || fail "unexpected settings: $(cat "$settings")"
    [ "$(stat -c %a "$scratch/home/.config/pelta")" = 700 ] ||
        fail "the settings folder is open to others"
else
    fail "no settings in $settings"
fi

mkdir -p "$scratch/config/pelta"
printf '[Options]\nPlayerName 1=Zed\nSound On=0\n' >"$scratch/config/pelta/pelta.ini"
pelta_run "$scratch/home2" "$scratch/config"
grep -qx "PlayerName 1=Zed" "$scratch/config/pelta/pelta.ini" ||
    fail "the settings under XDG_CONFIG_HOME were not read back: $(cat "$scratch/config/pelta/pelta.ini")"
grep -qx "Autolevel 1=0" "$scratch/config/pelta/pelta.ini" ||
    fail "the settings under XDG_CONFIG_HOME were not saved"
[ ! -e "$scratch/home2/.config/pelta" ] || fail "settings in the home folder although XDG_CONFIG_HOME was set"

written=$(find "$prefix" -newer "$scratch/installed")
[ -z "$written" ] || fail "written under the prefix: $written"

[ $failures -eq 0 ] || exit 1
echo "installed, valid, relocatable, settings in the configuration folder"
