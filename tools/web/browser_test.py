#!/usr/bin/python3
"""Plays the browser build in headless Chromium with real touch events, four fingers at once.

    browser_test.py SITE [--shots DIR] [--figures FILE]

Serves SITE on 127.0.0.1 only, then: the title; four tokens dragged onto J1-J4 at the same moment;
push mode started; four sticks held and moved at once, so that all four avatars move; the page
hidden (the match pauses); a setting changed in the pause menu surviving a reload and a closed tab;
a reload with the server gone (the offline copy); the canvas at the device's pixel ratio; a page's
run recorded (--record) and replayed headless in the page to the same state; no console error. It judges the game's own state summary, written into the page's file system, and saves
screenshots. With --figures it also measures the frame rate and frame work of each mode with four
computer players, the first frame's time and the download size, and writes them as JSON.
"""
import argparse
import base64
import functools
import gzip
import json
import os
import sys
import http.server
import subprocess
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
from serve import Handler  # noqa: E402

W, H = 1280, 800
STATE = '/state.json'
# Where things are on a 1280x800 page (CSS pixels, from the top left).
TITLE_TAP = (640, 400)
TOKENS = [(373, 333), (506, 333), (640, 333), (773, 333)]  # skins 1 to 4
CIRCLES = [(210, 620), (1068, 620), (1068, 178), (210, 178)]  # J1 to J4
START = (729, 689)
PUSH_CARD = (290, 380)
PLAY = (729, 700)
STICKS = [(188, 610), (1090, 610), (1090, 188), (188, 188)]  # J1 to J4
PAUSE_MUSIC = (328, 398)  # the pause menu's music switch
QUIT_YES = (751, 444)  # the title's quit confirmation


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print('  ok:', what, flush=True)


