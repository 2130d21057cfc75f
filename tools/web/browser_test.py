#!/usr/bin/python3
"""Plays the browser build in headless Chromium with real touch events, four fingers at once.

    browser_test.py SITE [--shots DIR] [--figures FILE]

Serves SITE on 127.0.0.1 only, then: the title; four tokens dragged onto J1-J4 at the same moment;
push mode started; four sticks held and moved at once, so that all four avatars move; the page
hidden (the match pauses); a setting changed in the pause menu surviving a reload and a closed tab;
a reload with the server gone (the offline copy); the canvas at the device's pixel ratio; a page
taller than wide, the game turned on it, at both of its angles; no console error. It judges the
game's own state summary, written into the page's file system, and saves screenshots. With --figures
it also measures the frame rate and frame work of each mode with four computer players inside play,
the first frame's time and the download size, the first frame of a first visit beside a bare WebGL
page's (with and without Chromium's GPU process, with and without a 4x CPU throttle), and writes them
as JSON.
"""
import argparse
import base64
import functools
import gzip
import json
import os
import shutil
import statistics
import sys
import http.server
import struct
import subprocess
import tempfile
import threading
import time
import zlib
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
from serve import Handler, warm  # noqa: E402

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
PAUSE_RESUME, PAUSE_LEAVE = (640, 400), (951, 400)
QUIT_YES = (751, 444)  # the title's quit confirmation
SHOTS = None  # the screenshots' folder, when asked for
GEAR = (1202, 78)  # the title's options button
OPTIONS_MUSIC, OPTIONS_SOUND = (507, 433), (684, 433)  # the options panel's switches


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)
    print('  ok:', what, flush=True)


class Server:
    """The site on 127.0.0.1, on a free port, in this process; stoppable to play offline."""

    def __init__(self, folder):
        warm(folder)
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


PW, PH = 800, 1280  # a tablet held upright, or lying flat with the page upright


def upright(p, angle):
    """Where a point of the 1280x800 page lies on the 800x1280 one, the game drawn a quarter turn
    round: clockwise at the page's angle 0, its top along the right edge; the other way at 180."""
    x, y = p
    return (H - y, x) if angle == 0 else (y, W - x)


