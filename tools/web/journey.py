"""The player's journey through the browser build, for any engine a driver can steer.

A driver gives: navigate(url), reload(), eval(expression, await_promise=False), screenshot(path),
pointers(kind, points) with kind 'down', 'move' or 'up' and one point per finger (its only point
for a mouse), errors() (console errors since the last call), hide_and_show() (the page put behind
another and brought back; true when the page saw itself hidden), service_workers (the engine keeps
an offline copy) and sound (the engine has a sound device to start). Touch drivers play with four
fingers; a mouse driver with one pointer and three computer seats.
"""
import json
import os
import time

from browser_test import (CIRCLES, PAUSE_MUSIC, PLAY, PUSH_CARD, START, STATE, STICKS, TITLE_TAP, TOKENS,
                          Failure, W, H, check)

# The seat controls beside J1-J4 on a 1280x800 page (CSS pixels): J3's and J4's are turned over with
# their circles, so they sit above them.
SEATS = [(106, 741), (1174, 741), (1174, 59), (106, 59)]
# Towards the middle, for each corner's stick.
PUSHES = [(1, -1), (-1, -1), (-1, 1), (1, 1)]


class Game:
    """The game in one page, judged by its own state summary."""

    def __init__(self, driver):
        self.d = driver

    def open(self, url):
        self.d.navigate(url)
        return self.wait_first_frame()

    def reload(self):
        self.d.reload()
        return self.wait_first_frame()

    def wait_first_frame(self, timeout=60):
        # The previous document's mark must not count: wait for the new one's.
        time.sleep(0.3)
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if self.d.eval('typeof Module !== "undefined" && Module.ccFirstFrameMs > 0'):
                    return self.d.eval('Module.ccFirstFrameMs')
            except RuntimeError:
                pass  # between documents
            time.sleep(0.1)
        raise Failure('no first frame; the page said: ' + ' | '.join(self.d.errors()))

    def state(self):
        self.d.eval('(Module.ccall("cc_state", "string", [], []), 0)')
        text = self.d.eval(f'FS.analyzePath("{STATE}").exists ? FS.readFile("{STATE}", {{encoding: "utf8"}}) : null')
        if text is None:
            raise Failure(f'no state file at {STATE}; the page said: ' + ' | '.join(self.d.errors()))
        return json.loads(text)

    def wait_state(self, test, what, timeout=30):
        deadline = time.time() + timeout
        s = None
        while time.time() < deadline:
            s = self.state()
            if test(s):
                return s
            time.sleep(0.1)
        raise Failure(f'timed out waiting for {what}; last state: {json.dumps(s)[:1500]}')

    def frames(self, n):
        self.d.eval(f'new Promise(r => {{ let k = {n}; const f = () => --k > 0 ? requestAnimationFrame(f) : r(0);'
                    ' requestAnimationFrame(f); })', await_promise=True)

    def tap(self, p):
        self.d.pointers('down', [p])
        self.frames(2)
        self.d.pointers('up', [p])
        self.frames(2)

    def drag(self, starts, ends, steps=12):
        """Every finger down on its start at once, moved together, lifted together."""
        self.d.pointers('down', starts)
        self.frames(2)
        for k in range(1, steps + 1):
            t = k / steps
            self.d.pointers('move', [(sx + (ex - sx) * t, sy + (ey - sy) * t)
                                     for (sx, sy), (ex, ey) in zip(starts, ends)])
            self.frames(1)
        self.frames(2)
        self.d.pointers('up', ends)
        self.frames(3)

    def shot(self, folder, name):
        if folder:
            self.d.screenshot(os.path.join(folder, name))


