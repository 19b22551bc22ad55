#!/usr/bin/env bash
# Makes the JUCE 8 module sources available in .deps/juce, with our patches from patches/ applied.
# Debian 12 ships only JUCE 7, so the architecture-independent juce-modules-source-data package is
# taken from Debian 13 through a private apt configuration that uses the machine's own Debian
# mirror and leaves the system's apt state untouched; the package is kept in .deps/juce-source.
# Only the exact version our patches are made for is taken, and only with the SHA-256 below
# (the one Debian's Packages index lists), checked before every unpacking.
# A system copy in /usr/share/juce/modules that already is JUCE 8 is copied instead of downloaded.
# The build always uses the patched copy. A checksum of the package and the applied patches is
# recorded in .deps/juce/patches.sha256: when either changes, the sources are unpacked again and
# patched anew, so a later run with the same package and patches does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian13-apt.sh

juce_package_version=8.0.6+ds-2
juce_package_sha256=ecc4a578b6927a59b7805839a955697242a4848a66fbe9ac99c9405cb7df3b91

modules=.deps/juce/usr/share/juce/modules
stamp=.deps/juce/patches.sha256
source_folder=.deps/juce-source
juce_package=$source_folder/juce-modules-source-data_${juce_package_version}_all.deb

juce_major() { sed -n 's/^ *version: *\([0-9]*\).*/\1/p' "$1/juce_core/juce_core.h" 2>/dev/null | head -n 1; }

patches=()
while IFS= read -r -d '' file; do patches+=("$file"); done \
    < <(find patches -maxdepth 1 -name '*.patch' -print0 2>/dev/null | sort -z)
prepared_checksum() {
    { echo "$juce_package_version $juce_package_sha256"
      for file in "${patches[@]}"; do echo "$file"; cat "$file"; done; } | sha256sum | cut -d ' ' -f 1
}
wanted=$(prepared_checksum)

if [ "$(juce_major "$modules")" = "8" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
    exit 0
fi

download_juce_package() {
    local work=.deps/apt
    echo "fetch-juce: downloading juce-modules-source-data $juce_package_version from Debian 13"
    prepare_debian13_apt fetch-juce "$work"
    apt-cache "${debian13_apt[@]}" show "juce-modules-source-data=$juce_package_version" 2>/dev/null | grep -q '^Package:' || {
        echo "fetch-juce: Debian 13 no longer offers juce-modules-source-data $juce_package_version, the version our patches are made for" >&2
        exit 1
    }
    (cd "$work/download" && apt-get "${debian13_apt[@]}" -q download "juce-modules-source-data=$juce_package_version" >/dev/null)
    rm -rf "$source_folder" && mkdir -p "$source_folder"
    mv "$work"/download/juce-modules-source-data_*.deb "$juce_package"
    rm -rf "$work"
}

# A package with another checksum is never unpacked; it is removed, so the next run downloads
# the package again.
verify_juce_package() {
    local actual
    actual=$(sha256sum "$juce_package" | cut -d ' ' -f 1)
    if [ "$actual" != "$juce_package_sha256" ]; then
        rm -f "$juce_package"
        echo "fetch-juce: $juce_package has SHA-256 $actual, not $juce_package_sha256; removed it, run again to download it anew" >&2
        exit 1
    fi
}

# Unpacks pristine sources into .deps/juce.
if [ "$(juce_major /usr/share/juce/modules)" = "8" ]; then
    rm -rf .deps/juce && mkdir -p "$(dirname "$modules")"
    cp -a /usr/share/juce/modules "$modules"
else
    [ -f "$juce_package" ] || download_juce_package
    verify_juce_package
    rm -rf .deps/juce && mkdir -p .deps/juce
    dpkg-deb -x "$juce_package" .deps/juce
fi
[ "$(juce_major "$modules")" = "8" ] || { echo "fetch-juce: not JUCE 8" >&2; exit 1; }
# Unpacking keeps the package's old file times: fresh times make the build recompile every file
# whose content may differ from the previously patched one.
find .deps/juce -type f -exec touch {} +

for file in "${patches[@]}"; do
    echo "fetch-juce: applying $file"
    patch --quiet --batch --forward -p1 -d "$modules" < "$file" ||
        { rm -rf .deps/juce; echo "fetch-juce: $file does not apply" >&2; exit 1; }
done
echo "$wanted" > "$stamp"
echo "fetch-juce: JUCE $(sed -n 's/^ *version: *//p' "$modules/juce_core/juce_core.h" | head -n 1) in .deps/juce"
