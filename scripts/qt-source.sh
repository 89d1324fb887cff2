# SPDX-License-Identifier: MIT
# Sourced by the cross builds of Qt (scripts/windows/build-qt.sh, scripts/web/build-qt.sh):
#   qt_source_fetch WORK VERSION
# unpacks Debian's own qt6-base source package of the host's version into WORK, with every
# patch of its series applied, and prints the source folder. The source is fetched with
# apt-get source through a private apt state holding one deb-src entry for the archive the
# machine already uses: none of the machine's own sources or lists is touched.

# The host's Qt tools (moc, rcc, uic) must be the very version that is cross-built.
qt_source_host_version() {
    HOST_VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
    case "$HOST_VERSION" in
    "$1"+*) echo "$HOST_VERSION" ;;
    *) echo "build-qt: the host's qt6-base-dev is '$HOST_VERSION', not $1" >&2; return 1 ;;
    esac
}

qt_source_fetch() {
    _work=$1
    _version=$(qt_source_host_version "$2") || return 1
    mkdir -p "$_work/apt/state/lists/partial" "$_work/apt/cache/archives/partial" "$_work/apt/parts"
    _mirror=${EAPPROX_DEBIAN_MIRROR:-$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' \
        /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n 1)}
    _mirror=${_mirror:-http://deb.debian.org/debian}
    _suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $_mirror $_suite main" \
        >"$_work/apt/sources.list"
    _apt="-o Dir::State=$_work/apt/state -o Dir::Cache=$_work/apt/cache
 -o Dir::Etc::SourceList=$_work/apt/sources.list -o Dir::Etc::SourceParts=$_work/apt/parts
 -o APT::Sandbox::User=root"
    # shellcheck disable=SC2086
    apt-get $_apt -q update >&2 || return 1
    # dpkg-source unpacks the 3.0 (quilt) package with every patch of debian/patches/series applied.
    # shellcheck disable=SC2086
    (cd "$_work" && apt-get $_apt -q source "qt6-base=$_version" >&2) || return 1
    _src=$(find "$_work" -maxdepth 1 -type d -name "qt6-base-$2*" | head -n 1)
    [ -n "$_src" ] || { echo "build-qt: no source unpacked" >&2; return 1; }
    if [ -f "$_src/debian/patches/series" ]; then
        (cd "$_src" && grep -v '^[[:space:]]*\(#\|$\)' debian/patches/series) | while read -r _patch _; do
            grep -qx "$_patch" "$_src/.pc/applied-patches" ||
                { echo "build-qt: patch $_patch not applied" >&2; exit 1; }
        done || return 1
    fi
    # HarfBuzz's font subsetter serves only PDF output, which both builds leave out: its
    # sources, the slowest of the bundled library, are not built.
    sed -i '/src\/hb-subset[a-z0-9-]*\.cc/d' "$_src/src/3rdparty/harfbuzz-ng/CMakeLists.txt"
    echo "$_src"
}

# A cache's prefix is used as it is when its marker names this build (STAMP): it is printed and
# the calling script ends. Otherwise the cache's lock is taken for as long as the script runs
# (two builds at once wait for each other) and the marker asked again, since the other may have
# built it meanwhile; the caller then builds, and writes STAMP into the marker last.
qt_cache_use_or_lock() { # prefix marker stamp lock
    mkdir -p "$(dirname "$4")"
    if [ -f "$2" ] && [ "$(cat "$2")" = "$3" ]; then
        echo "$1"
        exit 0
    fi
    exec 9>"$4"
    echo "build-qt: waiting for the cache lock" >&2
    flock 9
    if [ -f "$2" ] && [ "$(cat "$2")" = "$3" ]; then
        echo "$1"
        exit 0
    fi
}
