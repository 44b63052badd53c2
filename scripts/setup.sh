#!/usr/bin/env bash
# Installs the Debian packages the build needs (and, with --test, what the tests need).
# Quick when everything is present.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang-format git fonts-dejavu-core
          fonts-dejavu-extra)
# The outside links: the lab's MQTT broker, mail and webhooks, the run store.
packages+=(libmosquitto-dev libcurl4-openssl-dev libsqlite3-dev)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xauth xdotool xclip jq imagemagick util-linux)
    # The run report's PDF read back as text and as a picture.
    packages+=(poppler-utils)
    # What the programs write for other programs, checked against its JSON schemas.
    packages+=(python3-jsonschema)
    # The Windows stages: the cross compiler, wine to run what it builds, the host
    # moc/rcc/uic that the Qt kit for Windows calls, GoogleTest's source to cross-build.
    packages+=(g++-mingw-w64-x86-64-posix wine64 qt6-base-dev-tools googletest)
    # The packages and their checks: the .deb's dependencies (dpkg-shlibdeps) and lintian, the
    # menu entry's and metainfo's validators, the Windows installer (nsis), and the icon drawn
    # from its SVG (librsvg2-bin) with its .ico (icoutils, which also reads the program's
    # version resource).
    packages+=(dpkg-dev lintian desktop-file-utils appstream nsis librsvg2-bin icoutils)
    # xprop reads the window's icon; man reads the manual pages back.
    packages+=(x11-utils man-db)
    # Real peers of the outside links: a broker with its clients, a mail server, certificates
    # for TLS; the lab's web page built with npm and driven in Chromium.
    packages+=(mosquitto mosquitto-clients python3-aiosmtpd openssl nodejs chromium)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# Debian's nodejs comes without npm, which is a package of its own there; other builds of
# nodejs bring npm and refuse Debian's.
if [[ "${1:-}" == "--test" ]] && ! command -v npm >/dev/null; then
    missing+=(npm)
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
