# Shared by ./play and ./check: installs the Debian packages a fresh machine lacks.
# Usage: pelta_install_deps PACKAGE...

pelta_install_deps() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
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
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" || {
        echo "Could not install: ${missing[*]}" >&2
        return 1
    }
}

# What every build needs.
PELTA_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev
    libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)

# pelta_configure BUILD_DIR CMAKE_ARGS...: configures once, then reuses the build.
pelta_configure() {
    local dir=$1
    shift
    local gen=()
    command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" "${gen[@]}" "$@"
    else
        cmake -S . -B "$dir" "$@" >/dev/null
    fi
}
