# Shared by the set-up scripts: package installation and the build.
# shellcheck shell=bash

# Packages that building and testing need on a Debian 12 machine.
BIOMEVIEWER_PACKAGES=(
    cmake ninja-build make g++ pkg-config
    qtbase5-dev qtbase5-dev-tools libxcb1-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    locales-all
    zlib1g-dev libdeflate-dev libpng-dev
    libboost-dev nlohmann-json3-dev libcpp-httplib-dev libcli11-dev libjs-leaflet
    chromium chromium-driver python3-selenium
    xvfb
    help2man librsvg2-bin dpkg-dev file
    desktop-file-utils appstream man-db bash-completion
    slurmctld slurmd slurm-client munge nginx python3-yaml shellcheck
)

# Installs the given Debian packages that are not installed yet, using sudo only when not root.
ensure_packages()
{
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Parallel jobs for builds and test runs: all hardware threads unless BIOMEVIEWER_JOBS says otherwise.
biomeviewer_jobs()
{
    echo "${BIOMEVIEWER_JOBS:-$(nproc)}"
}

# Configures and builds the tree in build/<name>; extra arguments go to cmake's configure step.
# BIOMEVIEWER_TARGET, when set, builds only that target.
build_tree()
{
    local name=$1
    shift
    local dir="$BIOMEVIEWER_ROOT/build/$name"
    cmake -S "$BIOMEVIEWER_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$(biomeviewer_jobs)" ${BIOMEVIEWER_TARGET:+--target "$BIOMEVIEWER_TARGET"}
}