def png_rgb(data):
    """Width, height and RGB bytes, rows from the top, of an 8-bit RGB or RGBA PNG (the game's own)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise Failure('a screenshot is not a PNG file')
    at, idat = 8, b''
    while at < len(data):
        n, kind = struct.unpack('>I', data[at:at + 4])[0], data[at + 4:at + 8]
        body = data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failure(f'a screenshot of depth {depth}, colour type {colour}')
        elif kind == b'IDAT':
            idat += body
    raw, bpp = zlib.decompress(idat), 3 if colour == 2 else 4
    stride, prev, rows = w * bpp, bytearray(w * bpp), []
    for y in range(h):
        filt, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if filt == 1:
                line[x] = (line[x] + a) & 255
            elif filt == 2:
                line[x] = (line[x] + b) & 255
            elif filt == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
        prev = line
    return w, h, rows


def turned_mismatches(port, land):
    """The pixels of the landscape picture not found where the upright one, turned clockwise, has
    them: how many differ at all, and how many by more than one level in a channel."""
    (pw, ph, prows), (lw, lh, lrows) = port, land
    if (pw, ph) != (lh, lw):
        raise Failure(f'the upright screenshot is {pw}x{ph}, the landscape one {lw}x{lh}')
    differ = far = 0
    for ly in range(lh):
        row = lrows[ly]
        px = lh - 1 - ly
        for lx in range(lw):
            a, b = prows[lx][3 * px:3 * px + 3], row[3 * lx:3 * lx + 3]
            if a != b:
                differ += 1
                far += max(abs(a[k] - b[k]) for k in range(3)) > 1
    return differ, far


def portrait(site, shots):
    """A page taller than wide shows the landscape picture turned and plays the game the same: one token
    onto J1, J1's stick drives J1, also once the page has turned round to its other upright angle."""
    print('a page taller than wide', flush=True)
    # A browser of its own, with nothing kept from the journey's settings.
    browser, server = cdp.Browser(PW, PH), Server(site)
    try:
        page = browser.page()
        game = Game(page)

        def upright_page(angle):
            kind = 'portraitPrimary' if angle == 0 else 'portraitSecondary'
            page.send('Emulation.setDeviceMetricsOverride', width=PW, height=PH, deviceScaleFactor=1, mobile=True,
                      screenWidth=PW, screenHeight=PH, screenOrientation={'type': kind, 'angle': angle})

        # The picture itself: the game's own screenshot of the sheet of every picture (it stands
        # still) on a landscape page of the swapped size and on the upright one, compared pixel for
        # pixel once turned. Drawn into a picture first, a WebGL frame may round a pixel or two the
        # other way.
        pictures = {}
        for name in ('land', 'port'):
            if name == 'land':
                page.send('Emulation.setDeviceMetricsOverride', width=PH, height=PW, deviceScaleFactor=1,
                          mobile=True, screenWidth=PH, screenHeight=PW,
                          screenOrientation={'type': 'landscapePrimary', 'angle': 90})
            else:
                upright_page(0)
            game.open(server.url + f'?arg=--test-scenes&arg=--scene&arg=Gallery&arg=--screenshot&arg=60:/{name}.png')
            page.wait_for(f'FS.analyzePath("/{name}.png").exists', timeout=20)
            data = page.eval(f'(() => {{ const d = FS.readFile("/{name}.png"); let s = ""; for (let i = 0; '
                             'i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + '
                             '32768)); return btoa(s); })()')
            pictures[name] = png_rgb(base64.b64decode(data))
        differ, far = turned_mismatches(pictures['port'], pictures['land'])
        check(far == 0 and differ <= 100, 'the upright page shows the landscape picture turned: '
              f'{differ} of {PW * PH} pixels differ, {far} by more than one level')

        upright_page(0)
        game.open(server.url + f'?arg=--state&arg={STATE}')
        check(page.eval('screen.orientation.angle') == 0, 'the page stands at angle 0')
        canvas = page.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
        check(canvas == [PW, PH], f'the canvas fills the upright page ({canvas})')
        game.frames(30)
        game.shot(shots, 'web-portrait-title.png')
        game.tap(upright(TITLE_TAP, 0))
        game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
        game.frames(90)
        drag_all(game, [upright(TOKENS[0], 0)], [upright(CIRCLES[0], 0)])
        game.wait_state(lambda s: s['frontend']['board'] == [1, 0, 0, 0], 'skin 1 on J1 alone')
        check(True, "a token dropped on J1's circle, where the turned picture shows it, is J1's alone")
        game.frames(10)
        game.shot(shots, 'web-portrait-selection.png')

        args = ['--state', STATE, '--scene', 'Rumble', '--set', 'PlayerScriptMode=1.0']
        args += [a for slot in range(1, 5) for a in ('--set', f'numskinp{slot}={slot}.0')]
        game.open(server.url + '?' + '&'.join('arg=' + a for a in args))
        game.wait_state(lambda s: s['scene'] == 'Rumble' and not (s['match']['countdown'] or {}).get('running'),
                        'the countdown to end')
        for angle in (0, 180):
            if angle:
                upright_page(angle)
                page.wait_for('screen.orientation.angle === 180', timeout=5)
                game.frames(10)
            stick = upright(STICKS[0], angle)
            game.touch('touchStart', [stick])
            game.frames(2)
            for k in range(1, 6):
                game.touch('touchMove', [upright((STICKS[0][0] + 5 * k, STICKS[0][1] - 5 * k), angle)])
                game.frames(2)
            held = [slot['joystick']['held'] for slot in game.state()['match']['slots']]
            game.shot(shots, f'web-portrait-match-{angle}.png')
            game.touch('touchEnd', [])
            game.frames(4)
            check(held == [True, False, False, False], f"at angle {angle} a finger on J1's stick holds J1's alone ({held})")
        errors = game.collect_errors()
        page.close()
        return errors
    finally:
        browser.close()
        server.stop()
def title_url(server):
    """The game at its title, whatever an earlier check left stored (leaving a match opens the front
    end on its mode screen)."""
    return server.url + f'?arg=--state&arg={STATE}&arg=--set&arg=Menu=0'


def new_tab(browser):
    """A tab of its own, closed by close_tab: a tab left open keeps its page, its settings and its
    database connection."""
    tab = browser.new_target('about:blank')
    game = Game(cdp.Page(tab['webSocketDebuggerUrl']))
    game.tab = tab['id']
    return game


def new_game(browser, url):
    game = new_tab(browser)
    game.open(url)
    return game


def close_tab(browser, game):
    """The page's console errors, and the tab closed."""
    errors = game.collect_errors()
    game.page.close()
    urllib.request.urlopen(f'http://127.0.0.1:{browser.port}/json/close/{game.tab}', timeout=10).close()
    return errors


