#!/usr/bin/env bash
# The Windows installer as a user meets it, under wine on Xvfb. CPack makes it from this
# build. A silent install (/S) puts exactly the program, its DLLs and plugins, the simulated
# bench library and the INI file into Program Files, with the one version in the version
# resources of both programs and of the installer and in its entry among the system's
# programs, whose values Windows reads with their types. The simulated-bench Start
# menu entry, opened as the shell opens it, starts the window in Documents\Quillon 6 (made,
# with a copy of the INI file) on the simulated bench, and a run logs there; the other entry
# is refused as a second copy. The silent uninstall, as the system's programs list runs it,
# removes the program's files, entries and registration, and leaves its settings in the
# registry and the user's folder with its logs.
#   installer_test.sh PROGRAM.exe   (in the Windows build tree)
# With E2E_SHOT set, the screenshot of the installed program's window is kept there.
set -euo pipefail
program="$1"
here="$(dirname "$0")"
source "$here/../lib.sh"
source "$here/../wine_lib.sh"
source "$here/../package_lib.sh"
e2e_setup
version="$(package_version)"
[[ -n "$version" ]] || e2e_fail "no version in CMakeLists.txt"
cpack -G NSIS --config "$(package_build_tree "$program")/CPackConfig.cmake" \
    -B "$E2E_DIR/cpack" >"$E2E_DIR/cpack.log" 2>&1 ||
    e2e_fail "cpack failed: $(tail -n 5 "$E2E_DIR/cpack.log")"
installer="$E2E_DIR/cpack/quillon6-$version-win64.exe"
[[ -f "$installer" ]] || e2e_fail "no $(basename "$installer"): $(ls "$E2E_DIR/cpack")"

# Wine puts the user's documents under HOME: a home of the test's own.
export HOME="$E2E_DIR/home"
mkdir -p "$HOME"
e2e_wine_setup
wine() {
    WINEPREFIX="$E2E_WINE_PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" \
        env -u QT_QPA_PLATFORM timeout 120 /usr/lib/wine/wine64 "$@"
}
drive_c="$E2E_WINE_PREFIX/drive_c"
program_folder="$drive_c/Program Files/Vandrel Quillon 6"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vandrel Quillon 6"
menu_entries='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vandrel Quillon 6'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vandrel Quillon 6'
settings_key='HKLM\Software\Wow6432Node\Morlan\Quillon_6\1.0'
# A value of a registry key as "reg query" prints it; fails when the key or value is missing.
reg_value() {
    reg_typed "$@" | sed 's/^REG_[A-Z_]* //'
}
# The same after its type: "REG_DWORD 0x1".
reg_typed() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)/\1 \2/p" | grep .
}

wine "$installer" /S || e2e_fail "the silent install failed"
expected="Quillon_6.ini
Qt6Core.dll
Qt6Gui.dll
Qt6Widgets.dll
Uninstall.exe
lab/mosquitto.conf
lab/quillon-acl
libcrypto-3-x64.dll
libcurl.dll
libgcc_s_seh-1.dll
libmosquitto.dll
libsqlite3-0.dll
libssl-3-x64.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
quillon-run.exe
quillon6.exe
quillon_simbench.dll
schema/plan.schema.json
schema/run-lines.schema.json
schema/run-report.schema.json
styles/qwindowsvistastyle.dll"
installed="$(cd "$program_folder" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
expected="$(LC_ALL=C sort <<<"$expected")"
[[ "$installed" == "$expected" ]] ||
    e2e_fail "Program Files holds other files than expected: $(diff <(echo "$expected") - <<<"$installed")"
grep -qx $'LIBRARY=\r' "$program_folder/Quillon_6.ini" ||
    e2e_fail "the INI file does not leave the maker's library as the default"
[[ -f "$menu/Vandrel Quillon 6.lnk" && -f "$menu/Vandrel Quillon 6 (simulated bench).lnk" ]] ||
    e2e_fail "the Start menu holds: $(ls "$menu" 2>&1)"
[[ "$(reg_value "$uninstall_key" DisplayVersion)" == "$version" ]] ||
    e2e_fail "the system's programs list version $(reg_value "$uninstall_key" DisplayVersion)"
for file in "$program_folder/quillon6.exe" "$program_folder/quillon-run.exe" "$installer"; do
    resource="$(wrestool -x --raw -t 16 "$file" | strings -el -n 3 | paste -sd ' ' -)"
    [[ "$resource" == *"FileVersion $version "* && "$resource" == *"ProductVersion $version "* &&
        "$resource" == *"CompanyName Morlan "* ]] ||
        e2e_fail "the version resource of $(basename "$file") says: $resource"
