#!/usr/bin/env bash
# Makes mingw-w64 12's Windows headers available in .deps/mingw-w64 for the Windows build.
# JUCE 8's Direct2D code needs headers (d2d1_3.h and others) that Debian 12's mingw-w64 10 lacks,
# so the two architecture-independent packages holding the x86_64 headers, mingw-w64-common and
# mingw-w64-x86-64-dev, are taken from Debian 13 the way scripts/fetch-juce.sh takes JUCE: through
# a private apt configuration that uses the machine's own Debian mirror and leaves the system's
# apt state untouched. Only the exact version below is taken, and each package only with the
# SHA-256 that Debian's Packages index lists, checked before every unpacking. The packages are
# kept in .deps/mingw-w64-source.
# cmake/mingw-w64-x86_64.cmake puts .deps/mingw-w64/usr/x86_64-w64-mingw32/include in the place
# of the compiler's own mingw-w64 include folder; libraries still come from Debian 12's packages.
# A later run with the same packages unpacked does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian13-apt.sh

mingw_version=12.0.0-5
declare -A mingw_sha256=(
    [mingw-w64-common]=97dce5d0d8aff1cade4786ad4ef5078345477a598829afcac2e7f2fbc5399990
    [mingw-w64-x86-64-dev]=0bf89cf7454cccb49cd2a46a6f7b33896f6ae3a1a2fe33e02c40be6155bbb385
)
names=(mingw-w64-common mingw-w64-x86-64-dev)

target=.deps/mingw-w64
include=$target/usr/x86_64-w64-mingw32/include
stamp=$target/packages.sha256
source_folder=.deps/mingw-w64-source

package_file() { echo "$source_folder/${1}_${mingw_version}_all.deb"; }
wanted=$(for name in "${names[@]}"; do echo "$name $mingw_version ${mingw_sha256[$name]}"; done | sha256sum | cut -d ' ' -f 1)

if [ -f "$include/d2d1_3.h" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
    exit 0
fi

download_packages() {
    local work=.deps/apt-mingw
    echo "fetch-mingw-headers: downloading mingw-w64 $mingw_version headers from Debian 13"
    prepare_debian13_apt fetch-mingw-headers "$work"
    local name
    for name in "${names[@]}"; do
        apt-cache "${debian13_apt[@]}" show "$name=$mingw_version" 2>/dev/null | grep '^Package:' >/dev/null || {
            echo "fetch-mingw-headers: Debian 13 no longer offers $name $mingw_version, the version the Windows build is made for" >&2
            exit 1
        }
    done
    # The download folder belongs to root, so apt fetches as root and says so; that is expected.
    (cd "$work/download" && apt-get "${debian13_apt[@]}" -q download "${names[@]/%/=$mingw_version}" >/dev/null 2>&1)
    mkdir -p "$source_folder"
    for name in "${names[@]}"; do
        mv "$work/download/${name}_${mingw_version}_all.deb" "$(package_file "$name")"
    done
    rm -rf "$work"
}

# A package with another checksum is never unpacked; it is removed, so the next run downloads
# the packages again.
verify_package() {
    local file actual
    file=$(package_file "$1")
    actual=$(sha256sum "$file" | cut -d ' ' -f 1)
    if [ "$actual" != "${mingw_sha256[$1]}" ]; then
        rm -f "$file"
        echo "fetch-mingw-headers: $file has SHA-256 $actual, not ${mingw_sha256[$1]}; removed it, run again to download it anew" >&2
        exit 1
    fi
}

for name in "${names[@]}"; do
    [ -f "$(package_file "$name")" ] || { download_packages; break; }
done
for name in "${names[@]}"; do verify_package "$name"; done

rm -rf "$target" && mkdir -p "$target"
# The x86_64 include folder links most headers to mingw-w64-common's shared folder, so both
# packages are unpacked into the same root.
for name in "${names[@]}"; do dpkg-deb -x "$(package_file "$name")" "$target"; done
# The build links with Debian 12's libraries; mingw-w64 12's would only take room.
rm -rf "$target/usr/x86_64-w64-mingw32/lib"
[ -f "$include/d2d1_3.h" ] || { echo "fetch-mingw-headers: no d2d1_3.h in $include" >&2; exit 1; }
echo "$wanted" > "$stamp"
echo "fetch-mingw-headers: mingw-w64 $mingw_version headers in $include"
