# Shared by the benchmark scripts: the packages and the build, free ports,
# waiting for a server, the generated benchmark store with khal's and khard's
# configurations, and timing the peers. Source it after setting `root` to the
# project folder.
source "$root/scripts/lib/ensure_packages.sh"

# prepare [PROGRAM...]: installs the benchmarks' packages, sets `program` to the
# server (QUILLMOOR_PROGRAM, or build/bin/quillmoor_wap) and builds the project
# when it or another of the named programs is missing.
prepare() {
    ensure_packages build bench
    program="${QUILLMOOR_PROGRAM:-$root/build/bin/quillmoor_wap}"
    local needed
    for needed in "$program" "$@"; do
        [ -x "$needed" ] || { build_project; return; }
    done
}

# A port of 127.0.0.1 that nothing listens on, below the range the system
# hands out to outgoing connections (which a busy machine may hold anywhere).
free_port() {
    local port
    for _ in $(seq 1 100); do
        port=$((20000 + RANDOM % 12000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
    echo "no free port found" >&2
    exit 1
}

# wait_until_listening PORT [LOG]: fails after 20 seconds, showing the server's log when one is named.
wait_until_listening() {
    for _ in $(seq 1 200); do
        curl -s -o /dev/null "http://127.0.0.1:$1/" && return
        sleep 0.1
    done
    echo "nothing answers on port $1" >&2
    [ -n "${2:-}" ] && tail -n 20 "$2" >&2
    exit 1
}

# make_store DIR [CONTACTS EVENTS RECURRING]: the benchmark store in DIR/store
# (by default 10,000 contacts, 5,000 events of which 500 weekly series),
# DIR/store.ini naming its folders, and DIR/khal.conf and DIR/khard.conf
# reading the same folders.
make_store() {
    local dir=$1
    "$root/build/bin/quillmoor_demo_store" "$dir/store" --contacts "${2:-10000}" --events "${3:-5000}" \
        --recurring "${4:-500}" >/dev/null
    write_store_settings "$dir/store.ini" "$dir/store" "$dir/store/calendar"
    write_khal_config "$dir/khal.conf" "$dir/store/calendar" "$dir/khal.db"
    cat >"$dir/khard.conf" <<CONF
[addressbooks]
[[store]]
path = $dir/store/contacts
[general]
editor = /bin/false
merge_editor = /bin/false
[contact table]
display = last_name
sort = last_name
CONF
}

# add_shapes DIR COPIES: COPIES of each calendar and contact file of the
# exporter-shape fixtures (the shapes real programs write) in DIR/store, each
# copy under UIDs of its own; a file that is not UTF-8 as a whole (a line
# folded inside a character) is left out, since khal stops at it.
add_shapes() {
    local dir=$1 copies=$2 kind file i
    for kind in calendar contacts; do
        for file in "$root"/tests/platform/store/fixtures/exporters/$kind/*.{ics,vcf}; do
            [ -f "$file" ] && iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || continue
            for i in $(seq 1 "$copies"); do
                sed -e "s/^UID:/UID:copy$i-/" "$file" \
                    >"$dir/store/$kind/shape-$i-$(basename "$file")"
            done
        done
    done
}

# write_store_settings FILE STORE CALENDAR [EXTRA SETTINGS]: the section "Store" of a settings file.
write_store_settings() {
    local file=$1 store=$2 calendar=$3
    {
        printf '%s\r\n' "${4:-}"
        printf '[Store]\r\nContacts=%s/contacts\r\nCalendar=%s\r\n' "$store" "$calendar"
        printf 'Tasks=%s/tasks\r\nNotes=%s/notes\r\nInbox=%s/inbox\r\n' "$store" "$store" "$store"
    } >"$file"
}

# write_khal_config FILE CALENDAR DATABASE
write_khal_config() {
    cat >"$1" <<CONF
[calendars]
[[store]]
path = $2
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
[sqlite]
path = $3
CONF
}

# peer_time ROUNDS COMMAND...: "milliseconds lines" of the command, the median
# of its rounds, and the non-empty lines it printed.
peer_time() {
    local rounds=$1 start end lines times=()
    shift
    for _ in $(seq 1 "$rounds"); do
        start=$(date +%s%N)
        lines=$("$@" | grep -c . || true)
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v lines="$lines" '{ t[NR] = $1 } END { printf "%.1f %d\n", t[int((NR + 1) / 2)] / 1000, lines }'
}
