#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium (tools/web/browser_test.py).
# Screenshots go to build/web/shots; pass --figures FILE to also measure speed and size.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
mkdir -p build/web/shots
timeout 900 /usr/bin/python3 tools/web/browser_test.py build/web/site --shots build/web/shots "$@"
