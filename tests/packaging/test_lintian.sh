#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it as Debian does: lintian finds
# no error and no warning, and the package carries the manual page, the copyright file with the
# whole licence and a changelog whose newest entry is the package's version.
set -euo pipefail
build=$1
source_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/orvela-timer_*.deb)

lintian --fail-on error,warning "$deb" || { echo "lintian rejects $(basename "$deb")"; exit 1; }

dpkg-deb -x "$deb" "$out/root"
doc=$out/root/usr/share/doc/orvela-timer
for path in usr/share/man/man1/orvela-timer.1.gz usr/share/doc/orvela-timer/copyright \
    usr/share/doc/orvela-timer/changelog.gz; do
    [ -f "$out/root/$path" ] || { echo "the package lacks $path"; exit 1; }
done

version=$(dpkg-deb -f "$deb" Version)
gunzip -c "$doc/changelog.gz" > "$out/changelog"
changelog_version=$(dpkg-parsechangelog -l "$out/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    { echo "the changelog's newest entry is $changelog_version, the package is $version"; exit 1; }

# The stand-alone AGPL-3 paragraph of the copyright file, unindented, is LICENSE word for word.
awk -v RS= '/^License: AGPL-3\n/' "$doc/copyright" | sed '1d; s/^ //; s/^\.$//' > "$out/agpl"
cmp -s "$out/agpl" "$source_dir/LICENSE" || { echo "the copyright file's AGPL text differs from LICENSE"; exit 1; }
echo "lintian accepts the package; manual page, copyright and changelog are in it"
