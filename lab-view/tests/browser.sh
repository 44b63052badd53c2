#!/usr/bin/env bash
# The page's tests in Chromium: skipped only where Chromium is missing (scripts/setup.sh
# --test installs it).
set -euo pipefail
node="${1:-node}"
cd "$(dirname "$0")/.."
if [[ ! -x /usr/bin/chromium ]]; then
    echo "lab view browser tests skipped: no /usr/bin/chromium (scripts/setup.sh --test installs it)"
    exit 77
fi
export QUILLON_RUN="${2:-${QUILLON_RUN:-}}"
exec "$node" --test --test-concurrency=1 tests/browser/
