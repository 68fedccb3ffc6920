# Installs the Debian packages named in the given lists when any is missing:
# apt-get update, then apt-get install, through sudo when not root.
ensure_packages() {
    local here missing=() package list
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    for list in "$@"; do
        while read -r package; do
            [ -z "$package" ] && continue
            dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
                missing+=("$package")
        done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/packages/$list.txt")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds the project into build/. It is a Release build: the
# one the program and the benchmarks run, and the one whose optimiser shows
# faults (a dangling timer, say) that a less optimised build can hide.
build_project() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j"$(nproc)"
}
