#!/usr/bin/python3
"""Plays the browser build in WebKitGTK (MiniBrowser through WebKitWebDriver, on a private Xvfb).

    webkit_test.py SITE [--shots DIR]

WebKitGTK's driver delivers touch actions as mouse events, so the journey of journey.py is played
with one mouse and three computer seats: J2-J4 turned over to computers with their seat controls, one
token dragged to J1, a push match in which all four avatars move (J1's stick held by the mouse), the
pause on a hidden (minimised) page, a setting kept through a reload, the offline copy, and no console
error. WebKitGTK's driver reports no console messages, so the test's server puts a small recorder
first in the page (errors, failed loads, unhandled rejections) and the test reads it.
"""
import argparse
import functools
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey  # noqa: E402
import webdriver  # noqa: E402
import xvfb  # noqa: E402
from browser_test import W, H, Failure, check  # noqa: E402
from serve import Handler, warm  # noqa: E402

RECORDER = b'''<script>
(() => {
  const seen = window.ccSeenErrors = [];
  const error = console.error.bind(console);
  console.error = (...args) => { seen.push(args.map(String).join(' ')); error(...args); };
  addEventListener('error', (e) => seen.push(e.message ? `${e.message} (${e.filename}:${e.lineno})`
                                                     : 'failed to load ' + (e.target.src || e.target.href)), true);
  addEventListener('unhandledrejection', (e) => seen.push('unhandled rejection: ' + e.reason));
})();
</script>
'''


class RecordingHandler(Handler):
    """The site as it is, but for the recorder put first in the page's head."""

    def do_GET(self):
        path = self.path.split('?', 1)[0]
        if path not in ('/', '/index.html'):
            return super().do_GET()
        with open(os.path.join(self.directory, 'index.html'), 'rb') as f:
            page = f.read().replace(b'<head>', b'<head>\n' + RECORDER, 1)
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(page)))
        self.end_headers()
        self.wfile.write(page)
        return None


class Server:
    def __init__(self, folder):
        warm(folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                                     functools.partial(RecordingHandler, directory=folder))
        self.httpd.verbose = False
        self.url = f'http://127.0.0.1:{self.httpd.server_address[1]}/'
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class Driver:
    """The MiniBrowser window; one mouse, kept down between calls."""

    sound = True  # GStreamer's own sink choice runs the page's sound even with no device

    def __init__(self, browser):
        self.b = browser
        self.service_workers = None  # known once a page of the site has loaded

    def navigate(self, url):
        self.b.call('POST', '/url', {'url': url})
        self._fit()

    def reload(self):
        self.b.call('POST', '/refresh', {})

    def _fit(self):
        # The window's rect includes MiniBrowser's own bar: grow it until the page is W x H.
        for _ in range(3):
            inner = self.b.eval('[innerWidth, innerHeight]')
            if inner == [W, H]:
                break
            rect = self.b.call('GET', '/window/rect')
            self.b.call('POST', '/window/rect', {'width': rect['width'] + W - inner[0],
                                                 'height': rect['height'] + H - inner[1]})
        if self.service_workers is None:
            self.service_workers = bool(self.b.eval('"serviceWorker" in navigator && isSecureContext'))

    def eval(self, expression, await_promise=False):
        return self.b.eval(expression, await_promise=await_promise)

    def screenshot(self, path):
        self.b.screenshot(path)

    def pointers(self, kind, points):
        (x, y), = points  # a mouse has one pointer
        move = {'type': 'pointerMove', 'x': round(x), 'y': round(y), 'duration': 0, 'origin': 'viewport'}
        steps = {'down': [move, {'type': 'pointerDown', 'button': 0}], 'move': [move],
                 'up': [move, {'type': 'pointerUp', 'button': 0}]}[kind]
        self.b.call('POST', '/actions', {'actions': [{'type': 'pointer', 'id': 'mouse',
                                                      'parameters': {'pointerType': 'mouse'}, 'actions': steps}]})

    def errors(self):
        try:
            found = self.b.eval('(window.ccSeenErrors || []).splice(0)')
        except RuntimeError:
            found = []
        return found or []

    def hide_and_show(self):
        # No window manager on the display: minimising is what hides the page there.
        rect = self.b.call('GET', '/window/rect')
        self.b.call('POST', '/window/minimize', {})
        time.sleep(0.5)
        hidden = self.eval('document.visibilityState') == 'hidden'
        self.b.call('POST', '/window/rect', {'width': rect['width'], 'height': rect['height']})
        deadline = time.time() + 10
        while self.eval('document.visibilityState') != 'visible' and time.time() < deadline:
            time.sleep(0.1)
        return hidden


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site')
    parser.add_argument('--shots', help='folder for the screenshots')
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    server = Server(args.site)
    display = xvfb.Display()
    browser = None
    try:
        browser = webdriver.Browser(display, W, H)
        errors = journey.play(Driver(browser), server, args.shots, fingers=1)
        check(not errors, 'no console error' + ('' if not errors else ': ' + ' | '.join(errors)[:2000]))
    except Failure as e:
        print('FAILED:', e, flush=True)
        return 1
    finally:
        if browser:
            browser.close()
        display.close()
        server.stop()
    print('webkit test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
