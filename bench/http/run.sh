#!/usr/bin/env bash
# Serves the same small WML deck and the same 404 from this server (headless,
# --max-clients 999) and from nginx (one worker, no keep-alive) in the same
# run, one request per connection, with wrk at four threads and 20 and 200
# connections, and prints the requests per second of each, their ratio, the
# failed requests, this server's memory and its open descriptors.
#
# Usage: bench/http/run.sh [seconds per measurement, default 10]
# QUILLMOOR_PROGRAM may name the program; by default build/bin/quillmoor_wap.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/lib/common.sh"
prepare
seconds="${1:-10}"

work="$(mktemp -d)"
server_pid=""
nginx_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/site" "$work/nginx" "$work/config"
# nginx's worker runs as an unprivileged user when started as root.
chmod 755 "$work" "$work/site"
printf '<?xml version="1.0"?>\r\n<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" "http://www.wapforum.org/DTD/wml_1.1.xml">\r\n<wml>\r\n<card id="main" title="Bench">\r\n<p>A small deck.<br/>\r\n<a href="/">Main</a></p>\r\n</card>\r\n</wml>\r\n' >"$work/site/deck.wml"

quillmoor_port="$(free_port)"
printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s\r\n' "$work" "$quillmoor_port" >"$work/quillmoor_wap.ini"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" --headless --settings "$work/quillmoor_wap.ini" \
    --address 127.0.0.1 --max-clients 999 >"$work/server.log" 2>&1 &
server_pid=$!

nginx_port="$(free_port)"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log $work/nginx/access.log;
    keepalive_timeout 0;
    types { text/vnd.wap.wml wml; }
    server { listen 127.0.0.1:$nginx_port; root $work/site; }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
nginx_pid=$!

wait_until_listening "$quillmoor_port" "$work/server.log"
wait_until_listening "$nginx_port"

# Requests per second and failed requests of one measurement: "rate failed requests".
measure() {
    local port=$1 path=$2 status=$3 connections=$4
    wrk -t4 -c"$connections" -d"${seconds}s" -H "Accept: text/vnd.wap.wml" -H "Connection: close" \
        -s "$root/bench/http/count.lua" "http://127.0.0.1:$port$path" -- "$status" |
        awk '/^RESULT/ { print $5, $3, $4 }'
}

memory() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
descriptors() { find "/proc/$1/fd" -mindepth 1 | wc -l; }

measure "$quillmoor_port" /deck.wml 200 20 >/dev/null
measure "$nginx_port" /deck.wml 200 20 >/dev/null
rss_start="$(memory "$server_pid" VmRSS)"
fds_start="$(descriptors "$server_pid")"

served=0
printf '%-6s %6s %14s %12s %7s %10s %10s\n' case conns "quillmoor r/s" "nginx r/s" ratio "failed(q)" "failed(n)"
for connections in 20 200; do
    for kind in deck 404; do
        if [ "$kind" = deck ]; then path=/deck.wml status=200; else path=/missing.wml status=404; fi
        read -r q_rate q_failed q_requests < <(measure "$quillmoor_port" "$path" "$status" "$connections")
        read -r n_rate n_failed _ < <(measure "$nginx_port" "$path" "$status" "$connections")
        served=$((served + q_requests))
        ratio="$(awk -v q="$q_rate" -v n="$n_rate" 'BEGIN { printf "%.2f", (n > 0) ? q / n : 0 }')"
        printf '%-6s %6s %14s %12s %7s %10s %10s\n' "$kind" "$connections" "$q_rate" "$n_rate" "$ratio" "$q_failed" "$n_failed"
    done
done

sleep 1
echo
echo "quillmoor memory: ${rss_start} kB after warm-up, $(memory "$server_pid" VmRSS) kB after $served more requests, peak $(memory "$server_pid" VmHWM) kB"
echo "quillmoor descriptors: $fds_start after warm-up, $(descriptors "$server_pid") after the run"
