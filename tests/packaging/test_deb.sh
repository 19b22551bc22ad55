#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed program, removes it.
# Needs root (or sudo) and a display; skipped (exit 77) without root rights.
set -euo pipefail
build=$1

if [ "$(id -u)" -eq 0 ]; then as_root=(); elif sudo -n true 2>/dev/null; then as_root=(sudo -n); else exit 77; fi

if dpkg-query -W -f='${Status}' orvela-timer 2>/dev/null | grep -q "install ok installed"; then
    echo "orvela-timer is already installed on this machine; not touching it"
    exit 77
fi

(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/package/orvela-timer_1.0.0_*.deb)
dpkg-deb -f "$deb" Package Version Depends Maintainer Description | sed 's/^/  /'
dpkg-deb -f "$deb" Depends | grep -q 'libfreetype6' || { echo "no shared-library dependencies computed"; exit 1; }

home=$(mktemp -d)
cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q orvela-timer >/dev/null 2>&1 || true
    rm -rf "$home"
}
trap cleanup EXIT

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(realpath "$deb")" >/dev/null
[ -x /usr/bin/orvela-timer ] || { echo "the package did not install /usr/bin/orvela-timer"; exit 1; }
[ -f /usr/share/applications/local.orvela.timer.desktop ] || { echo "no launcher entry"; exit 1; }
[ -f /usr/share/doc/orvela-timer/copyright ] || { echo "no copyright file"; exit 1; }

HOME="$home" /usr/bin/orvela-timer &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || { echo "the installed program opened no window"; exit 1; }
kill -INT "$pid"
wait "$pid"
pid=

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q orvela-timer >/dev/null
[ ! -e /usr/bin/orvela-timer ] || { echo "the package left /usr/bin/orvela-timer behind"; exit 1; }
echo "package installs, starts and removes cleanly"
