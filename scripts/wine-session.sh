# Sourced by the run and test scripts: one Wine session for a build tree.
#   wine_session_start <tree> [window screens]
#       makes the prefix if needed, starts a persistent wineserver (each
#       program then starts in about 0.1 s instead of 3 s), keeps Wine's
#       desktop up for the session and, without a display, an Xvfb server;
#       exports WINEPREFIX and DISPLAY. With a number of window screens (1
#       or 2), those as well: screen N is the tree's prefix
#       <tree>/wineprefix-N with a server, a desktop and an Xvfb display of
#       its own (exported as DBINST_SCREEN<N>_DISPLAY), where the tests that
#       hold its lock (scene_screen, scene_screen_2) run (wine-run.sh). No
#       other program shows a window there: a test that does (a modal dialog
#       closed by a hook) runs on the tree's prefix, and took the keyboard
#       from a window test when both shared it.
# The tree's prefix is its test prefix, <tree>/wineprefix, unless
# DBINST_WINEPREFIX names another (the run command keeps its own).
#   wine_session_stop
#       stops what start started
_ws_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
_ws_xvfb_pids=()
_ws_prefixes=()

# Starts an Xvfb display and leaves its name in _ws_display. Other trees may run sessions
# at the same time: it takes the first display number whose server really
# starts (Xvfb takes its lock file atomically and exits when it is taken).
_ws_start_xvfb() { # <log>
    local n i pid
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$1" 2>&1 &
        pid=$!
        for i in $(seq 1 100); do
            [ -S "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 "$pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
            _ws_xvfb_pids+=("$pid")
            _ws_display=":$n"
            return 0
        fi
    done
    echo "wine-session: cannot start an Xvfb display" >&2
    return 1
}

# One screen: the server of WINEPREFIX, and its desktop on DISPLAY; the
# server's log is <log folder>/wineserver<suffix>.log.
_ws_start_screen() { # <log folder> <suffix>
    _ws_prefixes+=("$WINEPREFIX")
    # In the foreground: the server puts itself in the background once its
    # socket is ready, so no program below can start a short-lived one of
    # its own first.
    # A server already running for this prefix (another session on the
    # same tree) answers 2 and serves this session too.
    /usr/lib/wine/wineserver -p >"$1/wineserver$2.log" 2>&1 </dev/null || [ $? -eq 2 ]
    # Wine's desktop process ends about a second after the last program
    # using the desktop, and the next program to need one starts it again,
    # handing it that program's output. Whoever reads that output to its end
    # (CTest, a pipe) then waits for the desktop too: a test that started it
    # ran into its timeout, its own work long done, while other tests kept
    # the desktop in use. wine-run.sh keeps a caller's pipe from Wine for
    # every program; this saves each test the desktop's restart. One
    # program stays for the whole session and holds the desktop, started
    # by it with its output going nowhere:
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

wine_session_start() {
    # Wine takes only an absolute prefix, and the prefix's drive links must
    # not depend on where the caller stood.
    local tree screens=${2:-0} n var
    tree=$(cd "$1" && pwd)
    export WINEDEBUG=-all LC_ALL=C.UTF-8 LANG=C.UTF-8
    # A window screen's prefix is a copy of the tree's test prefix, made
    # first, while no server runs on it.
    [ "$screens" = 0 ] || "$_ws_here/wine-prefix.sh" "$tree/wineprefix" "$tree"
    for n in $(seq 1 "$screens"); do
        # Each window screen in a subshell of its own environment: its
        # prefix and display are not the ones this shell exports.
        "$_ws_here/wine-prefix.sh" "$tree/wineprefix-$n" "$tree" "$tree/wineprefix"
        _ws_start_xvfb "$tree/xvfb-$n.log"
        var="DBINST_SCREEN${n}_DISPLAY"
        printf -v "$var" '%s' "$_ws_display"
        (export WINEPREFIX="$tree/wineprefix-$n" DISPLAY="${!var}"
         _ws_start_screen "$tree" "-$n")
        _ws_prefixes+=("$tree/wineprefix-$n")
        export "${var?}"
    done
    export WINEPREFIX="${DBINST_WINEPREFIX:-$tree/wineprefix}"
    "$_ws_here/wine-prefix.sh" "$WINEPREFIX" "$tree"
    if [ -z "${DISPLAY:-}" ]; then
        _ws_start_xvfb "$tree/xvfb.log"
        export DISPLAY=$_ws_display
    fi
    _ws_start_screen "$tree" ""
}

wine_session_stop() {
    # Killing is asynchronous: wait until each server is gone, so that a
    # session started right after does not take a dying server for its own.
    local prefix pid
    for prefix in "${_ws_prefixes[@]}"; do
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix /usr/lib/wine/wineserver -w 2>/dev/null || true
    done
    _ws_prefixes=()
    for pid in "${_ws_xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    _ws_xvfb_pids=()
    unset DBINST_SCREEN1_DISPLAY DBINST_SCREEN2_DISPLAY
}
