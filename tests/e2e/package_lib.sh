# Shared by the package tests: the build tree and the one version. Source it after lib.sh.

# The version as the top CMakeLists.txt sets it, in project(... VERSION ...).
package_version() {
    sed -n 's/^project(Quillon6 VERSION \([0-9.]*\).*/\1/p' \
        "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt"
}

# The build tree that holds program $1: the nearest folder above it with a CMakeCache.txt.
package_build_tree() {
    local folder
    folder="$(cd "$(dirname "$1")" && pwd)"
    until [[ -f "$folder/CMakeCache.txt" ]]; do
        [[ "$folder" != / ]] || e2e_fail "no build tree above $1"
        folder="$(dirname "$folder")"
    done
    echo "$folder"
}
