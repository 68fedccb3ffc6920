# wait_for TEST...: runs the test every 10 ms until it succeeds; fails the
# script after 10 seconds.
wait_for() {
    for _ in $(seq 1 1000); do
        "$@" >/dev/null 2>&1 && return
        sleep 0.01
    done
    echo "timed out waiting for: $*" >&2
    exit 1
}
