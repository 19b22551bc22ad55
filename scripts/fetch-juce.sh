#!/usr/bin/env bash
# Makes the JUCE 8 module sources available in .deps/juce. Debian 12 ships only JUCE 7, so the
# architecture-independent juce-modules-source-data package is taken from Debian 13 through a
# private apt configuration that uses the machine's own Debian mirror and leaves the system's
# apt state untouched. A system copy in /usr/share/juce/modules is used when it already is JUCE 8.
set -euo pipefail
cd "$(dirname "$0")/.."

juce_major() { sed -n 's/^ *version: *\([0-9]*\).*/\1/p' "$1/juce_core/juce_core.h" 2>/dev/null | head -n 1; }

[ "$(juce_major /usr/share/juce/modules)" = "8" ] && exit 0
[ "$(juce_major .deps/juce/usr/share/juce/modules)" = "8" ] && exit 0

mirror=$(grep -hoE '^URIs:[[:space:]]*[^[:space:]]+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '{print $2}' | grep -v security | head -n 1 || true)
if [ -z "$mirror" ]; then
    mirror=$(grep -hE '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null | grep -v security |
        awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' | head -n 1 || true)
fi
[ -n "$mirror" ] || { echo "fetch-juce: no Debian mirror found in the apt sources" >&2; exit 1; }

work=.deps/apt
rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"
opts=(-o "Dir::Etc::SourceList=$PWD/$work/sources.list" -o "Dir::Etc::SourceParts=-"
      -o "Dir::State::Lists=$PWD/$work/lists" -o "Dir::Cache=$PWD/$work/cache"
      -o "Dir::State::Status=/dev/null" -o "APT::Architecture=amd64" -o "Debug::NoLocking=1")
echo "fetch-juce: downloading juce-modules-source-data from Debian 13"
apt-get "${opts[@]}" -q update >/dev/null
(cd "$work/download" && apt-get "${opts[@]}" -q download juce-modules-source-data >/dev/null)

rm -rf .deps/juce && mkdir -p .deps/juce
dpkg-deb -x "$work"/download/juce-modules-source-data_*.deb .deps/juce
rm -rf "$work"
[ "$(juce_major .deps/juce/usr/share/juce/modules)" = "8" ] || { echo "fetch-juce: not JUCE 8" >&2; exit 1; }
echo "fetch-juce: JUCE $(sed -n 's/^ *version: *//p' .deps/juce/usr/share/juce/modules/juce_core/juce_core.h | head -n 1) in .deps/juce"
