#!/usr/bin/env bash
# Sets up everything the project needs on a fresh Debian machine: packages,
# Debian's source packages of 7-Zip and Boost, and the MinGW builds of 7z.dll,
# Boost.Filesystem and Boost.Regex. The builds land in a cache folder outside
# the checkout, keyed by version, so a second run (or CI on the same machine)
# does no work.
#
# Prints the cache folder of the builds on its last line (the build scripts
# read it).
set -euo pipefail

CACHE_ROOT=${DBINST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dbinstall-deps}
mkdir -p "$CACHE_ROOT"
JOBS=$(nproc)
# Two first runs at once (a build beside a CI run) would race on the cache
# and on apt: the second waits for the first, then finds everything done.
exec 9>"$CACHE_ROOT/.lock"
flock 9

log() { printf '[setup] %s\n' "$*" >&2; }

SUDO=
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

# ---------------------------------------------------------------- packages
PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
    gcc-mingw-w64-i686-win32 binutils-mingw-w64-i686
    wine64 wine xvfb xauth fonts-wine
    7zip
    libboost-dev libboost-filesystem-dev libboost-regex-dev
    googletest
    ccache cmake ninja-build make g++ clang libclang-rt-dev lld
    dpkg-dev
    python3
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
APT_UPDATED=0
if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    $SUDO apt-get update -qq
    APT_UPDATED=1
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# ---------------------------------------------------------------- source packages
# One-line format, "deb [options] URI suite components", as deb822 deb-src
# stanzas; a signed-by option is kept, so the same key checks the sources.
one_line_to_deb822() {
    awk '{ sub(/[ \t]*#.*$/, "") }
    $1 == "deb" {
        i = 2; opts = ""
        if ($2 ~ /^\[/) {
            for (; i <= NF; i++) {
                t = $i; last = (t ~ /\]$/)
                gsub(/^\[|\]$/, "", t)
                if (t ~ /^signed-by=/) opts = opts "Signed-By: " substr(t, 11) "\n"
                else if (t ~ /^trusted=/) opts = opts "Trusted: " substr(t, 9) "\n"
                else if (t ~ /^arch=/) { a = substr(t, 6); gsub(/,/, " ", a); opts = opts "Architectures: " a "\n" }
                if (last) { i++; break }
            }
        }
        if (i + 1 > NF) next
        c = ""; for (j = i + 2; j <= NF; j++) c = c " " $j
        printf "Types: deb-src\nURIs: %s\nSuites: %s\n", $i, $(i + 1)
        if (c != "") printf "Components:%s\n", c
        printf "%s\n", opts
    }' "$1"
}

# The deb-src entry is derived from the machine's own deb822 sources, so it
# follows whatever mirror and snapshot the machine is pinned to.
ensure_deb_src() {
    local out=/etc/apt/sources.list.d/dbinstall-src.sources
    [ -f "$out" ] && return 0
    log "adding a deb-src entry derived from the machine's apt sources"
    local tmp; tmp=$(mktemp)
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        # No match leaves the pattern itself (machines with only the
        # one-line sources.list).
        [ -e "$f" ] || continue
        [ "$f" = "$out" ] && continue
        # Keep only stanzas whose Types list "deb", rewritten to deb-src. Line by
        # line so it works with any awk (mawk has no word anchors).
        awk '
            function flush() { if (keep && n) { for (i = 1; i <= n; i++) print buf[i]; print "" } n = 0; keep = 0 }
            /^[ \t]*$/ { flush(); next }
            /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") keep = 1; buf[++n] = "Types: deb-src"; next }
            { buf[++n] = $0 }
            END { flush() }' "$f" >> "$tmp"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        one_line_to_deb822 "$f" >> "$tmp"
    done
    if [ ! -s "$tmp" ]; then
        rm -f "$tmp"
        log "no deb entry found in the machine's apt sources: cannot fetch source packages"
        exit 1
    fi
    $SUDO install -m 644 "$tmp" "$out"
    rm -f "$tmp"
    $SUDO apt-get update -qq
}

