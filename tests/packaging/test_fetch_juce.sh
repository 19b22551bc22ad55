#!/usr/bin/env bash
# scripts/fetch-juce.sh unpacks only the pinned juce-modules-source-data package: a package whose
# SHA-256 is not the pinned one is refused with a clear line, removed and never unpacked; a mirror
# without the pinned version is named in one line; the pinned package unpacks and takes our patches.
# Runs offline, on a copy of the script and the patches in a temporary folder, with the package
# the script downloaded and keeps in .deps/juce-source. A checkout whose JUCE the script has not
# prepared has no package to try: the two other cases run, then the test reports itself skipped.
# Once the script has prepared .deps/juce the package must be there (the script keeps it, and
# `make test` runs the script first), so a missing package then fails the test.
set -euo pipefail
source_dir=$1
script=$source_dir/scripts/fetch-juce.sh

if sed -n 's/^ *version: *//p' /usr/share/juce/modules/juce_core/juce_core.h 2>/dev/null | grep -q '^8\.'; then
    echo "this machine has JUCE 8 in /usr/share/juce/modules, which the script uses instead of the package"
    exit 77
fi

version=$(sed -n 's/^juce_package_version=//p' "$script")
package_name=juce-modules-source-data_${version}_all.deb
downloaded=$source_dir/.deps/juce-source/$package_name

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/scripts" "$root/.deps/juce-source"
cp "$script" "$source_dir/scripts/debian13-apt.sh" "$root/scripts/"
cp -r "$source_dir/patches" "$root/"
package=$root/.deps/juce-source/$package_name

# A damaged package: the pinned one cut short, or other bytes where this checkout has none.
if [ -f "$downloaded" ]; then head -c 100000 "$downloaded"; else echo "not the package"; fi > "$package"
if output=$(bash "$root/scripts/fetch-juce.sh" 2>&1); then
    echo "a package with the wrong checksum was accepted"
    exit 1
fi
echo "$output"
grep -q "has SHA-256 .*, not " <<<"$output" || { echo "the refusal does not name the checksum"; exit 1; }
[ ! -e "$root/.deps/juce" ] || { echo "a package with the wrong checksum was unpacked"; exit 1; }
[ ! -e "$package" ] || { echo "the refused package was kept, so the next run would not download it again"; exit 1; }

# The mirror no longer offers the pinned version: apt, stubbed here, knows no such package.
mkdir "$root/bin"
for tool in apt-get apt-cache; do printf '#!/bin/sh\nexit 0\n' > "$root/bin/$tool" && chmod +x "$root/bin/$tool"; done
if output=$(PATH="$root/bin:$PATH" bash "$root/scripts/fetch-juce.sh" 2>&1); then
    echo "a missing package version was not noticed"
    exit 1
fi
echo "$output"
grep -q "no longer offers juce-modules-source-data $version" <<<"$output" || { echo "no clear line about the missing version"; exit 1; }

if [ ! -f "$downloaded" ]; then
    if [ -f "$source_dir/.deps/juce/patches.sha256" ]; then
        echo "scripts/fetch-juce.sh prepared .deps/juce, yet the package it keeps, $downloaded, is gone"
        echo "(remove .deps/juce and run make setup to download it again)"
        exit 1
    fi
    echo "skipped: scripts/fetch-juce.sh has not prepared JUCE in this checkout (make setup does), so there is no $package_name to try"
    exit 77
fi
cp "$downloaded" "$package"
bash "$root/scripts/fetch-juce.sh"
upstream=${version%%+*}
grep -qE "^ *version: *${upstream//./\\.}[[:space:]]*\$" "$root/.deps/juce/usr/share/juce/modules/juce_core/juce_core.h" ||
    { echo "the pinned package did not give JUCE $upstream"; exit 1; }
echo "only the pinned package is unpacked"
