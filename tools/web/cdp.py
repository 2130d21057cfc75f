"""A small DevTools-protocol client for headless Chromium: start it, talk to one page."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.parse
import urllib.request

import websocket


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('no chromium found; run tools/web/toolchain.sh')


class Browser:
    """Headless Chromium with a fresh profile, its DevTools endpoint on 127.0.0.1 only."""

    def __init__(self, width=1280, height=800, port=0, gpu=False):
        self.profile = tempfile.mkdtemp(prefix='cc-chromium-')
        args = [find_chromium(), '--headless', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-default-browser-check', '--mute-audio', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader', f'--window-size={width},{height}',
                # Fullscreen takes the screen's size: the same as the window's, as on a tablet.
                f'--screen-info={{{width}x{height}}}',
                '--remote-debugging-address=127.0.0.1', f'--remote-debugging-port={port}',
                f'--user-data-dir={self.profile}', 'about:blank']
        if not gpu:
            args.insert(2, '--disable-gpu')
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')  # Chromium refuses to run as root with its sandbox
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.port = self._read_port()

    def _read_port(self):
        deadline = time.time() + 30
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        while time.time() < deadline:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            if self.proc.poll() is not None:
                raise RuntimeError('chromium exited: ' + self.proc.stderr.read()[-2000:])
            time.sleep(0.1)
        raise RuntimeError('chromium did not open its DevTools port')

    def page(self):
        with urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json/list', timeout=10) as r:
            targets = json.load(r)
        target = next(t for t in targets if t['type'] == 'page')
        return Page(target['webSocketDebuggerUrl'])

    def new_target(self, url='about:blank'):
        # Quoted whole: the address is this request's query, and an `&` of its own would end it there.
        req = urllib.request.Request(f'http://127.0.0.1:{self.port}/json/new?{urllib.parse.quote(url, safe="")}',
                                     method='PUT')
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.load(r)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One page's DevTools session: commands answered in order, events kept for the caller."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def send(self, method, timeout=60, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            msg = json.loads(self.ws.recv())
            if msg.get('id') == my_id:
                if 'error' in msg:
                    raise RuntimeError(f'{method}: {msg["error"]}')
                return msg.get('result', {})
            if 'method' in msg:
                self.events.append(msg)
        raise TimeoutError(method)

    def pump(self, seconds):
        """Collects events for a while."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.ws.settimeout(max(0.05, deadline - time.time()))
            try:
                msg = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                break
            if 'method' in msg:
                self.events.append(msg)

    def eval(self, expression, await_promise=False, timeout=60):
        r = self.send('Runtime.evaluate', timeout=timeout, expression=expression, returnByValue=True,
                      awaitPromise=await_promise)
        if 'exceptionDetails' in r:
            raise RuntimeError(f'{expression}: {r["exceptionDetails"]}')
        return r['result'].get('value')

    def wait_for(self, expression, timeout=30, poll=0.1):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(poll)
        raise TimeoutError(f'waiting for {expression}')

    def screenshot(self, path):
        data = self.send('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels, all fingers down."""
        self.send('Input.dispatchTouchEvent', type=kind,
                  touchPoints=[{'x': x, 'y': y, 'id': i, 'radiusX': 4, 'radiusY': 4, 'force': 1}
                               for x, y, i in points])

    def close(self):
        self.ws.close()