# Unpacks Debian's source package $1 into $2 (once).
fetch_source() {
    local pkg=$1 dest=$2
    [ -d "$dest/src" ] && return 0
    ensure_deb_src
    mkdir -p "$dest/dl"
    (cd "$dest/dl" && apt-get source --download-only "$pkg" >&2)
    local dsc; dsc=$(ls "$dest"/dl/*.dsc | head -n 1)
    rm -rf "$dest/src.tmp"
    dpkg-source --no-check -x "$dsc" "$dest/src.tmp" >&2
    mv "$dest/src.tmp" "$dest/src"
    rm -rf "$dest/dl" "$dest"/*.tar.* "$dest"/*.dsc
}

src_version() {
    # Version of the source package apt would fetch; falls back to the binary's.
    dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown
}

CROSS_CC=x86_64-w64-mingw32-gcc-posix
CROSS_CXX=x86_64-w64-mingw32-g++-posix

# ---------------------------------------------------------------- 7-Zip
SEVENZIP_VER=$(src_version 7zip)
SEVENZIP_DIR="$CACHE_ROOT/7zip-$SEVENZIP_VER"
if [ ! -f "$SEVENZIP_DIR/done" ]; then
    fetch_source 7zip "$SEVENZIP_DIR"
    log "building 7z.dll (7zip $SEVENZIP_VER) for MinGW x86_64"
    bundle="$SEVENZIP_DIR/src/CPP/7zip/Bundles/Format7zF"
    (cd "$bundle" && make -s -j"$JOBS" -f makefile.gcc IS_MINGW=1 DISABLE_RAR=1 IS_X64=1 \
        CC=$CROSS_CC CXX=$CROSS_CXX RC="x86_64-w64-mingw32-windres --target=pe-x86-64" >&2)
    dll=$(find "$bundle" -name 7z.dll | head -n 1)
    [ -n "$dll" ] || { log "7z.dll was not built"; exit 1; }
    mkdir -p "$SEVENZIP_DIR/out"
    cp "$dll" "$SEVENZIP_DIR/out/7z.dll"
    # The headers of the COM-style interfaces, for our wrapper.
    touch "$SEVENZIP_DIR/done"
fi

# ---------------------------------------------------------------- Boost
BOOST_VER=$(src_version libboost-dev)
BOOST_DIR="$CACHE_ROOT/boost1.74-$BOOST_VER"
if [ ! -f "$BOOST_DIR/done" ]; then
    fetch_source boost1.74 "$BOOST_DIR"
    log "building Boost.Filesystem and Boost.Regex ($BOOST_VER) for MinGW x86_64"
    # The cross compiler must see Debian's Boost headers but nothing else of the
    # host's include folder: a folder holding only a "boost" link.
    mkdir -p "$BOOST_DIR/include"
    ln -sfn /usr/include/boost "$BOOST_DIR/include/boost"
    obj="$BOOST_DIR/obj"; rm -rf "$obj"; mkdir -p "$obj/filesystem" "$obj/regex" "$BOOST_DIR/lib"
    src="$BOOST_DIR/src"
    compile() { # lib file
        local out="$obj/$1/$(basename "${2%.cpp}").o"
        $CROSS_CXX -std=c++17 -O2 -DBOOST_ALL_NO_LIB -DBOOST_FILESYSTEM_STATIC_LINK -DBOOST_REGEX_STATIC_LINK \
            -I"$BOOST_DIR/include" -c "$2" -o "$out"
    }
    export -f compile; export obj CROSS_CXX BOOST_DIR
    ls "$src"/libs/filesystem/src/*.cpp | xargs -P "$JOBS" -I{} bash -c 'compile filesystem {}'
    ls "$src"/libs/regex/src/*.cpp | xargs -P "$JOBS" -I{} bash -c 'compile regex {}'
    x86_64-w64-mingw32-ar rcs "$BOOST_DIR/lib/libboost_filesystem.a" "$obj"/filesystem/*.o
    x86_64-w64-mingw32-ar rcs "$BOOST_DIR/lib/libboost_regex.a" "$obj"/regex/*.o
    rm -rf "$obj" "$src"
    touch "$BOOST_DIR/done"
fi

# Where the build finds the dependencies. Written only when it changes: the
# build trees re-configure whenever this file is newer than they are.
deps_new=$(mktemp "$CACHE_ROOT/deps.cmake.XXXXXX")
chmod 644 "$deps_new"
cat > "$deps_new" <<CMAKE
set(DBINST_7Z_DLL "$SEVENZIP_DIR/out/7z.dll")
set(DBINST_7Z_SOURCE "$SEVENZIP_DIR/src")
set(DBINST_BOOST_MINGW_INCLUDE "$BOOST_DIR/include")
set(DBINST_BOOST_MINGW_LIBDIR "$BOOST_DIR/lib")
set(DBINST_GTEST_SOURCE "/usr/src/googletest")
CMAKE
if cmp -s "$deps_new" "$CACHE_ROOT/deps.cmake"; then
    rm -f "$deps_new"
else
    mv "$deps_new" "$CACHE_ROOT/deps.cmake"
fi
echo "$CACHE_ROOT"
