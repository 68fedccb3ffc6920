# Finds programs of this tree that are still running after the tests: a test
# that ended without ending what it started (also through a wrapper such as
# faketime) leaves them behind.

# Prints "pid command line" for every running program built in $1/build*,
# and for every program whose command line runs one (a wrapper).
leftover_processes() {
    local root="$1" entry pid exe args
    for entry in /proc/[0-9]*; do
        pid="${entry#/proc/}"
        [ "$pid" = "$$" ] && continue
        args="$(tr '\0' ' ' 2>/dev/null <"$entry/cmdline")" || continue
        exe="$(readlink "$entry/exe" 2>/dev/null)" || exe=""
        case "$exe" in
        "$root"/build*)
            echo "$pid $args"
            continue
            ;;
        esac
        case "$args" in
        *"$root"/build*) echo "$pid $args" ;;
        esac
    done
}

# Fails, listing them, when such programs are still running a few seconds
# after the tests ended.
fail_on_leftover_processes() {
    local root="$1" left="" attempt
    for attempt in 1 2 3; do
        left="$(leftover_processes "$root")"
        [ -z "$left" ] && return 0
        sleep 1
    done
    echo "The tests left programs of this tree running:" >&2
    echo "$left" >&2
    return 1
}
