#!/usr/bin/env bash
# Builds the benchmark store (10,000 contacts, 5,000 events of which 500
# weekly series) with the generator and times the store's walks and
# restrictions against khal and khard on the same folders, in one run.
#
# Usage: bench/store/run.sh [rounds of each warm measurement, default 20] [two letters, default SC]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/bench/lib/common.sh"
prepare "$root/build/bin/quillmoor_demo_store" "$root/build/bin/quillmoor_store_bench"
rounds="${1:-20}"
letters="${2:-SC}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_store "$work"
echo "store: 10000 contacts, 5000 events (500 weekly series) around $(date +%F); $rounds rounds, median times"
echo
"$root/build/bin/quillmoor_store_bench" --settings "$work/store.ini" --khal-config "$work/khal.conf" \
    --khard-config "$work/khard.conf" --date "$(date +%F)" --letters "$letters" --rounds "$rounds"
echo
echo "targets: month >= 20x khal list (warm), filtered walk >= 50x khard list, peak memory < 100 MB"
