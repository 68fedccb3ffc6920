#!/usr/bin/env bash
# This server (headless, --max-clients 999) and nginx (one worker, no
# keep-alive) side by side in one run, one request per connection, wrk at four
# threads; each case is measured in rounds, the two servers taking turns:
#   deck, 404     the same small WML deck and the same missing file, at 20 and
#                 200 connections;
#   idle N        the deck at 20 connections while N idle connections (that
#                 send nothing) are held open to each server;
#   card          the contacts menu card, which this server builds per request
#                 into its page file, against nginx serving the same bytes as a
#                 static file, at 20 and 200 connections.
# Prints the requests per second of each (medians of the rounds), their ratio,
# the failed requests, the processor time each serving process spends per
# request and its ratio, then this server's memory and open descriptors after
# every case.
#
# Usage: bench/http/run.sh [seconds per measurement, default 5] [rounds, default 3]
# QUILLMOOR_PROGRAM may name the program; by default build/bin/quillmoor_wap.
# BENCH_CPUS="SERVER:CLIENT" pins both servers to the cpu list SERVER and wrk to
# CLIENT (taskset), for example BENCH_CPUS=2:4-7; by default nothing is pinned.
# BENCH_CASES names the cases to run, for example BENCH_CASES=card; by default
# "deck 404 idle card", all of them.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/lib/servers.sh"
prepare
seconds="${1:-5}"
rounds="${2:-3}"

# The command words that pin what follows them (taskset executes the program itself).
server_cpus="" server_pin=() client_pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
    server_cpus="${BENCH_CPUS%%:*}"
    server_pin=(taskset -c "$server_cpus")
    client_pin=(taskset -c "${BENCH_CPUS#*:}")
fi

work="$(mktemp -d)"
holders=()
stop_all() {
    local holder
    for holder in "${holders[@]}"; do kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null; done
    stop_servers
}
trap stop_all EXIT

mkdir -p "$work/site" "$work/config"
# nginx's worker runs as an unprivileged user when started as root.
chmod 755 "$work" "$work/site"
printf '<?xml version="1.0"?>\r\n<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" "http://www.wapforum.org/DTD/wml_1.1.xml">\r\n<wml>\r\n<card id="main" title="Bench">\r\n<p>A small deck.<br/>\r\n<a href="/">Main</a></p>\r\n</card>\r\n</wml>\r\n' >"$work/site/deck.wml"

quillmoor_port="$(free_port)"
printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s\r\n' "$work" "$quillmoor_port" >"$work/quillmoor_wap.ini"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "${server_pin[@]}" "$program" --headless \
    --settings "$work/quillmoor_wap.ini" --address 127.0.0.1 --max-clients 999 >"$work/server.log" 2>&1 &
server_pid=$!

nginx_port="$(free_port)"
start_nginx "$work" "$work/site" "$nginx_port"

wait_until_listening "$quillmoor_port" "$work/server.log"
wait_until_listening "$nginx_port"
# nginx serves from its worker process; its master only starts it.
nginx_worker="$(pgrep -P "$nginx_pid" | head -n 1)"
if [ -n "$server_cpus" ]; then taskset -pc "$server_cpus" "$nginx_worker" >/dev/null; fi

# The card as this server builds it, for nginx as a static file of the same bytes.
curl -s -H "Accept: text/vnd.wap.wml" "http://127.0.0.1:$quillmoor_port/ocon" -o "$work/site/ocon.wml"
grep -q "<card" "$work/site/ocon.wml" || { echo "the contacts menu card did not come" >&2; exit 1; }

# The processor time a process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One measurement: "rate failed requests ticks", the ticks being the serving process's processor time.
measure() {
    local port=$1 path=$2 status=$3 connections=$4 process=$5 before result
    before="$(cpu_ticks "$process")"
    result="$("${client_pin[@]}" wrk -t4 -c"$connections" -d"${seconds}s" -H "Accept: text/vnd.wap.wml" \
        -H "Connection: close" -s "$root/bench/http/count.lua" "http://127.0.0.1:$port$path" -- "$status")"
    awk -v ticks="$(($(cpu_ticks "$process") - before))" '/^RESULT/ { print $5, $3, $4, ticks }' <<<"$result"
}

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# hold PORT COUNT: opens COUNT idle connections to the port, held until the case ends.
hold() {
    local port=$1 count=$2 out="$work/held.$1"
    python3 "$root/bench/lib/hold_connections.py" "$port" "$count" >"$out" &
    holders+=($!)
    for _ in $(seq 1 300); do
        grep -q held "$out" 2>/dev/null && return
        sleep 0.1
    done
    echo "could not hold $count connections to port $port" >&2
    exit 1
}
release() {
    local holder
    for holder in "${holders[@]}"; do kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null || true; done
    holders=()
}

