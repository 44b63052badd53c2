#!/usr/bin/env bash
# Sets up, builds and starts the program on its simulated bench, passing on its arguments
# (--simulated-bench opens the bench's panel at start). The program reads
# Quillon_6.ini from, and writes its logs to, the folder it is started in (this one).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
exec "$top/build/app/quillon6" "$@"
