#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and the Debian package, then checks the package
# (scripts/check-package.sh) unless --no-check is given. The package's path is the last line
# of output and the only line on standard output; the build's progress goes to standard error.
set -euo pipefail
exec 3>&1 1>&2
cd "$(dirname "$0")/.."
source scripts/setup.sh

check=1
for arg in "$@"; do
    case "$arg" in
        --no-check) check=0 ;;
        -h|--help) echo "usage: scripts/package.sh [--no-check]"; exit 0 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

ensure_packages "${VEXAR_PACKAGING_PACKAGES[@]}"

# Debian's hardening flags (fortified functions, stack protector, read-only relocations);
# no debugging information, since the package ships stripped programs.
cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
cxxflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_STRIP=-g dpkg-buildflags --get CXXFLAGS)
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)

dir=build-package
configure_build "$dir" -DCMAKE_BUILD_TYPE=Release -DVEXAR_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$dir"
(cd "$dir" && cpack -G DEB >cpack.log) || { cat "$dir/cpack.log" >&2; exit 1; }

package=$(ls -t "$PWD/$dir"/vexar_*.deb | head -n 1)
if [ "$check" = 1 ]; then
    scripts/check-package.sh "$package"
fi
echo "$package" >&3