measure "$quillmoor_port" /deck.wml 200 20 "$server_pid" >/dev/null
measure "$nginx_port" /deck.wml 200 20 "$nginx_worker" >/dev/null
tick_us="$(awk -v hz="$(getconf CLK_TCK)" 'BEGIN { print 1e6 / hz }')"
usage="warm-up $(status_kb "$server_pid" VmRSS) kB/$(descriptors "$server_pid")"

# run_case NAME CONNECTIONS QUILLMOOR_PATH NGINX_PATH STATUS: the rounds of one case and its line.
run_case() {
    local name=$1 connections=$2 q_path=$3 n_path=$4 status=$5 q_rate n_rate q_failed n_failed q_us n_us ratio cpu_ratio
    : >"$work/q" && : >"$work/n"
    for _ in $(seq 1 "$rounds"); do
        measure "$quillmoor_port" "$q_path" "$status" "$connections" "$server_pid" >>"$work/q"
        measure "$nginx_port" "$n_path" "$status" "$connections" "$nginx_worker" >>"$work/n"
    done
    q_rate="$(cut -d' ' -f1 "$work/q" | median)"
    n_rate="$(cut -d' ' -f1 "$work/n" | median)"
    read -r q_failed q_us < <(awk -v t="$tick_us" '{ f += $2; r += $3; c += $4 }
        END { printf "%d %.1f\n", f, (r > 0) ? c * t / r : 0 }' "$work/q")
    read -r n_failed n_us < <(awk -v t="$tick_us" '{ f += $2; r += $3; c += $4 }
        END { printf "%d %.1f\n", f, (r > 0) ? c * t / r : 0 }' "$work/n")
    read -r ratio cpu_ratio < <(awk -v q="$q_rate" -v n="$n_rate" -v qc="$q_us" -v nc="$n_us" \
        'BEGIN { printf "%.2f %.2f\n", (n > 0) ? q / n : 0, (qc > 0) ? nc / qc : 0 }')
    printf '%-9s %6s %14s %10s %7s %10s %10s %8s %8s %9s\n' "$name" "$connections" "$q_rate" "$n_rate" "$ratio" \
        "$q_failed" "$n_failed" "${q_us}us" "${n_us}us" "$cpu_ratio"
    usage="$usage, $name $connections: $(status_kb "$server_pid" VmRSS) kB/$(descriptors "$server_pid")"
}

echo "median of $rounds rounds of ${seconds}s each; cpu: processor time of the serving process per request" \
    "(ratio: nginx's over this server's)"
if [ -n "$server_cpus" ]; then echo "servers pinned to cpus $server_cpus, wrk to cpus ${BENCH_CPUS#*:}"; fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %6s %14s %10s %7s %10s %10s %8s %8s %9s\n' case conns "quillmoor r/s" "nginx r/s" ratio \
    "failed(q)" "failed(n)" "cpu(q)" "cpu(n)" "cpu ratio"
wanted() { [[ " ${BENCH_CASES:-deck 404 idle card} " == *" $1 "* ]]; }
for connections in 20 200; do
    if wanted deck; then run_case deck "$connections" /deck.wml /deck.wml 200; fi
    if wanted 404; then run_case 404 "$connections" /missing.wml /missing.wml 404; fi
done
# Idle connections are dropped by either server after a minute; each case opens them anew.
if wanted idle; then
    for idle in 100 400 900; do
        hold "$quillmoor_port" "$idle"
        hold "$nginx_port" "$idle"
        run_case "idle $idle" 20 /deck.wml /deck.wml 200
        release
    done
fi
if wanted card; then
    for connections in 20 200; do
        run_case card "$connections" /ocon /ocon.wml 200
    done
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

sleep 1
echo
echo "quillmoor memory/descriptors after each case: $usage; at the end $(status_kb "$server_pid" VmRSS) kB/$(descriptors "$server_pid"), peak $(status_kb "$server_pid" VmHWM) kB"
