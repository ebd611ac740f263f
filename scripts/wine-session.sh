# Sourced by the run and test scripts: one Wine session for a build tree.
#   wine_session_start <tree>  makes the prefix if needed, starts a persistent
#                              wineserver (each program then starts in about
#                              0.1 s instead of 3 s), keeps Wine's desktop
#                              up for the session and, without a display,
#                              an Xvfb server; exports WINEPREFIX and DISPLAY
# The prefix is the tree's test prefix, <tree>/wineprefix, unless
# DBINST_WINEPREFIX names another (the run command keeps its own).
#   wine_session_stop          stops what start started
_ws_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_ws_xvfb_pid=

wine_session_start() {
    # Wine takes only an absolute prefix, and the prefix's drive links must
    # not depend on where the caller stood.
    local tree
    tree=$(cd "$1" && pwd)
    export WINEPREFIX="${DBINST_WINEPREFIX:-$tree/wineprefix}" WINEDEBUG=-all LC_ALL=C.UTF-8 LANG=C.UTF-8
    "$_ws_here/wine-prefix.sh" "$WINEPREFIX" "$tree"
    if [ -z "${DISPLAY:-}" ]; then
        # A display of our own. Other trees may run sessions at the same
        # time: take the first display number whose server really starts
        # (Xvfb takes its lock file atomically and exits when it is taken).
        local n i
        for n in $(seq 90 190); do
            [ -e "/tmp/.X$n-lock" ] && continue
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$tree/xvfb.log" 2>&1 &
            _ws_xvfb_pid=$!
            for i in $(seq 1 100); do
                [ -S "/tmp/.X11-unix/X$n" ] && break
                kill -0 "$_ws_xvfb_pid" 2>/dev/null || break
                sleep 0.05
            done
            if kill -0 "$_ws_xvfb_pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
                export DISPLAY=":$n"
                break
            fi
            _ws_xvfb_pid=
        done
        if [ -z "${DISPLAY:-}" ]; then
            echo "wine-session: cannot start an Xvfb display" >&2
            return 1
        fi
    fi
    # In the foreground: the server puts itself in the background once its
    # socket is ready, so no program below can start a short-lived one of
    # its own first.
    # A server already running for this prefix (another session on the
    # same tree) answers 2 and serves this session too.
    /usr/lib/wine/wineserver -p >"$tree/wineserver.log" 2>&1 </dev/null || [ $? -eq 2 ]
    # Wine's desktop process ends about a second after the last program
    # using the desktop, and the next program to need one starts it again,
    # handing it that program's output. Whoever reads that output to its end
    # (CTest, a pipe) then waits for the desktop too: a test that started it
    # ran into its timeout, its own work long done, while other tests kept
    # the desktop in use. So one program stays for the whole session and
    # holds the desktop, started by it with its output going nowhere:
    # cmd.exe pausing on a pipe that never delivers (opened read-write, so
    # that a writer always exists). Ending the server ends it.
    # It comes first and alone: the server and Wine's own services (the
    # desktop among them) are up before the tests start in parallel. The
    # display must exist by then: a desktop started without one stays
    # broken for the whole session, and no window can be made.
    local hold fd i
    hold=$(mktemp -u "${TMPDIR:-/tmp}/wine-desktop.XXXXXX")
    mkfifo "$hold"
    exec {fd}<>"$hold"
    rm -f "$hold"
    hold=$(mktemp "${TMPDIR:-/tmp}/wine-desktop.XXXXXX")
    /usr/lib/wine/wine64 cmd.exe /c "echo ready& pause" <&"$fd" >"$hold" 2>/dev/null &
    exec {fd}<&-
    # It has joined the desktop once it prints.
    for i in $(seq 1 1200); do
        grep -q ready "$hold" && break
        sleep 0.1
    done
    if ! grep -q ready "$hold"; then
        rm -f "$hold"
        echo "wine-session: Wine started no program in two minutes (prefix $WINEPREFIX)" >&2
        return 1
    fi
    rm -f "$hold"
}

wine_session_stop() {
    # Killing is asynchronous: wait until the server is gone, so that a
    # session started right after does not take a dying server for its own.
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
    if [ -n "$_ws_xvfb_pid" ]; then kill "$_ws_xvfb_pid" 2>/dev/null || true; fi
    _ws_xvfb_pid=
}
