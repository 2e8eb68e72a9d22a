# The Debian packages Tavi builds, tests and runs with; sourced by the scripts.
TAVI_PACKAGES=(cmake g++ make libgtest-dev qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev)

install_dependencies() {
    local missing=() pkg
    for pkg in "${TAVI_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "== installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}
