#!/usr/bin/env bash
# Installs what building and testing ORVELA Timer needs on Debian 12: the Debian packages
# below, a copy of the JUCE 8 module sources (Debian 13's juce-modules-source-data) and, for the
# Windows build, mingw-w64 12's headers (Debian 13's mingw-w64-x86-64-dev and mingw-w64-common).
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxi6 libxi-dev
    libxrender-dev libxcomposite-dev libxfixes-dev
    xvfb xdotool x11-utils imagemagick python3
    picom openbox xfwm4 dbus-daemon xsettingsd x11-xserver-utils weston xwayland
    mutter gnome-shell kwin-x11 kwin-wayland plasma-workspace plasma-desktop
    pulseaudio pulseaudio-utils libasound2-plugins xserver-xorg-core xserver-xorg-video-dummy
    librsvg2-bin desktop-file-utils appstream dpkg-dev lintian groff man-db
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 nsis
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bash scripts/fetch-juce.sh
bash scripts/fetch-mingw-headers.sh
