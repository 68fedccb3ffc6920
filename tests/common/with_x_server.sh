#!/usr/bin/env bash
# Runs a command on a display of its own: Xvfb with a screen of the size
# given and the openbox window manager, both ended with the command, whose
# exit status it returns. Qt programs use the display (QT_QPA_PLATFORM=xcb);
# QUILLMOOR_X_SERVER_PID names the X server's process.
#
# Usage: with_x_server.sh WIDTHxHEIGHT COMMAND...
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/wait_for.sh"
size=$1
shift
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
finish() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is ready once it has published the work area (xprop
# succeeds whether or not the property exists).
wm_ready() { xprop -root _NET_WORKAREA | grep -q '='; }
wait_for wm_ready

# The command gets a session bus of its own, so that nothing starts one
# through the display, and no OpenGL: the windows need none, and Mesa's GLX
# keeps allocations to the end that LeakSanitizer would report.
status=0
QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none QUILLMOOR_X_SERVER_PID="$xvfb_pid" dbus-run-session -- "$@" ||
    status=$?
exit "$status"
