#!/usr/bin/env bash
# Installs into a temporary prefix and checks the tree, the launcher and AppStream files and the
# manual page.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/orvela-timer
    share/applications/local.orvela.timer.desktop
    share/metainfo/local.orvela.timer.metainfo.xml
    share/icons/hicolor/scalable/apps/local.orvela.timer.svg
    share/icons/hicolor/48x48/apps/local.orvela.timer.png
    share/icons/hicolor/128x128/apps/local.orvela.timer.png
    share/icons/hicolor/256x256/apps/local.orvela.timer.png
    share/man/man1/orvela-timer.1.gz
    share/doc/orvela-timer/copyright
    share/doc/orvela-timer/changelog.gz
)
for path in "${expected[@]}"; do
    [ -f "$prefix/$path" ] || { echo "missing: $path"; exit 1; }
done
[ -x "$prefix/bin/orvela-timer" ] || { echo "the program is not executable"; exit 1; }

for size in 48 128 256; do
    dims=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/local.orvela.timer.png")
    [ "$dims" = "${size}x${size}" ] || { echo "icon ${size}: $dims"; exit 1; }
done

desktop-file-validate "$prefix/share/applications/local.orvela.timer.desktop"
grep -qx 'Name=ORVELA Timer' "$prefix/share/applications/local.orvela.timer.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/local.orvela.timer.metainfo.xml"
grep -q 'release version="1.0.0"' "$prefix/share/metainfo/local.orvela.timer.metainfo.xml"

# The manual page renders without a single groff warning.
warnings=$(gunzip -c "$prefix/share/man/man1/orvela-timer.1.gz" | groff -ww -man -Tutf8 -z 2>&1)
[ -z "$warnings" ] || { echo "the manual page renders with warnings:"; echo "$warnings"; exit 1; }
man -l "$prefix/share/man/man1/orvela-timer.1.gz" 2>/dev/null | grep -q 'Ctrl+Shift+G' ||
    { echo "man does not show the manual page"; exit 1; }
echo "install tree complete"
