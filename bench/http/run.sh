#!/usr/bin/env bash
# Serves the same small WML deck and the same 404 from this server (headless,
# --max-clients 999) and from nginx (one worker, no keep-alive) in the same
# run, one request per connection, with wrk at four threads and 20 and 200
# connections, and prints the requests per second of each, their ratio, the
# failed requests, the processor time each spends per request, this server's
# memory and its open descriptors.
#
# Usage: bench/http/run.sh [seconds per measurement, default 5] [rounds, default 3]
# QUILLMOOR_PROGRAM may name the program; by default build/bin/quillmoor_wap.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/lib/servers.sh"
prepare
seconds="${1:-5}"
rounds="${2:-3}"

work="$(mktemp -d)"
trap stop_servers EXIT

mkdir -p "$work/site" "$work/config"
# nginx's worker runs as an unprivileged user when started as root.
chmod 755 "$work" "$work/site"
printf '<?xml version="1.0"?>\r\n<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" "http://www.wapforum.org/DTD/wml_1.1.xml">\r\n<wml>\r\n<card id="main" title="Bench">\r\n<p>A small deck.<br/>\r\n<a href="/">Main</a></p>\r\n</card>\r\n</wml>\r\n' >"$work/site/deck.wml"

quillmoor_port="$(free_port)"
printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s\r\n' "$work" "$quillmoor_port" >"$work/quillmoor_wap.ini"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" --headless --settings "$work/quillmoor_wap.ini" \
    --address 127.0.0.1 --max-clients 999 >"$work/server.log" 2>&1 &
server_pid=$!

nginx_port="$(free_port)"
start_nginx "$work" "$work/site" "$nginx_port"

wait_until_listening "$quillmoor_port" "$work/server.log"
wait_until_listening "$nginx_port"

# The processor time a process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One measurement: "rate failed requests ticks", the ticks being the serving process's processor time.
measure() {
    local port=$1 path=$2 status=$3 connections=$4 process=$5 before result
    before="$(cpu_ticks "$process")"
    result="$(wrk -t4 -c"$connections" -d"${seconds}s" -H "Accept: text/vnd.wap.wml" -H "Connection: close" \
        -s "$root/bench/http/count.lua" "http://127.0.0.1:$port$path" -- "$status")"
    awk -v ticks="$(($(cpu_ticks "$process") - before))" '/^RESULT/ { print $5, $3, $4, ticks }' <<<"$result"
}

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

memory() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
descriptors() { find "/proc/$1/fd" -mindepth 1 | wc -l; }

# nginx serves from its worker process; its master only starts it.
nginx_worker="$(pgrep -P "$nginx_pid" | head -n 1)"
measure "$quillmoor_port" /deck.wml 200 20 "$server_pid" >/dev/null
measure "$nginx_port" /deck.wml 200 20 "$nginx_worker" >/dev/null
rss_start="$(memory "$server_pid" VmRSS)"
fds_start="$(descriptors "$server_pid")"
tick_us="$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN { print 1e6 / hz }')"

# Each case is measured $rounds times, the two servers taking turns, so that
# a busy machine weighs on both alike; rates are medians, processor time per
# request is taken over all rounds.
served=0
echo "median of $rounds rounds of ${seconds}s each; cpu: processor time of the serving process per request"
printf '%-6s %6s %14s %10s %7s %10s %10s %8s %8s %9s\n' case conns "quillmoor r/s" "nginx r/s" ratio \
    "failed(q)" "failed(n)" "cpu(q)" "cpu(n)" "cpu ratio"
for connections in 20 200; do
    for kind in deck 404; do
        if [ "$kind" = deck ]; then path=/deck.wml status=200; else path=/missing.wml status=404; fi
        : >"$work/q" && : >"$work/n"
        for _ in $(seq 1 "$rounds"); do
            measure "$quillmoor_port" "$path" "$status" "$connections" "$server_pid" >>"$work/q"
            measure "$nginx_port" "$path" "$status" "$connections" "$nginx_worker" >>"$work/n"
        done
        q_rate="$(cut -d' ' -f1 "$work/q" | median)"
        n_rate="$(cut -d' ' -f1 "$work/n" | median)"
        read -r q_failed q_requests q_us < <(awk -v t="$tick_us" '{ f += $2; r += $3; c += $4 }
            END { printf "%d %d %.1f\n", f, r, (r > 0) ? c * t / r : 0 }' "$work/q")
        read -r n_failed _ n_us < <(awk -v t="$tick_us" '{ f += $2; r += $3; c += $4 }
            END { printf "%d %d %.1f\n", f, r, (r > 0) ? c * t / r : 0 }' "$work/n")
        served=$((served + q_requests))
        read -r ratio cpu_ratio < <(awk -v q="$q_rate" -v n="$n_rate" -v qc="$q_us" -v nc="$n_us" \
            'BEGIN { printf "%.2f %.2f\n", (n > 0) ? q / n : 0, (qc > 0) ? nc / qc : 0 }')
        printf '%-6s %6s %14s %10s %7s %10s %10s %8s %8s %9s\n' "$kind" "$connections" "$q_rate" "$n_rate" "$ratio" \
            "$q_failed" "$n_failed" "${q_us}us" "${n_us}us" "$cpu_ratio"
    done
done

sleep 1
echo
echo "quillmoor memory: ${rss_start} kB after warm-up, $(memory "$server_pid" VmRSS) kB after $served more requests, peak $(memory "$server_pid" VmHWM) kB"
echo "quillmoor descriptors: $fds_start after warm-up, $(descriptors "$server_pid") after the run"