def settings_close_together(browser, server):
    """Two settings changed five frames apart: the store saves them half a second apart, within one
    second of the file system's clock, which keeps whole seconds."""
    print('two settings changed close together, both kept', flush=True)
    url = title_url(server)
    game = new_tab(browser)
    page = game.page
    page.send('Page.addScriptToEvaluateOnNewDocument', source='''
        window.ccPersistAsked = 0;
        const persist = StorageManager.prototype.persist;
        StorageManager.prototype.persist = function() { window.ccPersistAsked++; return persist.call(this); };''')
    game.open(url)
    before = game.state()['prefs']
    game.frames(30)
    check(page.eval('ccPersistAsked') == 0, 'the storage is not asked to be kept before a touch')
    game.tap(GEAR)
    game.frames(20)
    check(page.eval('ccPersistAsked') == 1, 'and is once the first finger lifts')
    # Just after a second begins, so that both saves fall in the same second.
    page.eval('new Promise(r => { const f = () => Date.now() % 1000 < 40 ? r(0) : setTimeout(f, 2); f(); })',
              await_promise=True)
    game.tap(OPTIONS_SOUND)
    game.frames(5)
    game.tap(OPTIONS_MUSIC)
    value = lambda s, key: s['prefs'].get(key, {}).get('value')
    s = game.wait_state(lambda s: all(value(s, k) != value({'prefs': before}, k) for k in ('Son', 'Music')),
                        'sound and music switched')
    wanted = {k: value(s, k) for k in ('Son', 'Music')}
    game.frames(60)
    page.wait_for('!saving && !retryTimer')
    check(page.eval('failures') == 0, 'every copy to the browser went through')
    game.reload()
    s = game.state()
    kept = {k: value(s, k) for k in wanted}
    check(kept == wanted, f'both kept after a reload ({kept}, switched to {wanted})')
    errors = close_tab(browser, game)
    return errors


def touch_cancel(browser, server):
    """A touch the browser cancels (a system gesture) is no lift: no token placed, no dash."""
    print('cancelled touches: a token goes home, a stick lets go without a dash', flush=True)
    game = new_game(browser, title_url(server))
    game.tap(TITLE_TAP)
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
    game.frames(90)
    game.touch('touchStart', [TOKENS[0]])
    game.frames(2)
    for k in range(1, 9):
        t = k / 8
        game.touch('touchMove', [(TOKENS[0][0] + (CIRCLES[0][0] - TOKENS[0][0]) * t,
                                  TOKENS[0][1] + (CIRCLES[0][1] - TOKENS[0][1]) * t)])
        game.frames(1)
    game.wait_state(lambda s: s['frontend']['board'] == [1, 0, 0, 0], 'the held token over J1')
    game.touch('touchCancel', [])
    game.frames(20)
    check(game.state()['frontend']['board'] == [0, 0, 0, 0], 'a token whose touch was cancelled is not placed')
    errors = close_tab(browser, game)

    args = ['--state', STATE, '--scene', 'Rumble', '--set', 'PlayerScriptMode=1.0', '--set', 'numskinp1=1.0',
            '--set', 'numskinp2=2.0']
    game = new_game(browser, server.url + '?' + '&'.join('arg=' + a for a in args))
    game.wait_state(lambda s: not (s['match']['countdown'] or {}).get('running'), 'the countdown to end')
    slot = lambda: game.state()['match']['slots'][0]
    for end in ('touchCancel', 'touchEnd'):
        game.wait_state(lambda s: s['match']['slots'][0]['dash']['phase'] == 'ready', 'the dash ready')
        game.touch('touchStart', [STICKS[0]])
        game.frames(2)
        game.touch('touchMove', [(STICKS[0][0] + 60, STICKS[0][1] - 60)])
        game.frames(2)
        check(slot()['joystick']['held'], 'the stick held')
        game.touch(end, [])
        game.frames(3)
        s = slot()
        if end == 'touchCancel':
            check(not s['joystick']['held'] and s['dash']['phase'] == 'ready' and not s['joystick']['dashRequest'],
                  'a cancelled touch lets the stick go without a dash')
        else:
            check(s['dash']['phase'] != 'ready', 'and a lift still dashes')
    errors += close_tab(browser, game)
    return errors


def pref(s, key):
    return s['prefs'].get(key, {}).get('value')


def switch_sound(game):
    """Flips the sound switch from the title's options panel; returns the new value."""
    before = pref(game.state(), 'Son')
    game.tap(GEAR)
    game.frames(20)
    game.tap(OPTIONS_SOUND)
    return pref(game.wait_state(lambda s: pref(s, 'Son') != before, 'the sound switch'), 'Son')


