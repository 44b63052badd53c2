#!/usr/bin/env bash
# The .deb that CPack makes from the build: the one version, dependencies read from the
# libraries the program links, exactly the installed files, no error from lintian and no
# program without its manual page, each page telling its program's --help, and the program
# inside it runs and tells its version.
set -euo pipefail
program="$1"
here="$(dirname "$0")"
source "$here/lib.sh"
source "$here/package_lib.sh"
e2e_setup
version="$(package_version)"
[[ -n "$version" ]] || e2e_fail "no version in CMakeLists.txt"
cpack -G DEB --config "$(package_build_tree "$program")/CPackConfig.cmake" -B "$E2E_DIR/cpack" \
    >"$E2E_DIR/cpack.log" 2>&1 || e2e_fail "cpack failed: $(tail -n 5 "$E2E_DIR/cpack.log")"
deb="$E2E_DIR/cpack/quillon6_${version}_amd64.deb"
[[ -f "$deb" ]] || e2e_fail "no $(basename "$deb"): $(ls "$E2E_DIR/cpack")"

[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] ||
    e2e_fail "the package's version is $(dpkg-deb -f "$deb" Version), not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libmosquitto1 libcurl4; do
    grep -q "\b$library (>= " <<<"$depends" || e2e_fail "Depends lacks $library: $depends"
done

theme=./usr/share/icons/hicolor
expected="./usr/bin/quillon-run
./usr/bin/quillon6
./usr/share/applications/com.morlan.quillon6.desktop
./usr/share/doc/quillon6/changelog.gz
./usr/share/doc/quillon6/copyright
./usr/share/doc/quillon6/examples/quillon-run.service
$(for size in 16 24 32 48 64 128 256; do echo "$theme/${size}x$size/apps/quillon6.png"; done)
$theme/scalable/apps/quillon6.svg
./usr/share/man/man1/quillon-run.1.gz
./usr/share/man/man1/quillon6.1.gz
./usr/share/metainfo/com.morlan.quillon6.metainfo.xml
./usr/share/quillon6/lab/mosquitto.conf
./usr/share/quillon6/lab/quillon-acl
./usr/share/quillon6/schema/plan.schema.json
./usr/share/quillon6/schema/run-lines.schema.json
./usr/share/quillon6/schema/run-report.schema.json"
files="$(dpkg-deb -c "$deb" | awk '!/^d/ {print $NF}' | sort)"
[[ "$files" == "$(sort <<<"$expected")" ]] ||
    e2e_fail "the package holds other files than expected: $(diff <(sort <<<"$expected") - <<<"$files")"

lintian "$deb" >"$E2E_DIR/lintian.log" 2>&1 || e2e_fail "lintian: $(cat "$E2E_DIR/lintian.log")"
! grep -q 'no-manual-page' "$E2E_DIR/lintian.log" || e2e_fail "lintian: $(cat "$E2E_DIR/lintian.log")"

dpkg-deb -x "$deb" "$E2E_DIR/root"
# Each manual page reads without a warning from man and holds every line of its program's
# --help.
for name in quillon6 quillon-run; do
    page="$E2E_DIR/root/usr/share/man/man1/$name.1.gz"
    warnings="$(MANWIDTH=100 man -l --warnings "$page" 2>&1 >"$E2E_DIR/$name.txt")"
    [[ -z "$warnings" ]] || e2e_fail "man warns of $name.1: $warnings"
    while IFS= read -r line; do
        [[ -z "$line" ]] || grep -qF -- "$line" "$E2E_DIR/$name.txt" ||
            e2e_fail "$name.1 lacks this line of its --help: $line"
    done < <(env -u DISPLAY "$E2E_DIR/root/usr/bin/$name" --help)
done
[[ "$("$E2E_DIR/root/usr/bin/quillon6" --version)" == "Quillon_6 $version" ]] ||
    e2e_fail "the packaged program says: $("$E2E_DIR/root/usr/bin/quillon6" --version 2>&1)"
[[ "$("$E2E_DIR/root/usr/bin/quillon-run" --version)" == "quillon-run $version" ]] ||
    e2e_fail "the packaged quillon-run says: $("$E2E_DIR/root/usr/bin/quillon-run" --version 2>&1)"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" \
    Installed-Size) KiB"
echo "deb: 1 passed, 0 failed"
