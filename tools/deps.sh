# Shared by ./play and ./check: installs the Debian packages a fresh machine lacks, and configures
# the build. The package manager's and CMake's own output goes to a log under build/, shown only
# when something fails.
# Usage: pelta_install_deps WHY PACKAGE... [-- WHY PACKAGE...]: one line says what is installed
# and why ("Installing PACKAGES WHY; PACKAGES WHY"), for the groups that lack something.

PELTA_LOG_DIR=build

# pelta_missing PACKAGE...: prints those that are not installed.
pelta_missing() {
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            echo "$pkg"
        fi
    done
}

# pelta_logged LOG COMMAND...: runs the command with its output in LOG; on failure shows the log.
pelta_logged() {
    local log=$1
    shift
    mkdir -p "$(dirname "$log")"
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        return 1
    fi
}

pelta_install_deps() {
    # The groups that lack something, each as "PACKAGES WHY", and all the missing packages.
    local reasons=() missing=() group=() why=""
    local arg
    for arg in "$@" --; do
        if [ "$arg" != -- ]; then
            if [ -z "$why" ]; then why=$arg; else group+=("$arg"); fi
            continue
        fi
        local lacking
        mapfile -t lacking < <(pelta_missing "${group[@]}")
        if [ ${#lacking[@]} -gt 0 ]; then
            reasons+=("${lacking[*]} $why")
            missing+=("${lacking[@]}")
        fi
        group=()
        why=""
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Pelta needs these packages, but this machine has no apt-get: ${missing[*]}" >&2
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Pelta needs these packages; install them as root: apt-get install ${missing[*]}" >&2
            return 1
        fi
    fi
    local log=$PELTA_LOG_DIR/packages.log
    local line="" reason
    for reason in "${reasons[@]}"; do
        line+="${line:+; }$reason"
    done
    echo "Installing $line (log: $log)"
    # A password is asked for here, before the output goes to the log.
    if [ ${#sudo[@]} -gt 0 ]; then
        sudo -v || return 1
    fi
    mkdir -p "$PELTA_LOG_DIR"
    {
        "${sudo[@]}" apt-get update || true
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
            "${missing[@]}"
    } >"$log" 2>&1 || {
        cat "$log" >&2
        echo "Could not install: ${missing[*]} (the package manager's output is above and in $log)" >&2
        return 1
    }
}

# What every build of the game needs (libpng-dev for the PNG files of pelta-cli bx4, libsodium-dev
# for the cryptography of network play).
PELTA_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev
    libpng-dev libsodium-dev fonts-dejavu-core)
# What ./check needs beyond that: the test and benchmark libraries, the validators of the installed
# desktop entry and metainfo, the formatter that checks the manual pages, clang for the Release
# build and the format check of the sources, and for the screen reader's tests a virtual X server
# (xvfb), a private D-Bus session (dbus-daemon), AT-SPI with its Python bindings, a typist of keys
# (xdotool), and the screen reader with a window manager for it (orca, openbox).
PELTA_CHECK_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream
    groff-base clang clang-format xvfb dbus-daemon at-spi2-core python3-pyatspi xdotool orca
    openbox)

# pelta_configure BUILD_DIR CMAKE_ARGS...: configures once, then reuses the build. CMake's report
# (with its notes on optional packages that Pelta does not use) goes to BUILD_DIR/configure.log.
pelta_configure() {
    local dir=$1
    shift
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        echo "Configuring the build in $dir/ (log: $dir/configure.log)"
        pelta_logged "$dir/configure.log" cmake -S . -B "$dir" "${gen[@]}" "$@"
    else
        pelta_logged "$dir/configure.log" cmake -S . -B "$dir" "$@"
    fi
}