def no_storage(browser, server):
    """A browser that gives the page no IndexedDB (some private modes, embedded browsers)."""
    print('no storage: the game plays, its settings in memory, and the title says so', flush=True)
    game = new_tab(browser)
    page = game.page
    page.send('Page.addScriptToEvaluateOnNewDocument',
              source='delete window.indexedDB; Object.defineProperty(window, "indexedDB", {value: undefined});')
    game.open(title_url(server))
    check(page.eval('typeof indexedDB') == 'undefined', 'the page has no IndexedDB')
    s = game.state()
    check(s['scene'] == 'Menu' and page.eval('Module.ccSettingsKept') is False, 'the game starts without it')
    game.frames(30)
    game.shot(SHOTS, 'web-no-storage.png')
    wanted = switch_sound(game)
    check(pref(game.state(), 'Son') == wanted, 'a setting changes, in memory')
    game.frames(40)
    check(not page.eval('saving'), 'and nothing waits for a copy')
    game.tap(TITLE_TAP)  # the options panel's close is not needed: a tap off it goes on
    errors = close_tab(browser, game)
    return errors


def full_storage(browser, server):
    """The origin's quota full: a copy fails rather than hangs, and goes through once space returns."""
    print('full storage: a failed copy is tried again and never blocks the next', flush=True)
    url = title_url(server)
    # A quota of a few bytes, which the browser honours only when set before the origin's first use:
    # the database is made (that is not counted), every copy into it refused.
    game = new_tab(browser)
    page = game.page
    origin = server.url.rstrip('/')
    page.send('Storage.overrideQuotaForOrigin', origin=origin, quotaSize=100)
    game.open(url)
    check(page.eval('settingsKept'), 'the settings were read')
    wanted = switch_sound(game)
    page.wait_for('failures > 0', timeout=15)
    check(not page.eval('saving'), 'a copy the full storage refused has answered, so the next can run')
    page.send('Storage.overrideQuotaForOrigin', origin=origin)  # space again
    page.wait_for('failures === 0 && !saving && !retryTimer', timeout=45)
    game.reload()
    check(pref(game.state(), 'Son') == wanted, f'the setting is kept once space returned (sound {wanted})')
    errors = close_tab(browser, game)
    return errors


def deleted_storage(browser, server):
    """The settings database deleted while the game runs (another tab, the site's data cleared by code)."""
    print('storage deleted while playing: not blocked, and the settings written back', flush=True)
    game = new_game(browser, title_url(server))
    page = game.page
    wanted = switch_sound(game)
    game.frames(60)
    page.wait_for('!saving')
    outcome = page.eval('new Promise(r => { const q = indexedDB.deleteDatabase(settingsRoot);'
                        ' q.onblocked = () => r("blocked"); q.onsuccess = () => r("deleted");'
                        ' q.onerror = () => r("failed"); })', await_promise=True)
    check(outcome == 'deleted', f'the deletion goes through ({outcome})')
    time.sleep(0.5)
    page.wait_for('!saving', timeout=15)
    game.reload()
    check(pref(game.state(), 'Son') == wanted, f'the running game wrote its settings back (sound {wanted})')
    errors = close_tab(browser, game)
    return errors


def sound_while_hidden(browser, server):
    """The page's sound stops while it is hidden and comes back with it, and after the system took it."""
    print('sound: stopped while hidden, back after, and after the system suspended it', flush=True)
    game = new_game(browser, title_url(server))
    page = game.page
    game.tap(TITLE_TAP)
    page.wait_for('Module.SDL2.audioContext.state === "running"', timeout=5)
    other = page.send('Target.createTarget', url='about:blank')
    page.wait_for('Module.SDL2.audioContext.state === "suspended"', timeout=5)
    check(page.eval('document.visibilityState') == 'hidden', 'a hidden page has its sound suspended')
    page.send('Target.closeTarget', targetId=other['targetId'])
    page.wait_for('document.visibilityState === "visible"')
    page.wait_for('Module.SDL2.audioContext.state === "running"', timeout=5)
    check(True, 'and running again once it is seen')
    # As a phone call or the lock screen leaves it, with no touch to come.
    page.eval('Module.SDL2.audioContext.suspend(), 0')
    page.wait_for('Module.SDL2.audioContext.state === "running"', timeout=5)
    check(True, 'a context the system suspended on a seen page starts again by itself')
    errors = close_tab(browser, game)
    return errors


