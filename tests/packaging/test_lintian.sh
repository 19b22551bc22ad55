#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it as Debian does: lintian finds
# no error and no warning, and none of its hardening tags; the program is built with Debian's
# hardening flags; every library it opens by name is a dependency of the package; and the package
# carries the manual page, the copyright file with the whole licence and a changelog whose newest
# entry is the package's version.
set -euo pipefail
build=$1
source_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/orvela-timer_*.deb)

lintian --fail-on error,warning --display-info "$deb" > "$out/lintian.log" ||
    { cat "$out/lintian.log"; echo "lintian rejects $(basename "$deb")"; exit 1; }
# Lintian tells of missing hardening only in its informational tags (hardening-no-relro,
# hardening-no-bindnow, hardening-no-fortify-functions, hardening-no-pie).
if grep ' hardening-' "$out/lintian.log"; then echo "the program is built without hardening flags"; exit 1; fi

dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/bin/orvela-timer

# What hardening-check (devscripts) looks at, read from the ELF file itself: lintian has no tag
# for the stack protector, and its silence on the others would also follow from a tag it dropped.
dynamic_symbols=$(readelf --wide --dyn-syms "$program")
grep -qw '__stack_chk_fail' <<<"$dynamic_symbols" || { echo "no stack protector: -fstack-protector-strong missing"; exit 1; }
grep -qE '__[a-z0-9_]+_chk\b' <<<"$dynamic_symbols" || { echo "no fortified functions: _FORTIFY_SOURCE missing"; exit 1; }
readelf --wide --program-headers "$program" | grep -qw GNU_RELRO || { echo "no RELRO segment: -z relro missing"; exit 1; }
readelf --wide --dynamic "$program" | grep -qE '\(FLAGS(_1)?\).*\bNOW\b' || { echo "symbols bound lazily: -z now missing"; exit 1; }
readelf --wide --file-header "$program" | grep -qE 'Type: +DYN' || { echo "not a position-independent executable"; exit 1; }

# JUCE and our patches open X libraries with dlopen, which dpkg-shlibdeps cannot see: each
# library named in the program must come from a package the package depends on. JUCE opens
# libXss only for Desktop::setScreenSaverEnabled, which the program never calls.
not_needed=(libXss.so.1)
# One package name a line, alternatives and versions dropped.
depended_on=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g')
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for library in $(strings "$program" | grep -xE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+' | sort -u); do
    [[ " ${not_needed[*]} " == *" $library "* ]] && continue
    owner=$(dpkg-query -S "*/$multiarch/$library" 2>/dev/null | sed -n '1s/:.*//p')
    [ -n "$owner" ] || { echo "no installed package holds $library, which the program opens"; exit 1; }
    grep -qxF "$owner" <<<"$depended_on" ||
        { echo "the program opens $library, but the package does not depend on $owner"; exit 1; }
done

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
echo "lintian accepts the package; the program is hardened and its libraries are dependencies; manual page, copyright and changelog are in it"
