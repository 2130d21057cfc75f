"""A small WebDriver BiDi client for headless Firefox: start it, talk to its tabs."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

# Real touch events (the page listens for touches, not only pointers), and nothing of the browser's
# own reaching past this machine: no updates, reports or first-run pages. The remote agent already
# applies its own recommended set; these are the ones a game page needs on top.
PREFS = {
    'dom.w3c_touch_events.enabled': 1,
    'dom.serviceWorkers.enabled': True,
    'app.update.disabledForTesting': True,
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': False,
    'datareporting.healthreport.uploadEnabled': False,
    'toolkit.telemetry.enabled': False,
    'browser.safebrowsing.malware.enabled': False,
    'browser.safebrowsing.phishing.enabled': False,
    'browser.safebrowsing.downloads.enabled': False,
    'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False,
    'extensions.update.enabled': False,
    'extensions.getAddons.cache.enabled': False,
    'browser.newtabpage.enabled': False,
    'browser.topsites.contile.enabled': False,
    'geo.provider.network.url': '',
}


def find_firefox():
    for name in ('firefox-esr', 'firefox'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('no firefox found; run tools/web/toolchain.sh')


class Browser:
    """Headless Firefox with a fresh profile, its BiDi endpoint on 127.0.0.1 only."""

    def __init__(self, display=None):
        self.profile = tempfile.mkdtemp(prefix='cc-firefox-')
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            for key, value in PREFS.items():
                f.write(f'user_pref({json.dumps(key)}, {json.dumps(value)});\n')
        # Headless Firefox draws WebGL only through an X display (GLX); without one it has none.
        env = display.env() if display else dict(os.environ)
        self.proc = subprocess.Popen([find_firefox(), '--headless', '--no-remote', '--profile', self.profile,
                                      '--remote-debugging-port', '0', '--remote-allow-hosts', '127.0.0.1',
                                      'about:blank'],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.ws = None
        self.next_id = 0
        self.events = []
        try:
            port = self._read_port()
            # Firefox refuses a connection that carries an Origin header from elsewhere.
            self.ws = websocket.create_connection(f'ws://127.0.0.1:{port}/session', timeout=60,
                                                  suppress_origin=True)
            self.send('session.new', capabilities={'alwaysMatch': {'acceptInsecureCerts': False}})
            self.send('session.subscribe', events=['log.entryAdded'])
        except BaseException:
            self.close()  # no browser left behind when the session fails
            raise

    def _read_port(self):
        deadline = time.time() + 60
        port_file = os.path.join(self.profile, 'WebDriverBiDiServer.json')
        while time.time() < deadline:
            try:
                with open(port_file) as f:
                    return json.load(f)['ws_port']
            except (OSError, ValueError, KeyError):
                pass
            if self.proc.poll() is not None:
                raise RuntimeError(f'firefox exited with {self.proc.returncode}')
            time.sleep(0.1)
        raise RuntimeError('firefox did not open its BiDi port')

    def send(self, method, timeout=60, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({'id': my_id, 'method': method, 'params': params}))
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.ws.settimeout(max(0.1, deadline - time.time()))
            msg = json.loads(self.ws.recv())
            if msg.get('id') == my_id:
                if msg.get('type') == 'error':
                    raise RuntimeError(f'{method}: {msg.get("error")}: {msg.get("message")}')
                return msg.get('result', {})
            if msg.get('type') == 'event':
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
            if msg.get('type') == 'event':
                self.events.append(msg)

    def contexts(self):
        return [c['context'] for c in self.send('browsingContext.getTree', maxDepth=0)['contexts']]

    def close(self):
        try:
            if self.ws:
                self.send('session.end', timeout=10)
                self.ws.close()
        except Exception:  # noqa: BLE001 - the browser may be gone already
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab (a top-level browsing context) of the session."""

    def __init__(self, browser, context):
        self.browser = browser
        self.context = context

    def navigate(self, url):
        self.browser.send('browsingContext.navigate', context=self.context, url=url, wait='none')

    def reload(self):
        self.browser.send('browsingContext.reload', context=self.context, wait='none')

    def set_viewport(self, width, height, ratio=1):
        self.browser.send('browsingContext.setViewport', context=self.context,
                          viewport={'width': width, 'height': height}, devicePixelRatio=ratio)

    def eval(self, expression, await_promise=False, timeout=60):
        # Through JSON, so that every answer is plain data.
        body = f'(async () => JSON.stringify(await ({expression})))()' if await_promise \
            else f'JSON.stringify({expression})'
        r = self.browser.send('script.evaluate', timeout=timeout, expression=body,
                              target={'context': self.context}, awaitPromise=await_promise, resultOwnership='none')
        if r.get('type') == 'exception':
            d = r['exceptionDetails']
            raise RuntimeError(f'{expression}: {d.get("text")}')
        value = r['result'].get('value')
        return None if value is None else json.loads(value)

    def screenshot(self, path):
        data = self.browser.send('browsingContext.captureScreenshot', context=self.context)['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def actions(self, sources):
        self.browser.send('input.performActions', context=self.context, actions=sources)

    def release(self):
        self.browser.send('input.releaseActions', context=self.context)

    def activate(self):
        self.browser.send('browsingContext.activate', context=self.context)

    def close(self):
        self.browser.send('browsingContext.close', context=self.context)