class Server:
    """The site on 127.0.0.1, on a free port, in this process; stoppable to play offline."""

    def __init__(self, folder):
        handler = functools.partial(Handler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.verbose = False
        self.url = f'http://127.0.0.1:{self.httpd.server_address[1]}/'
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class Game:
    """One page of the game, through DevTools."""

    def __init__(self, page):
        self.page = page
        self.errors = []
        page.send('Runtime.enable')
        page.send('Page.enable')
        page.send('Log.enable')
        page.send('Emulation.setDeviceMetricsOverride', width=W, height=H, deviceScaleFactor=1, mobile=False,
                  screenWidth=W, screenHeight=H)
        page.send('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=10)

    def open(self, url):
        self.page.send('Page.navigate', url=url)
        self.wait_first_frame()

    def reload(self):
        self.page.send('Page.reload', ignoreCache=False)
        self.wait_first_frame()

    def wait_first_frame(self, timeout=30):
        # The previous document's mark must not count: wait for the new one's.
        time.sleep(0.2)
        self.page.wait_for('typeof Module !== "undefined" && Module.ccFirstFrameMs > 0', timeout=timeout)
        return self.page.eval('Module.ccFirstFrameMs')

    def state(self):
        """The game's state summary, as it writes it into the page's file system."""
        self.page.eval('Module.ccall("cc_state", "string", [], []), 0')
        try:
            text = self.page.eval(f'FS.readFile("{STATE}", {{encoding: "utf8"}})')
        except RuntimeError:
            raise Failure(f'no state file at {STATE}; the page said: ' + ' | '.join(self.collect_errors()))
        return json.loads(text)

    def wait_state(self, test, what, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            s = self.state()
            if test(s):
                return s
            time.sleep(0.1)
        raise Failure(f'timed out waiting for {what}; last state: {json.dumps(s)[:1500]}')

    def touch(self, kind, points):
        self.page.touch(kind, [(x, y, i) for i, (x, y) in enumerate(points)])
        if os.environ.get('CC_DEBUG_TOUCH'):
            # Names the touch after which the page complained, when hunting a console error.
            n = len(self.errors)
            self.collect_errors()
            if len(self.errors) > n:
                print('   after', kind, points, self.errors[n:][:1])

    def tap(self, p):
        self.touch('touchStart', [p])
        self.frames(2)
        self.touch('touchEnd', [])
        self.frames(2)

    def frames(self, n):
        """Waits for n animation frames."""
        self.page.eval(f'new Promise(r => {{ let k = {n}; const f = () => --k > 0 ? requestAnimationFrame(f) : r(0);'
                       ' requestAnimationFrame(f); })', await_promise=True)

    def shot(self, folder, name):
        if folder:
            self.page.screenshot(os.path.join(folder, name))

    def collect_errors(self):
        self.page.pump(0.2)
        for e in self.page.events:
            m, p = e['method'], e['params']
            if m == 'Runtime.exceptionThrown':
                d = p['exceptionDetails']
                self.errors.append(d.get('exception', {}).get('description') or d.get('text'))
            elif m == 'Runtime.consoleAPICalled' and p['type'] == 'error':
                self.errors.append(' '.join(str(a.get('value', a.get('description'))) for a in p['args']))
            elif m == 'Log.entryAdded' and p['entry']['level'] == 'error':
                self.errors.append(p['entry']['text'] + ' ' + p['entry'].get('url', ''))
        self.page.events.clear()
        return self.errors


def drag_all(game, starts, ends, steps=12):
    """Fingers down on every start at once, moved together, lifted together."""
    game.touch('touchStart', starts)
    game.frames(2)
    for k in range(1, steps + 1):
        t = k / steps
        game.touch('touchMove', [(sx + (ex - sx) * t, sy + (ey - sy) * t) for (sx, sy), (ex, ey) in zip(starts, ends)])
        game.frames(1)
    game.frames(2)
    game.touch('touchEnd', [])
    game.frames(3)


def journey(browser, server, shots):
    page = browser.page()
    game = Game(page)
    url = server.url + f'?arg=--state&arg={STATE}'

    print('title', flush=True)
    game.open(url)
    s = game.state()
    check(s['scene'] == 'Menu' and s['frontend']['screen'] == 1, 'the title screen is up')
    canvas = page.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
    check(canvas == [W, H], f'the canvas fills the page ({canvas})')
    # The page opens the settings database before the file system exists; at another version the
    # file system's own open would fail and the settings would not be read.
    check(page.eval('IDBFS.DB_VERSION === settingsDbVersion'), "the page's settings database is the file system's")
    game.frames(30)
    game.shot(shots, 'web-title.png')

    print('selection: four tokens onto four circles at once', flush=True)
    check(page.eval('Module.SDL2.audioContext.state') != 'running', 'no sound before the first touch')
    game.tap(TITLE_TAP)
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
    page.wait_for('Module.SDL2.audioContext.state === "running"', timeout=5)
    check(True, 'the first touch started the sound')
    page.wait_for('document.fullscreenElement !== null', timeout=5)
    check(True, 'and asked for fullscreen')
    game.frames(90)  # the camera glides down to the board
    drag_all(game, TOKENS, CIRCLES)
    s = game.wait_state(lambda s: s['frontend']['board'] == [1, 2, 3, 4], 'skins 1-4 on J1-J4')
    check(True, 'four fingers placed four tokens at the same moment')
    game.frames(10)
    game.shot(shots, 'web-selection.png')

    print('push mode', flush=True)
    game.tap(START)
    game.wait_state(lambda s: s['frontend']['screen'] == 3, 'the mode screen')
    game.frames(20)
    game.tap(PUSH_CARD)
    game.frames(10)
    game.tap(PLAY)
    s = game.wait_state(lambda s: s['scene'] == 'Rumble', 'the push match')
    check(all(slot['present'] for slot in s['match']['slots']), 'four players in the match')
    # Play starts after the round's banner and countdown.
    game.wait_state(lambda s: not (s['match']['countdown'] or {}).get('running'), 'the countdown to end')
    game.frames(10)

    print('four sticks held and moved at once', flush=True)
    before = [slot['position'] for slot in game.state()['match']['slots']]
    pushes = [(1, -1), (-1, -1), (-1, 1), (1, 1)]  # each stick pushed towards the middle
    moved = [0.0] * 4
    game.touch('touchStart', STICKS)
    game.frames(2)
    for k in range(1, 11):
        game.touch('touchMove', [(x + dx * 6 * k, y + dy * 6 * k) for (x, y), (dx, dy) in zip(STICKS, pushes)])
        game.frames(2)
        # The farthest each got from where it stood: pushed hard, an avatar may leave the arena and
        # the next round puts it back.
        for i, slot in enumerate(game.state()['match']['slots']):
            p = slot['position']
            moved[i] = max(moved[i], ((p[0] - before[i][0]) ** 2 + (p[1] - before[i][1]) ** 2) ** 0.5)
        if k == 5:
            game.shot(shots, 'web-match.png')
    game.touch('touchEnd', [])
    check(all(m > 0.2 for m in moved), 'all four avatars moved: ' + ', '.join(f'{m:.2f}' for m in moved))

    print('page hidden: the match pauses', flush=True)
    check(not game.state()['match']['pause']['paused'], 'not paused before')
    other = page.send('Target.createTarget', url='about:blank')
    time.sleep(0.5)
    check(page.eval('document.visibilityState') == 'hidden', 'the game page is hidden')
    page.send('Target.closeTarget', targetId=other['targetId'])
    page.wait_for('document.visibilityState === "visible"')
    game.frames(10)
    s = game.state()
    check(s['match']['pause']['paused'] and s['match']['pause']['menuShown'], 'the pause menu opened')
    game.frames(60)
    check(game.state()['match']['pause']['paused'], 'and stays open until a press')
    game.shot(shots, 'web-paused.png')

    print('a setting kept through a reload and a closed tab', flush=True)
    music = s['prefs'].get('Music', {}).get('value')
    game.tap(PAUSE_MUSIC)
    s = game.wait_state(lambda s: s['prefs'].get('Music', {}).get('value') != music, 'the music switch')
    wanted = s['prefs']['Music']['value']
    game.frames(60)  # written at the next save, then copied to the browser's storage
    page.wait_for('!saving')
    game.reload()
    s = game.state()
    check(s['prefs'].get('Music', {}).get('value') == wanted, f'music {wanted} after a reload')
    check(s['prefs'].get('numskinp4', {}).get('value') == 4.0, 'the chosen skins after a reload')
    errors = game.collect_errors()
    page.close()

    tab = browser.new_target(url)
    page = cdp.Page(tab['webSocketDebuggerUrl'])
    game2 = Game(page)
    game2.open(url)
    s = game2.state()
    check(s['prefs'].get('Music', {}).get('value') == wanted, 'and in a new tab after the old one closed')

    print('offline', flush=True)
    page.wait_for('navigator.serviceWorker.controller !== null', timeout=20)
    server.stop()
    game2.reload()
    s = game2.state()
    check(s['scene'] == 'Menu', 'the game starts again with no server')
    game2.frames(30)
    game2.shot(shots, 'web-offline.png')

    print('quitting from the title', flush=True)
    for kind in ('keyDown', 'keyUp'):
        page.send('Input.dispatchKeyEvent', type=kind, key='Escape', code='Escape', windowsVirtualKeyCode=27)
        game2.frames(3)
    game2.frames(10)
    game2.tap(QUIT_YES)
    game2.frames(10)
    before = game2.state()['frame']
    game2.frames(20)
    s = game2.state()
    check(s['scene'] == 'Menu' and s['frontend']['screen'] == 1 and s['frame'] > before,
          'a page cannot close: quitting goes back to a running title screen')
    errors += game2.collect_errors()
    # The server's absence shows as failed requests only for what the offline copy does not hold.
    errors = [e for e in errors if 'ERR_CONNECTION_REFUSED' not in e]
    page.close()
    return errors


def pixel_ratio(browser, server):
    print('a high-density screen', flush=True)
    tab = browser.new_target('about:blank')
    page = cdp.Page(tab['webSocketDebuggerUrl'])
    game = Game(page)
    page.send('Emulation.setDeviceMetricsOverride', width=800, height=500, deviceScaleFactor=2, mobile=True)
    game.open(server.url)
    game.frames(5)
    size = page.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
    check(size == [1600, 1000], f'the canvas draws at the device pixel ratio ({size})')
    errors = game.collect_errors()
    page.close()
    return errors


MODES = [('Rumble', '1.0'), ('ModeTron', '2.0'), ('Bomb', '3.0')]


STEP_FRAMES = 12000


def replay(browser, server):
    """Two fingers through the title and the selection screen, recorded; the page's recording so far
    replayed headless in the page ends in the state the page had, byte for byte."""
    print('replay: the page recorded, then played again headless', flush=True)
    page = browser.page()
    game = Game(page)
    game.open(server.url + f'?arg=--record&arg=/unwritten.replay&arg=--state&arg={STATE}')
    game.tap(TITLE_TAP)
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
    game.frames(90)
    drag_all(game, TOKENS[:2], CIRCLES[:2])
    game.frames(20)
    # The recording and the state in one call, between two frames; the file kept where the next page
    # load finds it before the game starts (the settings folder).
    recorded = page.eval('(() => { const r = Module.ccall("cc_replay", "string", [], []);'
                         ' Module.ccall("cc_state", "string", [], []);'
                         ' FS.writeFile("/libsdl/check.replay", r); return r; })()')
    played = page.eval(f'FS.readFile("{STATE}", {{encoding: "utf8"}})')
    check(recorded.startswith('cornerclash-replay 1\n') and ' d ' in recorded and recorded.endswith('end\n'),
          f'the page gives its recording so far ({len(recorded)} bytes)')
    page.eval('new Promise(r => FS.syncfs(false, () => r(0)))', await_promise=True)
    args = ['--headless', '--replay', '/libsdl/check.replay', '--state', '/replayed.json']
    page.send('Page.navigate', url=server.url + '?' + '&'.join('arg=' + a for a in args))
    time.sleep(0.3)
    page.wait_for('typeof Module !== "undefined" && Module.ccMainEndMs > 0', timeout=120)
    try:
        again = page.eval('FS.readFile("/replayed.json", {encoding: "utf8"})')
    except RuntimeError:
        raise Failure('the replay wrote no state; the page said: ' + ' | '.join(game.collect_errors()))
    check(again == played, 'replayed headless in the page: the same state, byte for byte')
    return game.collect_errors()


def match_args(scene, mode):
    args = ['--scene', scene, '--bots', '1234', '--set', f'PlayerScriptMode={mode}']
    for slot in range(1, 5):
        args += ['--set', f'numskinp{slot}={slot}.0']
    return args


def step_ms_browser(game, server, scene, mode):
    """The game's own work per frame (scripts, physics, bots; no drawing), headless in the page."""
    took = []
    for frames in (1, 1 + STEP_FRAMES):
        args = ['--headless', '--frames', str(frames)] + match_args(scene, mode)
        best = None
        for _ in range(3):  # the quickest of three, as natively
            game.page.send('Page.navigate', url=server.url + '?' + '&'.join('arg=' + a for a in args))
            time.sleep(0.3)
            game.page.wait_for('typeof Module !== "undefined" && Module.ccMainEndMs > 0', timeout=120)
            ms = game.page.eval('Module.ccMainEndMs - Module.ccMainStartMs')
            best = ms if best is None else min(best, ms)
        took.append(best)
    return (took[1] - took[0]) / STEP_FRAMES


def step_ms_native(binary, scene, mode):
    took = []
    with tempfile.TemporaryDirectory() as prefs:
        for frames in (1, 1 + STEP_FRAMES):
            best = None
            for _ in range(3):  # the quickest of three: the machine is shared
                args = [binary, '--headless', '--prefs-dir', prefs, '--frames', str(frames)] + match_args(scene, mode)
                start = time.perf_counter()
                subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
                ms = (time.perf_counter() - start) * 1000
                best = ms if best is None else min(best, ms)
            took.append(best)
    return (took[1] - took[0]) / STEP_FRAMES


# Where a frame's time goes, from a DevTools trace: the page's animation-frame callbacks (the game's
# step and its drawing calls), the GPU process running the page's WebGL (the drawing rasterised), the
# page waiting to read the canvas back (software compositing only) and the compositor drawing the page.
TRACE_PARTS = {'FunctionCall': ('CrRendererMain', 'gameMs'), 'WebGL': ('CrGpuMain', 'webglMs'),
               'GLES2::ReadPixels': ('CrRendererMain', 'readBackMs'),
               'Display::DrawAndSwap': ('VizCompositorThread', 'compositeMs')}


def frame_split(game, frames=120):
    page = game.page
    page.send('Tracing.start', transferMode='ReportEvents',
              traceConfig={'includedCategories': ['devtools.timeline', 'gpu', 'viz', 'toplevel']})
    game.frames(frames)
    page.send('Tracing.end')
    events, done, deadline = [], False, time.time() + 60
    while not done and time.time() < deadline:
        page.pump(0.5)
        for e in page.events:
            if e['method'] == 'Tracing.dataCollected':
                events += e['params']['value']
            done = done or e['method'] == 'Tracing.tracingComplete'
        page.events = [e for e in page.events if not e['method'].startswith('Tracing.')]
    threads = {(e['pid'], e['tid']): e['args']['name'] for e in events
               if e.get('ph') == 'M' and e.get('name') == 'thread_name'}
    totals = {key: 0.0 for _, key in TRACE_PARTS.values()}
    for e in events:
        part = TRACE_PARTS.get(e.get('name'))
        if part and e.get('ph') == 'X' and threads.get((e['pid'], e['tid'])) == part[0]:
            totals[part[1]] += e.get('dur', 0) / 1000
    return {key: round(ms / frames, 2) for key, ms in totals.items()}


# The browser's own ceiling: a bare page of the same size that fills its WebGL canvas twice a frame
# with a picture, as the water and the arena do, its frames counted as the game's are.
FLOOR_PAGE = '''<!doctype html><body style="margin:0;overflow:hidden">
<canvas style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.querySelector('canvas');
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const gl = c.getContext('webgl', {alpha: false, antialias: false});
const shader = (type, src) => { const s = gl.createShader(type); gl.shaderSource(s, src); gl.compileShader(s); return s; };
const prog = gl.createProgram();
gl.attachShader(prog, shader(gl.VERTEX_SHADER,
  'attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }'));
gl.attachShader(prog, shader(gl.FRAGMENT_SHADER,
  'precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }'));
gl.linkProgram(prog); gl.useProgram(prog);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
const px = new Uint8Array(512 * 512 * 4).map((_, i) => (i * 7) & 255);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 512, 512, 0, gl.RGBA, gl.UNSIGNED_BYTE, px);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
const frame = () => {
  gl.disable(gl.BLEND); gl.drawArrays(gl.TRIANGLES, 0, 6);
  gl.enable(gl.BLEND); gl.drawArrays(gl.TRIANGLES, 0, 6);
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script>'''


def floor_fps(game, frames=300):
    game.page.send('Page.navigate', url='data:text/html;base64,' + base64.b64encode(FLOOR_PAGE.encode()).decode())
    time.sleep(0.5)
    game.frames(60)
    start = game.page.eval('performance.now()')
    game.frames(frames)
    return round(frames / ((game.page.eval('performance.now()') - start) / 1000), 1)


def figures(browser, server, site, native=None):
    """Speed and size as a player meets them: first frame, frame rate and frame work per mode."""
    print('figures', flush=True)
    out = {'viewport': [W, H]}
    total = gz = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        total += len(data)
        gz += len(gzip.compress(data, 9))
    out['downloadBytes'], out['downloadGzipBytes'] = total, gz
    page = browser.page()
    game = Game(page)
    firsts, marks = [], []
    for k in range(3):
        # A fresh address each time: the first is a first visit, the rest come from the offline copy.
        game.open(server.url + f'?arg=--seed&arg={k + 1}')
        firsts.append([round(page.eval('Module.ccMainStartMs'), 1), round(page.eval('Module.ccFirstFrameMs'), 1)])
        # The game's own marks on the way (MarkStartUp): where the time inside main goes.
        marks.append(json.loads(page.eval(
            'JSON.stringify(Object.fromEntries(performance.getEntriesByType("mark")'
            '.filter(m => m.name.startsWith("cc-")).map(m => [m.name, Math.round(m.startTime * 10) / 10])))')))
    # From the page's start: when the game's code began (downloaded and compiled), and its first frame.
    out['startMs'] = {'firstVisit': firsts[0], 'later': firsts[1:]}
    out['startMarks'] = {'firstVisit': marks[0], 'later': marks[1:]}
    out['modes'] = {}
    for scene, mode in MODES:
        floor_before = floor_fps(game)
        args = match_args(scene, mode)
        game.open(server.url + '?' + '&'.join('arg=' + a for a in args))
        game.frames(300)  # past the banner and the countdown: the bots play
        page.eval('Module.ccall("cc_frame_work", "string", [], []), 0')
        start = page.eval('performance.now()')
        game.frames(300)
        seconds = (page.eval('performance.now()') - start) / 1000
        work = json.loads(page.eval('Module.ccall("cc_frame_work", "string", [], [])'))
        out['modes'][scene] = {'framesPerSecond': round(work['frames'] / seconds, 1),
                               'workMeanMs': round(work['meanMs'], 2), 'workMaxMs': round(work['maxMs'], 2)}
        # Just before and after, for the load of the moment.
        out['modes'][scene]['floorFramesPerSecond'] = [floor_before, floor_fps(game)]
        out['modes'][scene]['perFrame'] = frame_split(game)
        step = step_ms_browser(game, server, scene, mode)
        out['modes'][scene]['stepMs'] = round(step, 3)
        if native:
            ref = step_ms_native(native, scene, mode)
            out['modes'][scene]['nativeStepMs'] = round(ref, 3)
            out['modes'][scene]['stepRatio'] = round(step / ref, 2) if ref > 0 else None
        print(' ', scene, out['modes'][scene], flush=True)
    print('  main started, first frame', out['startMs'], 'download', total, 'gzip', gz, flush=True)
    print('  start-up marks, first visit', out['startMarks']['firstVisit'], flush=True)
    errors = game.collect_errors()
    page.close()
    return out, errors


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site')
    parser.add_argument('--shots', help='folder for the screenshots')
    parser.add_argument('--figures', help='write measured figures to this JSON file')
    parser.add_argument('--native', help='with --figures: the desktop build, to compare the frame work with')
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    server = Server(args.site)
    browser = cdp.Browser(W, H)
    try:
        # A web server seldom runs as the user who built the site.
        unreadable = sorted(name for name in os.listdir(args.site)
                            if os.stat(os.path.join(args.site, name)).st_mode & 0o444 != 0o444)
        check(not unreadable, 'every file of the site can be read by anyone' +
              ('' if not unreadable else ': not ' + ', '.join(unreadable)))
        errors = journey(browser, server, args.shots)
        errors += pixel_ratio(browser, server)
        errors += replay(browser, server)
        if args.figures:
            # A browser of its own, so that the first visit is one.
            fresh, server2 = cdp.Browser(W, H), Server(args.site)
            try:
                found, more = figures(fresh, server2, args.site, args.native)
            finally:
                fresh.close()
                server2.stop()
            errors += more
            with open(args.figures, 'w') as f:
                json.dump(found, f, indent=2)
        check(not errors, 'no console error' + ('' if not errors else ': ' + ' | '.join(errors)[:2000]))
    except Failure as e:
        print('FAILED:', e, flush=True)
        return 1
    finally:
        browser.close()
        server.stop()
    print('browser test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