def system_gesture(browser, server):
    """Four touches cancelled at once, as an iPad's multitasking gestures do, in a match."""
    print('a system gesture: the match pauses, and the card on turning gestures off shows once', flush=True)
    args = ['--state', STATE, '--scene', 'Rumble', '--set', 'PlayerScriptMode=1.0']
    for slot in range(1, 5):
        args += ['--set', f'numskinp{slot}={slot}.0']
    game = new_game(browser, server.url + '?' + '&'.join('arg=' + a for a in args))
    game.wait_state(lambda s: not (s['match']['countdown'] or {}).get('running'), 'the countdown to end')
    for time_ in (1, 2):
        game.touch('touchStart', STICKS)
        game.frames(3)
        game.touch('touchCancel', [])
        s = game.wait_state(lambda s: s['match']['pause']['paused'], 'the pause')
        game.frames(3)
        s = game.state()
        if time_ == 1:
            check(s['match']['pause']['menuShown'] and s['match']['pause']['gestureTip'],
                  'four touches cancelled at once pause the match, with the card on the gestures')
            check(pref(s, 'cc.gestureTip') == 1, 'remembered on this device')
            game.shot(SHOTS, 'web-gesture-card.png')
            game.tap(PAUSE_RESUME)
            game.wait_state(lambda s: not s['match']['pause']['paused'], 'the match resumed')
        else:
            check(not s['match']['pause']['gestureTip'], 'the next gesture pauses without the card')
    errors = close_tab(browser, game)
    return errors


def match_url(server, slots=4):
    args = ['--state', STATE, '--scene', 'Rumble', '--set', 'PlayerScriptMode=1.0']
    for slot in range(1, slots + 1):
        args += ['--set', f'numskinp{slot}={slot}.0']
    return server.url + '?' + '&'.join('arg=' + a for a in args)


def safe_area(browser, server):
    """A notch at the left and a home indicator below: the sticks stay clear of them."""
    print('safe area: the controls clear of the notch and the home indicator', flush=True)
    game = new_tab(browser)
    page = game.page
    page.send('Emulation.setSafeAreaInsetsOverride', insets={'top': 0, 'left': 60, 'right': 60, 'bottom': 40})
    game.open(match_url(server))
    game.wait_state(lambda s: not (s['match']['countdown'] or {}).get('running'), 'the countdown to end')
    # J1's touch area starts at the safe area's corner: a finger under the notch misses it, one just
    # inside takes it (without the insets both would).
    held = []
    for x in (30, 100):
        game.touch('touchStart', [(x, 700)])
        game.frames(3)
        held.append(game.state()['match']['slots'][0]['joystick']['held'])
        game.touch('touchEnd', [])
        game.frames(3)
    check(held == [False, True], f'a finger under the notch misses the stick, one inside it takes it ({held})')
    game.frames(20)
    game.shot(SHOTS, 'web-safe-area.png')
    errors = close_tab(browser, game)
    return errors


def iphone(browser, server):
    """An iPhone's browser: no Fullscreen API for pages, not yet on the home screen."""
    print('an iPhone: no fullscreen asked, no error, the home-screen hint on the title', flush=True)
    game = new_tab(browser)
    page = game.page
    page.send('Page.addScriptToEvaluateOnNewDocument', source='''
        delete Element.prototype.requestFullscreen;
        Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false});
        Object.defineProperty(Navigator.prototype, 'standalone', {get: () => false});''')
    game.open(title_url(server))
    check(page.eval('Module.ccHomeScreenHint') is True, 'the page sees a browser that is not on the home screen')
    game.frames(30)
    game.shot(SHOTS, 'web-iphone-title.png')
    game.tap(TITLE_TAP)
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen after the first touch')
    check(page.eval('document.fullscreenElement') is None, 'and no fullscreen asked for')
    errors = close_tab(browser, game)
    return errors


def wake_lock(browser, server):
    """The screen kept on during a match, asked again after the page was hidden, let go after."""
    print('screen wake lock: during a match, again after a hidden page, not on the front end', flush=True)
    game = new_game(browser, match_url(server))
    page = game.page
    page.wait_for('wakeWanted && wakeAsks === 1 && !wakeAsking', timeout=10)
    check(page.eval('wakeLock !== null'), 'a match keeps the screen on')
    other = page.send('Target.createTarget', url='about:blank')
    time.sleep(0.5)
    page.send('Target.closeTarget', targetId=other['targetId'])
    page.wait_for('document.visibilityState === "visible"')
    page.wait_for('wakeAsks === 2', timeout=10)
    check(True, 'asked again once the page is seen (the browser let it go while hidden)')
    game.frames(10)
    game.tap(PAUSE_LEAVE)  # the pause menu opened when the page was hidden
    game.wait_state(lambda s: s['scene'] == 'Menu', 'the front end')
    game.frames(5)
    check(not page.eval('wakeWanted') and page.eval('wakeLock') is None, 'the front end lets the screen sleep')
    errors = close_tab(browser, game)
    return errors


