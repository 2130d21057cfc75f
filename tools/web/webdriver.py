"""A small W3C WebDriver client for WebKitGTK: WebKitWebDriver steering MiniBrowser on an X display."""
import base64
import glob
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request


def find_minibrowser():
    found = sorted(glob.glob('/usr/lib/*/webkit2gtk-4.*/MiniBrowser'))
    if not shutil.which('WebKitWebDriver') or not found:
        raise RuntimeError('no WebKitWebDriver or MiniBrowser found; run tools/web/toolchain.sh')
    return found[-1]


def free_port():
    # The driver takes no port 0; the one the system hands out here is free a moment later too.
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Browser:
    """One MiniBrowser session in a home of its own (so its storage starts empty)."""

    def __init__(self, display, width=1280, height=800):
        self.home = tempfile.mkdtemp(prefix='cc-webkit-')
        self.port = free_port()
        env = dict(display.env(), HOME=self.home, XDG_CACHE_HOME=os.path.join(self.home, 'cache'),
                   XDG_DATA_HOME=os.path.join(self.home, 'data'), XDG_CONFIG_HOME=os.path.join(self.home, 'config'))
        self.proc = subprocess.Popen(['WebKitWebDriver', f'--port={self.port}', '--host=127.0.0.1'],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                                     errors='replace')
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        self.base = f'http://127.0.0.1:{self.port}'
        self.session = None
        try:
            self._start(width, height)
        except BaseException:
            self.close()  # no driver or browser left behind when the session fails
            raise

    def _start(self, width, height):
        deadline = time.time() + 30
        while True:
            try:
                self._call('GET', '/status')
                break
            except (urllib.error.URLError, ConnectionError):
                if time.time() > deadline or self.proc.poll() is not None:
                    raise RuntimeError('WebKitWebDriver did not start: ' + ''.join(self.lines)[-2000:])
                time.sleep(0.2)
        caps = {'browserName': 'MiniBrowser',
                'webkitgtk:browserOptions': {'binary': find_minibrowser(), 'args': ['--automation']}}
        r = self._call('POST', '/session', {'capabilities': {'alwaysMatch': caps}})
        self.session = r['sessionId']
        self.call('POST', '/window/rect', {'width': width, 'height': height})

    def _read(self):
        # Kept for the message when the driver fails to start; read so that its pipe never fills.
        for line in self.proc.stdout:
            with self.lock:
                self.lines = (self.lines + [line])[-50:]

    def _call(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return json.load(r)['value']
        except urllib.error.HTTPError as e:
            detail = json.load(e).get('value', {})
            raise RuntimeError(f'{method} {path}: {detail.get("error")}: {detail.get("message")}') from None

    def call(self, method, path, body=None, timeout=120):
        return self._call(method, f'/session/{self.session}{path}', body, timeout)

    def eval(self, expression, await_promise=False, timeout=120):
        if await_promise:
            script = ('const done = arguments[arguments.length - 1];'
                      f'Promise.resolve({expression}).then(v => done(JSON.stringify(v)),'
                      ' e => done(JSON.stringify({"cc-error": String(e)})));')
            value = self.call('POST', '/execute/async', {'script': script, 'args': []}, timeout)
        else:
            value = self.call('POST', '/execute/sync', {'script': f'return JSON.stringify({expression});', 'args': []},
                              timeout)
        value = None if value is None else json.loads(value)
        if isinstance(value, dict) and 'cc-error' in value:
            raise RuntimeError(f'{expression}: {value["cc-error"]}')
        return value

    def screenshot(self, path):
        with open(path, 'wb') as f:
            f.write(base64.b64decode(self.call('GET', '/screenshot')))

    def close(self):
        try:
            if self.session:
                self._call('DELETE', f'/session/{self.session}', timeout=20)
        except Exception:  # noqa: BLE001 - the browser may be gone already
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)
