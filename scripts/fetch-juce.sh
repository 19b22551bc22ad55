#!/usr/bin/env bash
# Makes the JUCE 8 module sources available in .deps/juce, with our patches from patches/ applied.
# Debian 12 ships only JUCE 7, so the architecture-independent juce-modules-source-data package is
# taken from Debian 13 through a private apt configuration that uses the machine's own Debian
# mirror and leaves the system's apt state untouched; the package is kept in .deps/juce-source.
# A system copy in /usr/share/juce/modules that already is JUCE 8 is copied instead of downloaded.
# The build always uses the patched copy. The checksum of the applied patches is recorded in
# .deps/juce/patches.sha256: when the patches change, the sources are unpacked again and patched
# anew, so a later run with the same patches does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

modules=.deps/juce/usr/share/juce/modules
stamp=.deps/juce/patches.sha256
source_folder=.deps/juce-source

juce_major() { sed -n 's/^ *version: *\([0-9]*\).*/\1/p' "$1/juce_core/juce_core.h" 2>/dev/null | head -n 1; }

patches=()
while IFS= read -r -d '' file; do patches+=("$file"); done \
    < <(find patches -maxdepth 1 -name '*.patch' -print0 2>/dev/null | sort -z)
patches_checksum() {
    { for file in "${patches[@]}"; do echo "$file"; cat "$file"; done; } | sha256sum | cut -d ' ' -f 1
}
wanted=$(patches_checksum)

if [ "$(juce_major "$modules")" = "8" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
    exit 0
fi

download_juce_package() {
    local mirror
    mirror=$(grep -hoE '^URIs:[[:space:]]*[^[:space:]]+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '{print $2}' | grep -v security | head -n 1 || true)
    if [ -z "$mirror" ]; then
        mirror=$(grep -hE '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null | grep -v security |
            awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' | head -n 1 || true)
    fi
    [ -n "$mirror" ] || { echo "fetch-juce: no Debian mirror found in the apt sources" >&2; exit 1; }

    local work=.deps/apt
    rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"
    local opts=(-o "Dir::Etc::SourceList=$PWD/$work/sources.list" -o "Dir::Etc::SourceParts=-"
        -o "Dir::State::Lists=$PWD/$work/lists" -o "Dir::Cache=$PWD/$work/cache"
        -o "Dir::State::Status=/dev/null" -o "APT::Architecture=amd64" -o "Debug::NoLocking=1")
    echo "fetch-juce: downloading juce-modules-source-data from Debian 13"
    apt-get "${opts[@]}" -q update >/dev/null
    (cd "$work/download" && apt-get "${opts[@]}" -q download juce-modules-source-data >/dev/null)
    rm -rf "$source_folder" && mkdir -p "$source_folder"
    mv "$work"/download/juce-modules-source-data_*.deb "$source_folder/"
    rm -rf "$work"
}

# Unpacks pristine sources into .deps/juce.
rm -rf .deps/juce
if [ "$(juce_major /usr/share/juce/modules)" = "8" ]; then
    mkdir -p "$(dirname "$modules")"
    cp -a /usr/share/juce/modules "$modules"
else
    compgen -G "$source_folder/juce-modules-source-data_*.deb" >/dev/null || download_juce_package
    mkdir -p .deps/juce
    dpkg-deb -x "$source_folder"/juce-modules-source-data_*.deb .deps/juce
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
