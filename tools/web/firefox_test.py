#!/usr/bin/python3
"""Plays the browser build in headless Firefox through WebDriver BiDi, with four real touches at once.

    firefox_test.py SITE [--shots DIR]

Serves SITE on 127.0.0.1 only and plays the journey of journey.py: the title, four tokens dragged onto
J1-J4 at the same moment, a push match with four sticks held and moved together, the pause on a hidden
page, a setting kept through a reload, the offline copy, and no console error. Firefox draws WebGL
only through an X display, so it runs headless beside a private Xvfb.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bidi  # noqa: E402
import journey  # noqa: E402
import xvfb  # noqa: E402
from browser_test import W, H, Failure, Server, check  # noqa: E402


class Driver:
    """One Firefox tab; each finger a touch pointer of its own, kept down between calls."""

    service_workers = True
    # Without a sound server Firefox's audio never starts (its resume() never settles), on this
    # machine as on CI's.
    sound = False

    def __init__(self, browser):
        self.b = browser
        self.page = bidi.Page(browser, browser.contexts()[0])
        self.page.set_viewport(W, H)
        self.down = 0

    def navigate(self, url):
        self.page.navigate(url)

    def reload(self):
        self.page.reload()

    def eval(self, expression, await_promise=False):
        return self.page.eval(expression, await_promise=await_promise)

    def screenshot(self, path):
        self.page.screenshot(path)

    def pointers(self, kind, points):
        sources = []
        for i, (x, y) in enumerate(points):
            move = {'type': 'pointerMove', 'x': round(x), 'y': round(y), 'duration': 0}
            steps = {'down': [move, {'type': 'pointerDown', 'button': 0}], 'move': [move],
                     'up': [{'type': 'pointerUp', 'button': 0}]}[kind]
            sources.append({'type': 'pointer', 'id': f'finger{i}', 'parameters': {'pointerType': 'touch'},
                            'actions': steps})
        self.page.actions(sources)

    def errors(self):
        self.b.pump(0.2)
        found = []
        for e in self.b.events:
            if e['method'] == 'log.entryAdded' and e['params'].get('level') == 'error':
                found.append(e['params'].get('text', ''))
        self.b.events.clear()
        return found

    def hide_and_show(self):
        other = self.b.send('browsingContext.create', type='tab')['context']
        time.sleep(0.5)
        hidden = self.eval('document.visibilityState') == 'hidden'
        self.b.send('browsingContext.close', context=other)
        self.page.activate()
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
        browser = bidi.Browser(display)
        errors = journey.play(Driver(browser), server, args.shots, fingers=4)
        # The server's absence shows only as failed loads of what the offline copy does not hold.
        errors = [e for e in errors if 'NetworkError' not in e]
        check(not errors, 'no console error' + ('' if not errors else ': ' + ' | '.join(errors)[:2000]))
    except Failure as e:
        print('FAILED:', e, flush=True)
        return 1
    finally:
        if browser:
            browser.close()
        display.close()
        server.stop()
    print('firefox test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
