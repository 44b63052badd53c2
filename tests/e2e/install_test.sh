#!/usr/bin/env bash
# The program as cmake --install lays it out in a scratch prefix: the programs in bin/ and
# their manual pages, the menu entry, the metainfo and the icon at every size, the entry and the metainfo valid. The
# installed program tells the one version; started by the menu entry's command it works in
# the user's documents folder, made when missing, with its icon on the window and F1's About
# box; the entry's simulated-bench action chooses the simulated bench over the INI file's
# library.
set -euo pipefail
program="$1"
here="$(dirname "$0")"
source "$here/lib.sh"
source "$here/package_lib.sh"
e2e_setup
version="$(package_version)"
[[ -n "$version" ]] || e2e_fail "no version in CMakeLists.txt"
prefix="$E2E_DIR/prefix"
cmake --install "$(package_build_tree "$program")" --prefix "$prefix" >"$E2E_DIR/install.log" ||
    e2e_fail "cmake --install failed: $(tail -n 5 "$E2E_DIR/install.log")"

id=com.morlan.quillon6
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
for file in "$prefix/bin/quillon6" "$prefix/bin/quillon-run" "$desktop" "$metainfo" \
    "$prefix/share/icons/hicolor/scalable/apps/quillon6.svg" \
    "$prefix/share/man/man1/quillon6.1.gz" "$prefix/share/man/man1/quillon-run.1.gz" \
    $(command -v npm >/dev/null && echo "$prefix/share/quillon6/lab-view/index.html"); do
    [[ -f "$file" ]] || e2e_fail "not installed: ${file#"$prefix"/}"
done
for size in 16 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x$size/apps/quillon6.png"
    [[ "$(identify -format '%wx%h' "$png" 2>&1)" == "${size}x$size" ]] ||
        e2e_fail "no ${size}x$size icon: $(identify "$png" 2>&1)"
done
desktop-file-validate "$desktop" || e2e_fail "desktop-file-validate: the menu entry"
appstreamcli validate-tree --no-net "$prefix" >"$E2E_DIR/appstream.log" ||
    e2e_fail "appstreamcli validate: $(cat "$E2E_DIR/appstream.log")"
grep -q "<release version=\"$version\"" "$metainfo" || e2e_fail "the metainfo's release is not $version"

[[ "$("$prefix/bin/quillon6" --version)" == "Quillon_6 $version" ]] ||
    e2e_fail "--version says: $("$prefix/bin/quillon6" --version 2>&1)"
[[ "$("$prefix/bin/quillon-run" --version)" == "quillon-run $version" ]] ||
    e2e_fail "quillon-run --version says: $("$prefix/bin/quillon-run" --version 2>&1)"
help="$("$prefix/bin/quillon6" --help)"
for option in --simulator --simulated-bench --documents-folder --version; do
    grep -q -- "$option" <<<"$help" || e2e_fail "--help does not list $option: $help"
done

# The menu entry's command, and its action's, run as the menu runs them: from the home folder,
# with the installed bin/ on the path.
export HOME="$E2E_DIR/home"
mkdir -p "$HOME"
cd "$HOME"
export PATH="$prefix/bin:$PATH"
entry_command() {
    sed -n "/^\[$1\]/,/^\[/s/^Exec=//p" "$desktop"
}
start_entry() {
    local command
    read -ra command <<<"$(entry_command "$1")"
    [[ ${#command[@]} -gt 0 ]] || e2e_fail "no Exec in [$1]"
    "${command[@]}" >"$E2E_DIR/program.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    window="$(e2e_wait_window "Vandrel Quillon 6")"
}
stop_entry() {
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
}

folder="$HOME/Documents/Quillon 6"
start_entry "Desktop Entry"
[[ "$(readlink "/proc/$pid/cwd")" == "$folder" ]] ||
    e2e_fail "the program works in $(readlink "/proc/$pid/cwd"), not $folder"
# The window manager's icon: the program's, from its smallest size to the largest that Qt hands X.
icons="$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')"
[[ "$icons" == *"Icon (16 x 16)"* && "$icons" == *"Icon (128 x 128)"* ]] ||
    e2e_fail "the window's icons: $icons"
xdotool windowfocus --sync "$window"
xdotool key F1
e2e_wait_window "About Vandrel Quillon 6" >/dev/null
stop_entry

# A library that cannot load: the action's simulated bench is chosen all the same, and F9
# opens its panel.
printf '[DEVICES]\nLIBRARY=/nowhere/libmissing.so\n' >"$folder/Quillon_6.ini"
start_entry "Desktop Action SimulatedBench"
xdotool windowfocus --sync "$window"
xdotool key F9
e2e_wait_window "Simulated bench" >/dev/null
stop_entry
echo "install: 1 passed, 0 failed"
