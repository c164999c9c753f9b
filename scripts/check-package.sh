#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a built Debian package: lintian (no errors), the desktop entry and the
# AppStream metadata validators, the files and dependencies it must hold, and the programs run from a
# scratch root into which the package is unpacked, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: scripts/check-package.sh PACKAGE.deb" >&2; exit 2; }
deb=$(realpath "$1")
ensure_packages "${VEXAR_PACKAGING_PACKAGES[@]}"

scratch=$(mktemp -d /tmp/vexar-package.XXXXXX)
root=$scratch/root
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== lintian"
# A package that names no address for its maintainer carries its own override for that, with
# the reason; lintian reads it from the package.
if ! dpkg-deb -f "$deb" Maintainer | grep -q '<[^>]*@[^>]*>'; then
    echo "Maintainer without an address: set DEBFULLNAME and DEBEMAIL to name the packager."
    dpkg-deb -c "$deb" | grep ' \./usr/share/lintian/overrides/vexar$' >/dev/null || fail "the lintian override is not in the package"
fi
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$root"
share=$root/usr/share

echo "== desktop-file-validate"
desktop-file-validate "$share/applications/org.vexar.Vexar.desktop" || fail "invalid desktop entry"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$share/metainfo/org.vexar.Vexar.metainfo.xml" || fail "invalid AppStream metadata"

echo "== contents"
for file in usr/bin/vexar usr/bin/vexar-virtual-r7000 \
    usr/share/icons/hicolor/scalable/apps/org.vexar.Vexar.svg \
    usr/share/icons/hicolor/48x48/apps/org.vexar.Vexar.png \
    usr/share/man/man1/vexar.1.gz usr/share/man/man1/vexar-virtual-r7000.1.gz \
    usr/share/doc/vexar/copyright usr/share/doc/vexar/manual.html \
    usr/lib/systemd/user/vexar-headless.service; do
    [ -f "$root/$file" ] || fail "missing /$file"
done
grep -q '^ExecStart=/usr/bin/vexar --headless --rigctld 127.0.0.1:4532$' \
    "$root/usr/lib/systemd/user/vexar-headless.service" || fail "the headless service runs something else"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6serialport6 libqt6widgets6 libqt6core6 libqt6httpserver6 libqt6websockets6 libpulse0; do
    [[ "$depends" == *"$library"* ]] || fail "Depends does not name $library"
done
# The About box reads the version block from the program; stripping must leave it in.
objdump -h "$root/usr/bin/vexar" | grep '\.vexar\.version' >/dev/null || fail "the version block was stripped"

echo "== programs from the scratch root, without a display"
version=$(dpkg-deb -f "$deb" Version)
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
out=$(run "$root/usr/bin/vexar" --version) || fail "vexar --version failed"
[ "$out" = "vexar $version" ] || fail "vexar --version printed '$out', not 'vexar $version'"
echo "$out"
out=$(run "$root/usr/bin/vexar" --help) || fail "vexar --help failed"
[[ "$out" == *"--version"* ]] || fail "vexar --help does not list --version"
echo "vexar --help: $(wc -l <<<"$out") lines"
status=0
run "$root/usr/bin/vexar" --no-such-option 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "vexar with an unknown option exited with $status, not 2"
run "$root/usr/bin/vexar-virtual-r7000" --help >/dev/null || fail "vexar-virtual-r7000 --help failed"

# Taskbars group a window under the desktop entry whose StartupWMClass is the window's class.
echo "== window class against the desktop entry's StartupWMClass, on a virtual X display"
expected=$(sed -n 's/^StartupWMClass=//p' "$share/applications/org.vexar.Vexar.desktop")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$scratch/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
mkdir -m 700 "$scratch/runtime"
XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime "$root/usr/bin/vexar" &
pids+=($!)
class=
for _ in $(seq 100); do
    # xwininfo gives each window's class as ("instance" "class").
    class=$(xwininfo -root -tree | sed -n 's/.*("[^"]*" "\([^"]*\)").*/\1/p' | head -n 1)
    [ -n "$class" ] && break
    sleep 0.2
done
echo "window class: '$class', StartupWMClass: '$expected'"
[ -n "$class" ] && [ "$class" = "$expected" ] || fail "the desktop entry does not name the window's class"
echo "Package checked: $deb"
