# Sourced by the run and test scripts: one Wine session for a build tree.
#   wine_session_start <tree>  makes the prefix if needed, starts a persistent
#                              wineserver (each program then starts in about
#                              0.1 s instead of 3 s) and, without a display,
#                              an Xvfb server; exports WINEPREFIX and DISPLAY
#   wine_session_stop          stops what start started
_ws_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_ws_xvfb_pid=

wine_session_start() {
    local tree=$1
    export WINEPREFIX="$tree/wineprefix" WINEDEBUG=-all LC_ALL=C.UTF-8 LANG=C.UTF-8
    "$_ws_here/wine-prefix.sh" "$WINEPREFIX" "$tree"
    /usr/lib/wine/wineserver -p >"$tree/wineserver.log" 2>&1 </dev/null &
    # One program first, alone: the server and Wine's own services are up
    # before the tests start in parallel.
    /usr/lib/wine/wine64 cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
    if [ -z "${DISPLAY:-}" ]; then
        local fifo; fifo=$(mktemp -u)
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$tree/xvfb.log" 2>&1 &
        _ws_xvfb_pid=$!
        local n; read -r n <"$fifo"
        rm -f "$fifo"
        export DISPLAY=":$n"
    fi
}

wine_session_stop() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    if [ -n "$_ws_xvfb_pid" ]; then kill "$_ws_xvfb_pid" 2>/dev/null || true; fi
    _ws_xvfb_pid=
}
