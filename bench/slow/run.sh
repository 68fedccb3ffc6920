#!/usr/bin/env bash
# Slow connections side by side in one run: this server with its defaults
# (headless, 10 phones) and nginx as installed (one worker and its default of
# 512 connections, no keep-alive), each attacked in turn by slowhttptest from
# 127.0.0.1 while a phone from 127.0.0.2 asks for a small deck every half
# second, each probe given one second:
#   -H   slow headers (a header line every 10 seconds, never the empty line);
#   -B   slow body (a form whose Content-Length is never reached);
#   -R   range requests (whole requests with many Range parts);
# each with 500 and with 1000 connections. Prints for every case the probes
# answered within a second and the lock-out seconds of each server: the time
# the probes that were not answered in time stand for.
#
# Usage: bench/slow/run.sh [seconds per attack, default 30] [connection counts, default "500 1000"]
# BENCH_MODES names the attacks, for example BENCH_MODES=H; by default "H B R".
# QUILLMOOR_PROGRAM may name the program; by default build/bin/quillmoor_wap.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/lib/servers.sh"
prepare
command -v slowhttptest >/dev/null || { echo "slowhttptest is missing (scripts/packages/bench.txt)" >&2; exit 1; }
seconds="${1:-30}"
counts="${2:-500 1000}"
# The half second that one probe stands for, in milliseconds.
probe_ms=500

work="$(mktemp -d)"
attacker=""
stop_all() {
    [ -n "$attacker" ] && kill "$attacker" 2>/dev/null && wait "$attacker" 2>/dev/null
    stop_servers
}
trap stop_all EXIT

mkdir -p "$work/site" "$work/config"
# nginx's worker runs as an unprivileged user when started as root.
chmod 755 "$work" "$work/site"
printf '<?xml version="1.0"?>\r\n<wml><card id="main" title="Bench"><p>A small deck.</p></card></wml>\r\n' \
    >"$work/site/deck.wml"

quillmoor_port="$(free_port)"
printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s\r\n' "$work" "$quillmoor_port" >"$work/quillmoor_wap.ini"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" --headless \
    --settings "$work/quillmoor_wap.ini" --address 127.0.0.1 >"$work/server.log" 2>&1 &
server_pid=$!
nginx_port="$(free_port)"
start_nginx "$work" "$work/site" "$nginx_port" 512
wait_until_listening "$quillmoor_port" "$work/server.log"
wait_until_listening "$nginx_port"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# probe PORT SECONDS FILE: a phone of 127.0.0.2 asks for the deck every half
# second for SECONDS; one line a probe in FILE, its status (000 when none
# came within the second) and its time.
probe() {
    local port=$1 until=$(($(now_ms) + $2 * 1000)) out=$3 start spent
    : >"$out"
    while [ "$(now_ms)" -lt "$until" ]; do
        start="$(now_ms)"
        curl -s -o /dev/null --interface 127.0.0.2 --max-time 1 -H "Accept: text/vnd.wap.wml" \
            -w '%{http_code} %{time_total}\n' "http://127.0.0.1:$port/deck.wml" >>"$out" || true
        spent=$(($(now_ms) - start))
        if [ "$spent" -lt "$probe_ms" ]; then sleep "$(awk -v ms=$((probe_ms - spent)) 'BEGIN { print ms / 1000 }')"; fi
    done
}

# attack MODE COUNT PORT NAME: one case against one server; prints "answered/probes lockout".
attack() {
    local mode=$1 count=$2 port=$3 name=$4 log="$work/attack.$4.$1.$2"
    (
        ulimit -n 8192
        exec slowhttptest "-$mode" -c "$count" -r 200 -i 10 -l "$seconds" -s 8192 -p 3 \
            -u "http://127.0.0.1:$port/deck.wml"
    ) >"$log" 2>&1 &
    attacker=$!
    probe "$port" "$seconds" "$work/probes"
    wait "$attacker" 2>/dev/null || true
    attacker=""
    awk -v ms="$probe_ms" '{ n++; if ($1 == 200 && $2 <= 1.0) ok++ }
        END { printf "%d/%d %.1f\n", ok, n, (n - ok) * ms / 1000 }' "$work/probes"
}

echo "each attack ${seconds}s from 127.0.0.1; a probe from 127.0.0.2 every ${probe_ms} ms, answered within 1 s or not"
echo "quillmoor: headless with its defaults (10 phones); nginx: one worker, 512 connections (its default)"
printf '%-6s %6s %16s %14s %16s %14s\n' attack conns "quillmoor probes" "lock-out(q) s" "nginx probes" "lock-out(n) s"
for mode in ${BENCH_MODES:-H B R}; do
    for count in $counts; do
        read -r q_probes q_lock < <(attack "$mode" "$count" "$quillmoor_port" quillmoor)
        read -r n_probes n_lock < <(attack "$mode" "$count" "$nginx_port" nginx)
        printf '%-6s %6s %16s %14s %16s %14s\n' "-$mode" "$count" "$q_probes" "$q_lock" "$n_probes" "$n_lock"
    done
done
echo
echo "quillmoor memory/descriptors at the end: $(status_kb "$server_pid" VmRSS) kB/$(descriptors "$server_pid"), peak $(status_kb "$server_pid" VmHWM) kB"
