# Installs the Debian packages named in the given lists when any is missing:
# apt-get update, then apt-get install, through sudo when not root. The
# system services of the packages it installed (packages/services.txt) are
# left disabled and stopped.
ensure_packages() {
    local here missing=() package list absent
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
    absent="$(packages_with_services_absent "$here")"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    silence_new_services "$here" "$absent"
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The packages of packages/services.txt that are not installed, one a line.
packages_with_services_absent() {
    local package services
    while read -r package services; do
        installed "$package" || echo "$package"
    done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$1/packages/services.txt")
}

# Disables and stops the services of every package of packages/services.txt
# that was absent before ($2) and is installed now, also as a dependency.
silence_new_services() {
    local here="$1" absent="$2" package services service
    while read -r package services; do
        grep -qx "$package" <<<"$absent" && installed "$package" || continue
        for service in $services; do
            echo "Leaving the system service $service of $package disabled and stopped"
            silence_service "$service"
        done
    done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/packages/services.txt")
}

# Disables and stops one system service, whether systemd runs the machine or
# not (in a container, say, where only its init script runs it).
silence_service() {
    local service="$1" sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    if [ -d /run/systemd/system ]; then
        "${sudo[@]}" systemctl disable --now --quiet "$service" || true
        return 0
    fi
    if command -v systemctl >/dev/null 2>&1; then
        "${sudo[@]}" systemctl disable --quiet "$service" >/dev/null 2>&1 || true
    fi
    if [ -x "/etc/init.d/$service" ]; then
        "${sudo[@]}" update-rc.d "$service" disable >/dev/null 2>&1 || true
        "${sudo[@]}" service "$service" stop >/dev/null 2>&1 || true
    fi
}

# Configures and builds the project into build/: every target, or only the
# targets named. It is a Release build: the one the program and the
# benchmarks run, and the one whose optimiser shows faults (a dangling timer,
# say) that a less optimised build can hide.
build_project() {
    local root targets=()
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j"$(nproc)" "${targets[@]}"
}