# How many different colours an 8x8 grid of the canvas shows, read right after the game's drawing in
# the same animation frame: a page that draws nothing shows one.
CANVAS_COLOURS = '''new Promise(r => requestAnimationFrame(() => {
  const gl = GLctx, w = gl.drawingBufferWidth, h = gl.drawingBufferHeight, px = new Uint8Array(4), seen = new Set();
  for (let i = 0; i < 8; i++) for (let j = 0; j < 8; j++) {
    gl.readPixels(Math.floor(w * (i + 0.5) / 8), Math.floor(h * (j + 0.5) / 8), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
    seen.add(px.join());
  }
  r(seen.size);
}))'''


def drawing_lost(browser, server):
    """The WebGL context lost and given back: the game goes on and draws again."""
    print('a lost WebGL context: the game goes on, and draws again once it is back', flush=True)
    game = new_game(browser, title_url(server))
    page = game.page
    game.frames(30)
    before = page.eval(CANVAS_COLOURS, await_promise=True)
    check(before > 8, f'the title drawn ({before} colours in 64 points)')
    page.eval('ccLoser = GLctx.getExtension("WEBGL_lose_context"), ccLoser.loseContext(), 0')
    page.wait_for('GLctx.isContextLost()')
    frame = game.state()['frame']
    game.frames(20)
    check(game.state()['frame'] > frame, 'the game goes on while its drawing is lost')
    page.eval('ccLoser.restoreContext(), 0')
    page.wait_for('!GLctx.isContextLost()')
    game.frames(30)
    after = page.eval(CANVAS_COLOURS, await_promise=True)
    check(after > 8, f'and draws again once it is back ({after} colours)')
    game.tap(TITLE_TAP)
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
    game.frames(90)
    check(page.eval(CANVAS_COLOURS, await_promise=True) > 8, 'new pictures too')
    game.shot(SHOTS, 'web-after-context-loss.png')
    errors = close_tab(browser, game)
    return errors


def phone(browser, server):
    """A 915x412 phone at 2.625x: its small controls made big enough for a finger."""
    print('a phone: the seat control big enough for a finger', flush=True)
    game = new_tab(browser)
    page = game.page
    page.send('Emulation.setDeviceMetricsOverride', width=915, height=412, deviceScaleFactor=2.625, mobile=True,
              screenWidth=915, screenHeight=412)
    game.open(title_url(server))
    check(page.eval('Module.ccPhone') is True, 'the page sees a phone')
    game.tap((457, 206))
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
    game.frames(90)
    # 12 CSS px from the bottom and 51 from the left: on J1's seat control as a phone has it (86 units
    # tall: 6 to 55 CSS px from the bottom), below the one of larger screens (38 units: 19 to 41).
    game.tap((51, 400))
    game.wait_state(lambda s: pref(s, 'cc.seat1') == 1, "J1's seat control")
    check(True, 'a finger 12 CSS px from the bottom reaches the seat control')
    game.shot(SHOTS, 'web-phone-selection.png')
    errors = close_tab(browser, game)
    return errors


MODES = [('Rumble', '1.0'), ('ModeTron', '2.0'), ('Bomb', '3.0')]


# The step is timed between two runs of the same seeded match, both inside its play: the round's
# banner and countdown are over at the first, and the match is not over at the second (a flag match
# of these bots ends after about 1,500 frames, a trail match before 12,000). Checked by each run's state.
STEP_WINDOWS = {'Rumble': (301, 12301), 'ModeTron': (301, 6301), 'Bomb': (301, 1501)}


def match_args(scene, mode):
    args = ['--scene', scene, '--bots', '1234', '--set', f'PlayerScriptMode={mode}']
    for slot in range(1, 5):
        args += ['--set', f'numskinp{slot}={slot}.0']
    return args


def in_play(state):
    """The match is being played: no banner or countdown, no pause, not over."""
    m = state['match']
    return (not m['winner'] and not (m['matchEnd'] or {}).get('menuShown') and
            not (m['countdown'] or {}).get('running') and (m['banner'] or {}).get('phase', 'done') == 'done' and
            not (m['pause'] or {}).get('paused'))


