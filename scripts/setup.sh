# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: installs the Debian packages the build needs, once.
# shellcheck shell=bash

VEXAR_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libxkbcommon-dev
    fonts-dejavu-core xvfb xauth imagemagick x11-utils
    libhamlib-utils python3-hamlib
    qt6-multimedia-dev libsndfile1-dev
    # The capture of the receiver's audio, on libpulse's own thread.
    libpulse-dev
    # The browser remote's server.
    qt6-httpserver-dev qt6-websockets-dev libopus-dev
    # The tests' private sound server and its command-line client.
    pulseaudio pulseaudio-utils
)

# What the tests need besides: a real browser for the browser remote's tests.
VEXAR_TEST_PACKAGES=(chromium chromium-driver python3-selenium)

# What scripts/package.sh needs besides: the package's dependencies (dpkg-shlibdeps) and its
# checks (scripts/check-package.sh).
VEXAR_PACKAGING_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream xvfb x11-utils)

ensure_packages() {
    local missing=() pkg
    for pkg in "${VEXAR_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_build <dir> <cmake options...>: configures once; later runs only build.
configure_build() {
    local dir=$1
    shift
    [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@"
}
