#!/usr/bin/env bash
# The long load run: the headless server (--max-clients 999) with a demo store
# answers 100,000 phones, 200 at a time, one request each, mixing static decks,
# list cards, calendar views and pages that do not exist; every answer must
# equal the one a single phone gets. Prints the requests served, failed and
# garbled, the rate, the log lines, the highest client index, descriptors,
# page files left and memory before and after; then the rate of static decks
# and 404s against nginx (one worker, no keep-alive) in the same run.
#
# Usage: bench/load/run.sh [requests, default 100000] [connections, default 200]
# QUILLMOOR_BIN_DIR may name the folder of the programs; by default build/bin.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/lib/ensure_packages.sh"
source "$root/bench/lib/servers.sh"
ensure_packages build bench
bin="${QUILLMOOR_BIN_DIR:-$root/build/bin}"
[ -x "$bin/quillmoor_load_driver" ] || build_project
requests="${1:-100000}"
connections="${2:-200}"

work="$(mktemp -d)"
trap stop_servers EXIT

mkdir -p "$work/site" "$work/config"
chmod 755 "$work" "$work/site"
cp "$root/site/index.wml" "$work/site/"
"$bin/quillmoor_demo_store" "$work/pim" --contacts 300 --events 400 --recurring 40 --tasks 60 --notes 60 \
    --mails 150 >/dev/null

port="$(free_port)"
{
    printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s\r\n[Store]\r\n' "$work" "$port"
    for folder in Contacts Calendar Tasks Notes Inbox; do
        printf '%s=%s/pim/%s\r\n' "$folder" "$work" "${folder,,}"
    done
} >"$work/quillmoor_wap.ini"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$bin/quillmoor_wap" --headless \
    --settings "$work/quillmoor_wap.ini" --address 127.0.0.1 --max-clients 999 >"$work/server.log" 2>&1 &
server_pid=$!

nginx_port="$(free_port)"
start_nginx "$work" "$work/site" "$nginx_port"
wait_until_listening "$port"
wait_until_listening "$nginx_port"

mix=(/index.wml "/ocon?caltp=" /oeml /otsk /onot "/ocal?caltp=D&dat=12/17" /missing.wml "/ocal?caltp=W&dat=12/17"
    "/ocon?caltp=b" "/ocal?caltp=M&dat=12/17" /gone/away.wml)
drive() { "$bin/quillmoor_load_driver" --port "$1" --total "$2" --concurrency "$3" "${@:4}"; }

drive "$port" 2000 "$connections" "${mix[@]}" >/dev/null
rss_warm="$(status_kb "$server_pid" VmRSS)"
fds_warm="$(descriptors "$server_pid")"
lines_warm="$(grep -c ' requested /' "$work/server.log" || true)"

read -r served failed garbled unfinished ms rate < <(drive "$port" "$requests" "$connections" "${mix[@]}")
sleep 1
rss_end="$(status_kb "$server_pid" VmRSS)"
lines_end="$(grep -c ' requested /' "$work/server.log" || true)"
highest="$(grep -o 'Connected on Index [0-9]*' "$work/server.log" | awk '{ if ($4 > m) m = $4 } END { print m + 0 }')"
pages="$(find "$work/site" -name '*.tmp' | wc -l)"

echo "mixed load: $requests requests, $connections at a time, $(( ${#mix[@]} )) paths"
printf '  served %s, failed %s, garbled %s, unfinished %s in %s ms: %s requests/s\n' \
    "$served" "$failed" "$garbled" "$unfinished" "$ms" "$rate"
# The driver first asks each path once alone, to learn its answer.
printf '  log lines for the run: %s (expected %s)\n' "$((lines_end - lines_warm))" "$((requests + ${#mix[@]}))"
printf '  highest client index: %s; page files left: %s\n' "$highest" "$pages"
printf '  descriptors: %s after warm-up, %s after the run\n' "$fds_warm" "$(descriptors "$server_pid")"
printf '  VmRSS: %s kB after warm-up, %s kB after the run, peak %s kB\n' "$rss_warm" "$rss_end" \
    "$(status_kb "$server_pid" VmHWM)"

echo "static deck and 404 against nginx, 20000 requests, $connections at a time:"
read -r _ q_failed q_garbled _ _ q_rate < <(drive "$port" 20000 "$connections" /index.wml /missing.wml)
read -r _ n_failed n_garbled _ _ n_rate < <(drive "$nginx_port" 20000 "$connections" --status-only /index.wml /missing.wml)
printf '  quillmoor %s r/s (failed %s, garbled %s), nginx %s r/s (failed %s, garbled %s), ratio %s\n' \
    "$q_rate" "$q_failed" "$q_garbled" "$n_rate" "$n_failed" "$n_garbled" \
    "$(awk -v q="$q_rate" -v n="$n_rate" 'BEGIN { printf "%.2f", (n > 0) ? q / n : 0 }')"