def step_ms_browser(game, server, scene, mode):
    """The game's own work per frame (scripts, physics, bots; no drawing), headless in the page."""
    took = []
    for frames in STEP_WINDOWS[scene]:
        args = ['--headless', '--frames', str(frames), '--state', STATE] + match_args(scene, mode)
        best = None
        for _ in range(5):  # the quickest of five: a short window moves with the tiers of the wasm
            game.page.send('Page.navigate', url=server.url + '?' + '&'.join('arg=' + a for a in args))
            time.sleep(0.3)
            game.page.wait_for('typeof Module !== "undefined" && Module.ccMainEndMs > 0', timeout=120)
            ms = game.page.eval('Module.ccMainEndMs - Module.ccMainStartMs')
            best = ms if best is None else min(best, ms)
        if not in_play(json.loads(game.page.eval(f'FS.readFile("{STATE}", {{encoding: "utf8"}})'))):
            raise Failure(f'{scene}: frame {frames} is not inside play; the step window needs moving')
        took.append(best)
    first, last = STEP_WINDOWS[scene]
    return (took[1] - took[0]) / (last - first)


def step_ms_native(binary, scene, mode):
    took = []
    with tempfile.TemporaryDirectory() as prefs:
        state = os.path.join(prefs, 'state.json')
        for frames in STEP_WINDOWS[scene]:
            best = None
            for _ in range(3):  # the quickest of three: the machine is shared
                args = [binary, '--headless', '--prefs-dir', prefs, '--frames', str(frames), '--state', state]
                args += match_args(scene, mode)
                start = time.perf_counter()
                subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
                ms = (time.perf_counter() - start) * 1000
                best = ms if best is None else min(best, ms)
            with open(state) as f:
                if not in_play(json.load(f)):
                    raise Failure(f'{scene}: frame {frames} is not inside play natively')
            took.append(best)
    first, last = STEP_WINDOWS[scene]
    return (took[1] - took[0]) / (last - first)


def play_window(game, url, frames=300, chunk=30, timeout=180):
    """Frame rate and frame work over `frames` frames of play alone: chunks of `chunk` frames with the
    match on at both ends (a chunk that meets a banner or the match's end is left out, and a match
    that ends is opened again)."""
    page = game.page
    game.open(url)
    counted, work_ms, max_ms, seconds, left_out, matches = 0, 0.0, 0.0, 0.0, 0, 1
    deadline = time.time() + timeout
    while counted < frames:
        if time.time() > deadline:
            raise Failure(f'only {counted} frames of play in {timeout} s')
        s = game.state()
        if not in_play(s):
            if s['match']['winner']:
                game.open(url)
                matches += 1
            else:
                game.frames(10)
            continue
        page.eval('Module.ccall("cc_frame_work", "string", [], []), 0')
        start = page.eval('performance.now()')
        game.frames(chunk)
        took = (page.eval('performance.now()') - start) / 1000
        work = json.loads(page.eval('Module.ccall("cc_frame_work", "string", [], [])'))
        if not in_play(game.state()):
            left_out += 1
            continue
        counted += work['frames']
        work_ms += work['meanMs'] * work['frames']
        max_ms = max(max_ms, work['maxMs'])
        seconds += took
    return {'framesPerSecond': round(counted / seconds, 1), 'workMeanMs': round(work_ms / counted, 2),
            'workMaxMs': round(max_ms, 2), 'playFrames': counted, 'chunksLeftOut': left_out, 'matches': matches}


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


# The browser's own start: a bare page with a canvas of the same size, its WebGL context made with
# the attributes SDL asks for, cleared in its first animation frame and timed there, as the game's
# first frame is. A fixed loop of arithmetic shows the CPU throttle at work.
BARE_PAGE = """<!doctype html><html><head><meta charset="utf-8"></head><body style="margin:0;overflow:hidden">
<canvas style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.querySelector('canvas');
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
let t = performance.now();
const gl = c.getContext('webgl', {alpha: false, depth: true, stencil: false, antialias: false});
window.ccContextMs = performance.now() - t;
requestAnimationFrame(() => {
  gl.clearColor(0.04, 0.24, 0.36, 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  window.ccFirstFrameMs = performance.now();
  t = performance.now();
  let s = 0;
  for (let i = 0; i < 2e6; ++i) s += Math.sqrt(i);
  window.ccLoopMs = performance.now() - t + 0 * s;
});
</script></body></html>"""

# Chromium's two ways of running WebGL here: in its own process without a GPU process
# (`--disable-gpu`, as the journey runs) and in the GPU process on SwiftShader, as a browser with a
# GPU it cannot use would.
FIRST_FRAME_CONFIGS = [('disableGpu', False), ('gpuProcess', True)]


