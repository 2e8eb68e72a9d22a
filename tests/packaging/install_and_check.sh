#!/usr/bin/env bash
# Installs the build into a throwaway directory, as the package lays it out under /usr, and
# checks the installed tree (check_installed_tree.sh; the Debian package gets the same check
# from scripts/package).
#   install_and_check.sh CMAKE BUILD_DIR SOURCE_DIR [--workbench]
set -euo pipefail
cmake=$1 build=$2 source=$3
shift 3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
"$cmake" --install "$build" --prefix "$root/usr" >/dev/null
"$(dirname "$0")/check_installed_tree.sh" "$@" "$root" /usr "$source"