def play(driver, server, shots, fingers):
    """The journey; returns the console errors seen on the way."""
    game = Game(driver)
    url = server.url + f'?arg=--state&arg={STATE}'
    errors = []

    print('title', flush=True)
    game.open(url)
    s = game.state()
    check(s['scene'] == 'Menu' and s['frontend']['screen'] == 1, 'the title screen is up')
    canvas = driver.eval('[document.getElementById("canvas").width, document.getElementById("canvas").height]')
    check(canvas == [W, H], f'the canvas fills the page ({canvas})')
    renderer = driver.eval('(() => { const c = document.createElement("canvas");'
                           ' return c.getContext("webgl") ? "webgl" : "none"; })()')
    check(renderer == 'webgl', 'the engine gives the page WebGL')
    game.frames(30)
    game.shot(shots, 'web-title.png')

    sound = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"'
    check(driver.eval(sound) != 'running', 'no sound before the first touch')
    game.tap(TITLE_TAP)
    game.wait_state(lambda s: s['frontend']['screen'] == 2, 'the selection screen')
    if driver.sound:
        deadline = time.time() + 5
        while driver.eval(sound) != 'running' and time.time() < deadline:
            time.sleep(0.1)
        check(driver.eval(sound) == 'running', 'the first touch started the sound')
    else:
        print('  no sound device for this engine here: the sound is', driver.eval(sound), flush=True)
    game.frames(90)  # the camera glides down to the board
    if fingers == 4:
        print('selection: four tokens onto four circles at once', flush=True)
        game.drag(TOKENS, CIRCLES)
        game.wait_state(lambda s: s['frontend']['board'] == [1, 2, 3, 4], 'skins 1-4 on J1-J4')
        check(True, 'four fingers placed four tokens at the same moment')
    else:
        print('selection: three computer seats, one token by the mouse', flush=True)
        for seat in SEATS[1:]:
            game.tap(seat)
        s = game.state()
        check([s['prefs'].get(f'cc.seat{k}', {}).get('value') for k in (2, 3, 4)] == [1, 1, 1],
              'J2-J4 turned over to easy computers')
        game.drag(TOKENS[:1], CIRCLES[:1])
        s = game.wait_state(lambda s: s['frontend']['board'][0] == 1 and all(s['frontend']['board']),
                            'the token on J1 and the computers\' own')
        check(True, f'skin 1 on J1 and the computers took theirs ({s["frontend"]["board"]})')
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
    game.wait_state(lambda s: not (s['match']['countdown'] or {}).get('running'), 'the countdown to end')
    game.frames(10)

    print(f'{fingers} stick{"s" if fingers > 1 else ""} held and moved, every avatar moving', flush=True)
    sticks = STICKS[:fingers]
    before = [slot['position'] for slot in game.state()['match']['slots']]
    moved = [0.0] * 4

    def watch():
        # The farthest each got from where it stood: pushed hard, an avatar may leave the arena and
        # the next round puts it back.
        for i, slot in enumerate(game.state()['match']['slots']):
            p = slot['position']
            moved[i] = max(moved[i], ((p[0] - before[i][0]) ** 2 + (p[1] - before[i][1]) ** 2) ** 0.5)

    driver.pointers('down', sticks)
    game.frames(2)
    for k in range(1, 11):
        driver.pointers('move', [(x + dx * 6 * k, y + dy * 6 * k) for (x, y), (dx, dy) in zip(sticks, PUSHES)])
        game.frames(2)
        watch()
        if k == 5:
            game.shot(shots, 'web-match.png')
    # An easy computer may stand still for a few seconds: watched longer, the stick still held.
    deadline = time.time() + 10
    while not all(m > 0.2 for m in moved) and time.time() < deadline:
        game.frames(6)
        watch()
    driver.pointers('up', [(x + dx * 60, y + dy * 60) for (x, y), (dx, dy) in zip(sticks, PUSHES)])
    check(all(m > 0.2 for m in moved), 'all four avatars moved: ' + ', '.join(f'{m:.2f}' for m in moved))

    print('page hidden: the match pauses', flush=True)
    check(not game.state()['match']['pause']['paused'], 'not paused before')
    check(driver.hide_and_show(), 'the game page was hidden behind another')
    game.frames(10)
    s = game.state()
    check(s['match']['pause']['paused'] and s['match']['pause']['menuShown'], 'the pause menu opened')
    game.frames(60)
    check(game.state()['match']['pause']['paused'], 'and stays open until a press')
    game.shot(shots, 'web-paused.png')

    print('a setting kept through a reload', flush=True)
    music = s['prefs'].get('Music', {}).get('value')
    game.tap(PAUSE_MUSIC)
    s = game.wait_state(lambda s: s['prefs'].get('Music', {}).get('value') != music, 'the music switch')
    wanted = s['prefs']['Music']['value']
    game.frames(60)  # written at the next save, then copied to the browser's storage
    deadline = time.time() + 20
    while driver.eval('saving') and time.time() < deadline:
        time.sleep(0.1)
    errors += driver.errors()
    game.reload()
    s = game.state()
    check(s['prefs'].get('Music', {}).get('value') == wanted, f'music {wanted} after a reload')
    check(s['prefs'].get('numskinp1', {}).get('value') == 1.0, 'the chosen skin after a reload')

    if driver.service_workers:
        print('offline', flush=True)
        deadline = time.time() + 30
        while not driver.eval('navigator.serviceWorker.controller !== null'):
            if time.time() > deadline:
                raise Failure('the offline copy never took the page over')
            time.sleep(0.2)
        errors += driver.errors()
        server.stop()
        game.reload()
        s = game.state()
        check(s['scene'] == 'Menu', 'the game starts again with no server')
        game.frames(30)
        game.shot(shots, 'web-offline.png')
    else:
        print('  no offline copy: this engine runs no service workers here', flush=True)
    errors += driver.errors()
    return errors
