#!/usr/bin/env bash
# Builds the web version (scripts/web.sh --build-only) and plays it in Debian's chromium,
# headless, through puppeteer-core (tests/web, pinned by its lock file; no browser download).
# Extra arguments go to node's test runner (for example: --test-name-pattern=offline).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/web.sh" --build-only
cd "$root/tests/web"
# The lock file's versions exactly; puppeteer-core downloads no browser of its own.
npm ci --no-audit --no-fund --loglevel=error >&2
export MIMBLETON_WEB_SITE="${MIMBLETON_WEB_BUILD_DIR:-$root/build-web}/site"
exec node --test "$@"
