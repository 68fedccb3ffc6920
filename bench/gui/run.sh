#!/usr/bin/env bash
# The windowed program, its main window open and visible on a virtual display
# (Xvfb with the openbox window manager), beside a headless copy in the same
# run: the menu deck by ab at 1 and 20 connections, one request per
# connection, the two programs taking turns; requests per second of each, their
# ratio, failed requests and processor time per request (of the program, and
# of the X server while the window serves). Then the time the window takes to
# answer a click (xdotool on the menu "Trace", until the trace window shows),
# idle and under a load of 20 connections.
#
# Usage: bench/gui/run.sh [seconds per measurement, default 5] [rounds, default 5] [clicks, default 10]
# QUILLMOOR_PROGRAM may name the program; by default build/bin/quillmoor_wap.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# The benchmark runs on a display of its own, which the wrapper starts and
# ends; it names the X server's process for the processor times.
if [ -z "${QUILLMOOR_X_SERVER_PID:-}" ]; then
    exec "$root/tests/common/with_x_server.sh" 1280x1024 "$0" "$@"
fi
xvfb_pid="$QUILLMOOR_X_SERVER_PID"
source "$root/bench/lib/servers.sh"
source "$root/scripts/lib/wait_for.sh"
prepare
seconds="${1:-5}"
rounds="${2:-5}"
clicks="${3:-10}"

work="$(mktemp -d)"
load_pid=""
stop_all() {
    [ -n "$load_pid" ] && kill "$load_pid" 2>/dev/null && wait "$load_pid" 2>/dev/null
    [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null && wait "$window_pid" 2>/dev/null
    stop_servers
}
window_pid=""
trap stop_all EXIT

mkdir -p "$work/windowed" "$work/headless"
cp -r "$root/site" "$work/site"
start_program() {
    local name=$1 port=$2
    shift 2
    printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s\r\nAuto_Start=1\r\n' "$work" "$port" \
        >"$work/$name/quillmoor_wap.ini"
    XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" "$program" "$@" \
        --settings "$work/$name/quillmoor_wap.ini" --address 127.0.0.1 --max-clients 999 >"$work/$name.log" 2>&1 &
}
windowed_port="$(free_port)"
start_program windowed "$windowed_port"
window_pid=$!
headless_port="$(free_port)"
start_program headless "$headless_port" --headless
server_pid=$!
wait_until_listening "$windowed_port" "$work/windowed.log"
wait_until_listening "$headless_port" "$work/headless.log"
wait_for xdotool search --onlyvisible --name '^Quillmoor Wap Server'
main_window="$(xdotool search --onlyvisible --name '^Quillmoor Wap Server' | head -n 1)"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# load PORT CONNECTIONS SECONDS: ab's output for the menu deck. Always run in a
# subshell of its own (a command substitution or in the background), where ab
# takes the subshell's place, so that a background load's pid is ab's.
load() {
    exec ab -q -r -t "$3" -n 100000000 -c "$2" -H 'Accept: text/vnd.wap.wml' "http://127.0.0.1:$1/"
}

# One measurement: "rate failed requests program-ticks x-ticks".
measure() {
    local port=$1 connections=$2 process=$3 before x_before result
    before="$(cpu_ticks "$process")"
    x_before="$(cpu_ticks "$xvfb_pid")"
    result="$(load "$port" "$connections" "$seconds")"
    awk -v ticks="$(($(cpu_ticks "$process") - before))" -v xticks="$(($(cpu_ticks "$xvfb_pid") - x_before))" '
        /^Complete requests:/ { done = $3 }
        /^Failed requests:/ { failed = $3 }
        /^Non-2xx responses:/ { failed += $3 }
        /^Requests per second:/ { rate = $4 }
        END { print rate, failed + 0, done, ticks, xticks }' <<<"$result"
}

tick_us="$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN { print 1e6 / hz }')"
# Processor time per request in microseconds, over all rounds of a file of measurements.
per_request() { awk -v t="$tick_us" -v col="$2" '{ c += $col; r += $3 } END { printf "%.1f", (r > 0) ? c * t / r : 0 }' "$1"; }

measure "$windowed_port" 20 "$window_pid" >/dev/null
measure "$headless_port" 20 "$server_pid" >/dev/null

echo "median of $rounds rounds of ${seconds}s each, the menu deck, one request per connection (ab)"
printf '%6s %13s %13s %7s %10s %10s %10s %10s %10s\n' conns "window r/s" "headless r/s" ratio "failed(w)" \
    "failed(h)" "cpu(w)" "cpu(h)" "cpu(X)"
for connections in 1 20; do
    : >"$work/w" && : >"$work/h"
    for _ in $(seq 1 "$rounds"); do
        measure "$windowed_port" "$connections" "$window_pid" >>"$work/w"
        measure "$headless_port" "$connections" "$server_pid" >>"$work/h"
    done
    w_rate="$(cut -d' ' -f1 "$work/w" | median)"
    h_rate="$(cut -d' ' -f1 "$work/h" | median)"
    ratio="$(awk -v w="$w_rate" -v h="$h_rate" 'BEGIN { printf "%.2f", (h > 0) ? w / h : 0 }')"
    printf '%6s %13s %13s %7s %10s %10s %10s %10s %10s\n' "$connections" "$w_rate" "$h_rate" "$ratio" \
        "$(awk '{ f += $2 } END { print f + 0 }' "$work/w")" "$(awk '{ f += $2 } END { print f + 0 }' "$work/h")" \
        "$(per_request "$work/w" 4)us" "$(per_request "$work/h" 4)us" "$(per_request "$work/w" 5)us"
done

trace_window_closed() { ! xdotool search --onlyvisible --name '^Tracing Options$'; }

# click_time: milliseconds from a click on the menu "Trace" (the second in the
# bar, after "File") until the trace window shows; Escape closes it again.
click_time() {
    local start end
    start=$(date +%s%N)
    xdotool mousemove --window "$main_window" 62 10 click --delay 0 1
    wait_for xdotool search --onlyvisible --name '^Tracing Options$'
    end=$(date +%s%N)
    xdotool key Escape
    wait_for trace_window_closed
    echo $(((end - start) / 1000000))
}

# click_times FILE: the clicks' times into FILE, one a line.
click_times() {
    : >"$1"
    for _ in $(seq 1 "$clicks"); do
        click_time >>"$1"
        sleep 0.1
    done
}

click_times "$work/idle"
load "$windowed_port" 20 $((clicks + 10)) >"$work/under_load" &
load_pid=$!
sleep 1
click_times "$work/busy"
kill "$load_pid" 2>/dev/null
wait "$load_pid" 2>/dev/null || true
load_pid=""

echo
echo "answer to a click on the window (ms over $clicks clicks)"
printf '%-22s %7s %7s\n' "" median max
printf '%-22s %7s %7s\n' idle "$(median <"$work/idle")" "$(sort -n "$work/idle" | tail -n 1)"
printf '%-22s %7s %7s\n' "under 20 connections" "$(median <"$work/busy")" "$(sort -n "$work/busy" | tail -n 1)"
