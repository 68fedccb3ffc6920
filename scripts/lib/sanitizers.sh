# What the sanitizer runs share (scripts/fuzz and scripts/test --sanitize).

# LeakSanitizer stops the world with ptrace; where that is not allowed (some
# containers) it cannot run. Prints 1 when the given sanitized command can
# check for leaks here, else 0 with a warning on standard error.
leak_check_available() {
    local probe
    probe="$(ASAN_OPTIONS=detect_leaks=1 "$@" 2>&1 || true)"
    if grep -q "LeakSanitizer has encountered a fatal error" <<<"$probe"; then
        echo "WARNING: LeakSanitizer cannot run here (no ptrace); running without the leak check" >&2
        echo 0
    else
        echo 1
    fi
}

# Configures and builds the project with AddressSanitizer and UBSan into
# build-sanitize/ (-O1: the tests run fast enough, the build stays short),
# then runs every test there with the given ctest arguments.
run_sanitized_tests() {
    local root build leak_check
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    build="$root/build-sanitize"
    cmake -S "$root" -B "$build" -DQUILLMOOR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 >/dev/null
    cmake --build "$build" -j"$(nproc)"
    leak_check="$(leak_check_available "$build/tests/base_test_byte_text" -functions)"
    # libfaketime is preloaded into the program by the paging tests: ASan then
    # does not come first among the libraries, which it accepts when told.
    # The suppressions name leaks inside Qt's own platform plugins only.
    (cd "$build" && QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS="detect_leaks=$leak_check:verify_asan_link_order=0" \
        LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS="print_stacktrace=1" \
        ctest --output-on-failure -j"$(nproc)" "$@")
}
