# Sourced by the fetch scripts: apt-get and apt-cache against Debian 13 ("trixie") through the
# machine's own Debian mirror, with lists and downloads in a work folder of ours, so the system's
# apt state is left untouched.

# Prepares the work folder and fills the array debian13_apt with the options apt needs, then reads
# Debian 13's package lists. $1 names the calling script in messages, $2 is the work folder.
prepare_debian13_apt() {
    local caller=$1 work=$2 mirror
    mirror=$(grep -hoE '^URIs:[[:space:]]*[^[:space:]]+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '{print $2}' | grep -v security | head -n 1 || true)
    if [ -z "$mirror" ]; then
        mirror=$(grep -hE '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null | grep -v security |
            awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' | head -n 1 || true)
    fi
    [ -n "$mirror" ] || { echo "$caller: no Debian mirror found in the apt sources" >&2; exit 1; }

    rm -rf "$work" && mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"
    debian13_apt=(-o "Dir::Etc::SourceList=$PWD/$work/sources.list" -o "Dir::Etc::SourceParts=-"
        -o "Dir::State::Lists=$PWD/$work/lists" -o "Dir::Cache=$PWD/$work/cache"
        -o "Dir::State::Status=/dev/null" -o "APT::Architecture=amd64" -o "Debug::NoLocking=1")
    apt-get "${debian13_apt[@]}" -q update >/dev/null
}
