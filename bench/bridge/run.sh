#!/usr/bin/env bash
# Asks the running server (headless, --max-clients 999) for the phone's views
# of the benchmark store through HTTP, one request per connection (wrk, one
# connection at a time), and asks khard and khal the same questions on the same
# folders in the same run: the contacts list with a two-letter search, a
# contact's detail, a day, a week and a 32-day month. Then the same day and
# month views on a calendar of 20 years (the same two years around today and
# nine earlier blocks of two years each), to show that a view costs what its
# answer holds, not what the calendar holds.
#
# Usage: bench/bridge/run.sh [seconds per measurement, default 5] [two letters, default SC]
# QUILLMOOR_PROGRAM may name the program; by default build/bin/quillmoor_wap.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/lib/common.sh"
prepare "$root/build/bin/quillmoor_demo_store" "$root/build/bin/quillmoor_calendar_years"
seconds="${1:-5}"
letters="${2:-SC}"

work="$(mktemp -d)"
servers=()
cleanup() {
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# start_server NAME CALENDAR PORT: a server on the store with the given calendar folder.
start_server() {
    local name=$1
    mkdir -p "$work/$name/site"
    write_store_settings "$work/$name/quillmoor_wap.ini" "$work/store" "$2" \
        "$(printf '[Main]\r\nWAP_Directory=%s/site/\r\nLocal_Port=%s' "$work/$name" "$3")"
    XDG_CONFIG_HOME="$work/$name/config" XDG_DATA_HOME="$work/$name/data" "$program" --headless \
        --settings "$work/$name/quillmoor_wap.ini" --address 127.0.0.1 --max-clients 999 >"$work/$name/server.log" 2>&1 &
    servers+=($!)
}

url() { echo "http://127.0.0.1:$1$2"; }

# "bytes milliseconds" of one request with curl (the first one reads the store's files).
first_request() {
    curl -s -o /dev/null -w '%{http_code} %{size_download} %{time_total}\n' -H "Accept: text/vnd.wap.wml" \
        "$(url "$1" "$2")" |
        awk '$1 != 200 { print "status " $1 > "/dev/stderr"; exit 1 } { printf "%d %.1f\n", $2, $3 * 1000 }'
}

# "milliseconds failed" per request, one connection at a time, a new connection for each.
request_time() {
    wrk -t1 -c1 -d"${seconds}s" -H "Accept: text/vnd.wap.wml" -H "Connection: close" \
        -s "$root/bench/http/count.lua" "$(url "$1" "$2")" -- 200 |
        awk '/^RESULT/ { printf "%.3f %d\n", ($5 > 0) ? 1000 / $5 : 0, $3 }'
}

memory() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

echo "Building the store (10000 contacts, 5000 events with 500 weekly series) and a 20-year calendar..."
make_store "$work"
cp -r "$work/store/calendar" "$work/long-calendar"
mkdir -p "$work/long"
mv "$work/long-calendar" "$work/long/calendar"
"$root/build/bin/quillmoor_calendar_years" "$work/long" 9 5000

port="$(free_port)"
long_port="$(free_port)"
start_server short "$work/store/calendar" "$port"
start_server long "$work/long/calendar" "$long_port"
wait_until_listening "$port" "$work/short/server.log"
wait_until_listening "$long_port" "$work/long/server.log"

today="$(date +%F)"
phone_date="$(date +%m)%2F$(date +%d)"
position=42
contact_file="$(find "$work/store/contacts" -name '*.vcf' -printf '%f\n' | LC_ALL=C sort | sed -n "${position}p")"
contact_uid="$(sed -n 's/^UID:\(.*\)\r\?$/\1/p' "$work/store/contacts/$contact_file" | tr -d '\r')"
khal=(khal -c "$work/khal.conf" list --day-format "" --format "{title}")
khard=(khard -c "$work/khard.conf")
# khal's first run builds its database; it is timed on its own.
read -r khal_cold _ < <(peer_time 1 "${khal[@]}" "$today" 32d)

names=("contacts \"$letters\"" "contact $position" "day" "week" "month")
paths=("/ocon?caltp=$letters" "/ocon?contp=$position" "/ocal?caltp=D&dat=$phone_date" "/ocal?caltp=W&dat=$phone_date"
    "/ocal?caltp=M&dat=$phone_date")
peers=("khard list name:$letters" "khard show uid:..." "khal list 1d" "khal list 7d" "khal list 32d")
# The peer's answer to the same question as request i.
ask_peer() {
    case $1 in
    0) "${khard[@]}" list --parsable "name:$letters" ;;
    1) "${khard[@]}" show "uid:$contact_uid" ;;
    2) "${khal[@]}" "$today" 1d ;;
    3) "${khal[@]}" "$today" 7d ;;
    4) "${khal[@]}" "$today" 32d ;;
    esac
}

echo
echo "Today $today; one request per connection, one connection at a time; peers: median of 3 runs."
printf '%-14s %8s %10s %10s %8s   %-24s %10s %7s %9s\n' request bytes "first ms" "warm ms" failed peer "peer ms" lines ratio
for i in "${!paths[@]}"; do
    read -r bytes first < <(first_request "$port" "${paths[$i]}")
    read -r warm failed < <(request_time "$port" "${paths[$i]}")
    read -r peer_ms lines < <(peer_time 3 ask_peer "$i")
    ratio="$(awk -v q="$warm" -v p="$peer_ms" 'BEGIN { printf "%.1f", (q > 0) ? p / q : 0 }')"
    printf '%-14s %8s %10s %10s %8s   %-24s %10s %7s %9s\n' "${names[$i]}" "$bytes" "$first" "$warm" "$failed" \
        "${peers[$i]}" "$peer_ms" "$lines" "$ratio"
done
echo "khal's first run (it builds its database): $khal_cold ms"
echo "server memory: peak $(memory "${servers[0]}" VmHWM) kB"

echo
echo "The same views on 2 years (5000 events) and on 20 years (50000 events) of calendar:"
printf '%-8s %10s %10s %12s %12s %8s\n' view "bytes 2y" "bytes 20y" "warm ms 2y" "warm ms 20y" "20y/2y"
for i in 2 4; do
    read -r bytes _ < <(first_request "$port" "${paths[$i]}")
    read -r long_bytes _ < <(first_request "$long_port" "${paths[$i]}")
    read -r warm _ < <(request_time "$port" "${paths[$i]}")
    read -r long_warm _ < <(request_time "$long_port" "${paths[$i]}")
    ratio="$(awk -v a="$warm" -v b="$long_warm" 'BEGIN { printf "%.2f", (a > 0) ? b / a : 0 }')"
    printf '%-8s %10s %10s %12s %12s %8s\n' "${names[$i]}" "$bytes" "$long_bytes" "$warm" "$long_warm" "$ratio"
done
echo "server memory on 20 years: peak $(memory "${servers[1]}" VmHWM) kB"
echo
echo "targets: month >= 20x khal list 32d (warm), contacts search >= 50x khard list, 20y/2y near 1"
