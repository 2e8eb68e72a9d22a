# The Debian packages Tavi builds, tests and runs with; sourced by the scripts.
# appstream, desktop-file-utils and man-db validate the installed metadata, desktop entry and
# manual pages in the tests; xvfb and libxcb1-dev run the workbench tests in a real X server;
# minizinc (with Gecode) compiles the MiniZinc models of the tests and solves them beside fzn-tavi;
# parallel runs the parts of a split search in the tests, as it does on a cluster; libgraphviz-dev
# lays out the constraint graph (libgvc with its neato and sfdp layouts, libcgraph), which the
# build finds through pkgconf.
TAVI_PACKAGES=(cmake g++ make libgtest-dev libtbb-dev qt6-base-dev qt6-charts-dev qt6-svg-dev qt6-translations-l10n libgl-dev nlohmann-json3-dev minizinc libgraphviz-dev pkgconf
               appstream desktop-file-utils man-db xvfb libxcb1-dev parallel)
# What scripts/package needs beyond them: dpkg-shlibdeps and file for the package's
# dependencies, and an X server, a window manager and xdotool to start the packaged workbench.
TAVI_PACKAGE_TOOLS=(dpkg-dev file xvfb xauth openbox xdotool imagemagick)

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
