#!/usr/bin/env bash
# Builds the benchmark store (20,000 contacts, 20,000 events of which 2,000
# weekly series, and 40 copies of each exporter shape of the tests' fixtures)
# with the generator and times the store's walks and restrictions against
# khal and khard on the same folders, in one run; then the first answers after
# a start, without and after the warm-up that reads the store in slices.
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
shape_copies=40
make_store "$work" 20000 20000 2000
add_shapes "$work" "$shape_copies"
echo "store: 20000 contacts, 20000 events (2000 weekly series) around $(date +%F), $shape_copies copies of each" \
    "exporter shape; $rounds rounds, median times"
echo
"$root/build/bin/quillmoor_store_bench" --settings "$work/store.ini" --khal-config "$work/khal.conf" \
    --khard-config "$work/khard.conf" --date "$(date +%F)" --letters "$letters" --rounds "$rounds"
echo
echo "targets: month >= 20x khal list (warm), filtered walk >= 50x khard list, peak memory < 100 MB;"
echo "         after the warm-up (within 5 s of the start) the first month and search as fast as warm ones,"
echo "         no slice longer than 50 ms"