done
[[ -n "$(wrestool -l -t 14 "$program_folder/quillon6.exe")" ]] || e2e_fail "the program has no icon"
installed_kib="$(du -sk "$program_folder" | cut -f1)"
# The entry among the system's programs as Windows and its tools read it.
for name in NoModify NoRepair; do
    [[ "$(reg_typed "$uninstall_key" "$name")" == "REG_DWORD 0x1" ]] ||
        e2e_fail "$name is $(reg_typed "$uninstall_key" "$name")"
done
windows_folder='C:\Program Files\Vandrel Quillon 6'
[[ "$(reg_typed "$uninstall_key" InstallLocation)" == "REG_SZ $windows_folder" ]] ||
    e2e_fail "InstallLocation is $(reg_typed "$uninstall_key" InstallLocation)"
[[ "$(reg_typed "$uninstall_key" QuietUninstallString)" == "REG_SZ \"$windows_folder\\Uninstall.exe\" /S" ]] ||
    e2e_fail "QuietUninstallString is $(reg_typed "$uninstall_key" QuietUninstallString)"
estimated="$(reg_typed "$uninstall_key" EstimatedSize)"
[[ "$estimated" == "REG_DWORD 0x"* ]] || e2e_fail "EstimatedSize is $estimated"
# In KiB, the files' sizes added up: within a tenth of what they take on the disk.
estimated_kib=$((${estimated#REG_DWORD }))
((estimated_kib * 10 > installed_kib * 9 && estimated_kib * 10 < installed_kib * 11)) ||
    e2e_fail "EstimatedSize is $estimated_kib KiB, the folder takes $installed_kib KiB"

# The simulated-bench entry: the maker's library is missing here, so only the simulated bench
# gives the window boards to run with.
wine start "$menu_entries\\Vandrel Quillon 6 (simulated bench).lnk" ||
    e2e_fail "the simulated-bench entry does not start"
window="$(e2e_wait_window "Vandrel Quillon 6" 60)"
documents="$(find "$drive_c/users" -maxdepth 2 -name Documents ! -path '*/Public/*' | head -n1)"
folder="$documents/Quillon 6"
cmp -s "$program_folder/Quillon_6.ini" "$folder/Quillon_6.ini" ||
    e2e_fail "no copy of the INI file in $folder: $(ls "$folder" 2>&1)"
e2e_click_start "$window"
logged() { [[ "$(cat "$folder"/Log*.csv 2>/dev/null | wc -l)" -ge 2 ]]; }
e2e_wait_for 30 "a logged row in $folder" logged
if [[ -n "${E2E_SHOT:-}" ]]; then
    import -window root "$E2E_SHOT"
fi

wine start "$menu_entries\\Vandrel Quillon 6.lnk" || e2e_fail "the main entry does not start"
box="$(e2e_wait_window "Quillon_6 Running" 60)"
[[ "$(xdotool search --name '^Vandrel Quillon 6$')" == "$window" ]] ||
    e2e_fail "the second copy opened a window of its own"
# The refused copy ends once its message is answered; the first runs on.
answered() {
    xdotool windowraise "$box" mousemove --window "$box" 10 10 click 1 key Return 2>/dev/null || true
    [[ -z "$(e2e_shown_window "Quillon_6 Running")" ]]
}
e2e_wait_for 20 "the refused copy's message answered" answered
[[ "$(e2e_shown_window "Vandrel Quillon 6")" == "$window" ]] || e2e_fail "the first copy has gone"
wine taskkill /f /im quillon6.exe >/dev/null 2>&1 || e2e_fail "the program could not be ended"
e2e_wait_for 20 "the window to go" bash -c "! xdotool search --name '^Vandrel Quillon 6\$' >/dev/null 2>&1"

# The silent uninstall as the entry gives it. The uninstaller hands its work to a copy of
# itself in the temporary folder and returns.
[[ "$(reg_value "$uninstall_key" UninstallString)" == "\"$windows_folder\\Uninstall.exe\"" ]] ||
    e2e_fail "no uninstaller among the system's programs"
quiet="$(reg_value "$uninstall_key" QuietUninstallString)"
uninstaller="${quiet%\" /S}"
wine "${uninstaller#\"}" /S || e2e_fail "the silent uninstall failed"
gone() { [[ ! -e "$program_folder" && ! -e "$menu" ]]; }
e2e_wait_for 60 "Program Files and the Start menu emptied" gone
reg_value "$uninstall_key" DisplayName >/dev/null &&
    e2e_fail "the program is still among the system's programs"
reg_value "$settings_key" PSCount >/dev/null || e2e_fail "the settings went with the program"
compgen -G "$folder/Log*.csv" >/dev/null && [[ -f "$folder/Quillon_6.ini" ]] ||
    e2e_fail "the user's folder lost files: $(ls "$folder" 2>&1)"
echo "$(basename "$installer"): $(stat -c %s "$installer") bytes, installed $installed_kib KiB"
echo "windows installer: 1 passed, 0 failed"
