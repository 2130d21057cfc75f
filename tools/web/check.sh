#!/usr/bin/env bash
# Builds the browser version and plays it in the three engines: headless Chromium through DevTools
# (tools/web/browser_test.py), headless Firefox through WebDriver BiDi (firefox_test.py) and WebKitGTK
# through its WebDriver (webkit_test.py). Screenshots go to build/web/shots (Chromium) and its firefox
# and webkit folders; pass --figures FILE to also measure speed and size in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
/usr/bin/python3 tools/web/serve_test.py
mkdir -p build/web/shots
timeout 900 /usr/bin/python3 tools/web/browser_test.py build/web/site --shots build/web/shots "$@"
timeout 300 /usr/bin/python3 tools/web/firefox_test.py build/web/site --shots build/web/shots/firefox
timeout 300 /usr/bin/python3 tools/web/webkit_test.py build/web/site --shots build/web/shots/webkit