def first_frames(site, runs=3):
    """First visits from fresh profiles: the game's first frame beside a bare WebGL page's, in both
    configurations, unthrottled and with the CPU throttled 4x. Fresh browsers for each load, the game
    and the bare page in turn."""
    print('first frames, the game beside a bare WebGL page', flush=True)
    bare_dir = tempfile.mkdtemp(prefix='cc-bare-')
    with open(os.path.join(bare_dir, 'index.html'), 'w') as f:
        f.write(BARE_PAGE)
    servers = {'game': Server(site), 'bare': Server(bare_dir)}
    marks = {'game': 'typeof Module !== "undefined" && Module.ccFirstFrameMs > 0 && Module.ccFirstFrameMs',
             'bare': 'window.ccLoopMs >= 0 && window.ccFirstFrameMs'}
    out = {}
    try:
        for config, gpu in FIRST_FRAME_CONFIGS:
            out[config] = {}
            for rate in (1, 4):
                got = {'game': [], 'bare': [], 'bareContextMs': [], 'bareLoopMs': []}
                for _ in range(runs):
                    for which in ('game', 'bare'):
                        browser = cdp.Browser(W, H, gpu=gpu)
                        try:
                            page = browser.page()
                            Game(page)
                            if rate > 1:
                                page.send('Emulation.setCPUThrottlingRate', rate=rate)
                            page.send('Page.navigate', url=servers[which].url)
                            got[which].append(round(page.wait_for(marks[which], timeout=90), 1))
                            if which == 'bare':
                                got['bareContextMs'].append(round(page.eval('ccContextMs'), 1))
                                got['bareLoopMs'].append(round(page.eval('ccLoopMs'), 1))
                            page.close()
                        finally:
                            browser.close()
                game, bare = statistics.median(got['game']), statistics.median(got['bare'])
                got.update(gameMedian=game, bareMedian=bare, differenceMs=round(game - bare, 1))
                out[config][f'cpuThrottle{rate}x'] = got
                print(' ', config, f'{rate}x', got, flush=True)
    finally:
        for server in servers.values():
            server.stop()
        shutil.rmtree(bare_dir, ignore_errors=True)
    return out


def figures(browser, server, site, native=None):
    """Speed and size as a player meets them: first frame, frame rate and frame work per mode."""
    print('figures', flush=True)
    out = {'viewport': [W, H], 'chromiumFlags': 'headless, --disable-gpu, --use-angle=swiftshader',
           'loadAverage': [round(x, 1) for x in os.getloadavg()]}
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
        args = ['--state', STATE] + match_args(scene, mode)
        out['modes'][scene] = play_window(game, server.url + '?' + '&'.join('arg=' + a for a in args))
        # Traced on from there, in the game's page (the bare page below navigates away from it).
        out['modes'][scene]['perFrame'] = frame_split(game)
        out['modes'][scene]['perFrame']['inPlayAfter'] = in_play(game.state())
        # Just before and after, for the load of the moment.
        out['modes'][scene]['floorFramesPerSecond'] = [floor_before, floor_fps(game)]
        step = step_ms_browser(game, server, scene, mode)
        out['modes'][scene]['stepMs'] = round(step, 4)
        if native:
            ref = step_ms_native(native, scene, mode)
            out['modes'][scene]['nativeStepMs'] = round(ref, 4)
            out['modes'][scene]['stepRatio'] = round(step / ref, 2) if ref > 0 else None
        print(' ', scene, out['modes'][scene], flush=True)
    out['loadAverage'].append(round(os.getloadavg()[0], 1))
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
    global SHOTS
    SHOTS = args.shots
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
        errors += portrait(args.site, args.shots)
        # On an address of their own: fresh storage, and a server that is still there.
        server3 = Server(args.site)
        try:
            errors += settings_close_together(browser, server3)
            errors += touch_cancel(browser, server3)
            errors += no_storage(browser, server3)
            errors += deleted_storage(browser, server3)
            errors += sound_while_hidden(browser, server3)
            errors += system_gesture(browser, server3)
            errors += safe_area(browser, server3)
            errors += iphone(browser, server3)
            errors += wake_lock(browser, server3)
            errors += drawing_lost(browser, server3)
            errors += phone(browser, server3)
        finally:
            server3.stop()
        server4 = Server(args.site)  # an origin never used before
        try:
            errors += full_storage(browser, server4)
        finally:
            server4.stop()
        if args.figures:
            # A browser of its own, so that the first visit is one.
            fresh, server2 = cdp.Browser(W, H), Server(args.site)
            try:
                found, more = figures(fresh, server2, args.site, args.native)
            finally:
                fresh.close()
                server2.stop()
            errors += more
            found['firstFrame'] = first_frames(args.site)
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
