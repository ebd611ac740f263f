#!/usr/bin/env bash
# Creates a private Wine prefix for one build tree, once:
#   - drive Z: (the host's root) is removed, so nothing under test can reach
#     the host outside its own folders; the drive scan writes a probe file at
#     the root of every usable drive;
#   - drive T: is the build tree, where the test programs and fixtures live;
#   - the fonts of fonts-wine are installed and the families the forms use are
#     mapped to Tahoma (GDI+ draws no text without a font in the prefix);
#   - no debugger starts when a program crashes (below);
#   - drive R: is a CD-ROM drive over a folder of the build tree: a drive the
#     installer must refuse as a target (it is not a fixed drive). Wine reads
#     drive types when its server starts, so a prefix made before this drive
#     existed gets it here, before the next session's server starts.
# Usage: wine-prefix.sh <prefix> <build tree> [<model prefix>]
# A model, a ready prefix of the same tree with no server running, is
# copied rather than made again: a window screen's prefix is the tree's
# prefix under another name, and a copy takes 2 s where making one took
# half a minute on two cores. (No file of a prefix names its own folder.)
set -euo pipefail
prefix=$1
# Absolute: the drive links are read by Wine from wherever it runs.
tree=$(cd "$2" && pwd)
model=${3:-}
export WINEPREFIX=$prefix WINEDEBUG=-all LC_ALL=C.UTF-8 LANG=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

add_cdrom_drive() {
    mkdir -p "$tree/wine-cdrom/catalogue"
    ln -sfn "$tree/wine-cdrom" "$prefix/dosdevices/r:"
    /usr/lib/wine/wine64 reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d cdrom /f >/dev/null 2>&1
    # The type counts from the next server on. A persistent server of
    # another session on this prefix never ends: do not wait for it forever.
    timeout 60 /usr/lib/wine/wineserver -w || true
}

# No debugger starts when a program crashes: Wine's own, started by
# default, never ended in these prefixes, so a crashing test waited out
# its whole timeout and said nothing. With none, the program ends at once
# with the exception's code, having printed Wine's one line about it
# ("wine: Unhandled page fault ..."). An empty Debugger is what stops it
# (with the value gone Wine falls back to its own).
remove_debugger() {
    /usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
        /v Debugger /d '' /f >/dev/null 2>&1
    touch "$prefix/.dbinst-no-debugger"
}

if [ -f "$prefix/.dbinst-ready" ]; then
    [ -e "$prefix/dosdevices/r:" ] || add_cdrom_drive
    [ -f "$prefix/.dbinst-no-debugger" ] || remove_debugger
    exit 0
fi

rm -rf "$prefix"
if [ -n "$model" ] && [ -f "$model/.dbinst-ready" ]; then
    rm -rf "$prefix.tmp"
    cp -a "$model" "$prefix.tmp"
    mv "$prefix.tmp" "$prefix"
    exit 0
fi
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver -w
rm -f "$prefix/dosdevices/z:"
ln -sfn "$tree" "$prefix/dosdevices/t:"
add_cdrom_drive

fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
reg=$(mktemp --suffix=.reg)
cat > "$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Microsoft Sans Serif"="Tahoma"
"MS Sans Serif"="Tahoma"
"Verdana"="Tahoma"
"Arial"="Tahoma"
"Segoe UI"="Tahoma"
REG
cp "$reg" "$prefix/drive_c/windows/temp/fonts.reg"
/usr/lib/wine/wine64 regedit /S 'C:\windows\temp\fonts.reg' >/dev/null 2>&1
rm -f "$reg" "$prefix/drive_c/windows/temp/fonts.reg"
remove_debugger
/usr/lib/wine/wineserver -w
touch "$prefix/.dbinst-ready"
