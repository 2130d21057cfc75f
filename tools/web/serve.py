#!/usr/bin/python3
"""Serves a folder on this machine only (127.0.0.1) and prints its address.

Text and code go out gzipped to a browser that asks for it, as a real web server sends them, so the
page loads here what it loads on the network: about 1 MB, not the 2.8 MB on disk.
"""
import argparse
import email.utils
import functools
import gzip
import http.server
import io
import os
import sys
import threading
import urllib.parse

# What gzip shrinks; the icons are PNG, compressed already.
COMPRESSIBLE = {'.wasm', '.js', '.data', '.html', '.webmanifest', '.json', '.css', '.svg', '.txt'}
_gzipped = {}  # path -> (mtime_ns, size, bytes): each file compressed once per build
_gzip_lock = threading.Lock()


def gzipped(path):
    st = os.stat(path)
    key = (st.st_mtime_ns, st.st_size)
    with _gzip_lock:
        hit = _gzipped.get(path)
    if hit and hit[:2] == key:
        return hit[2]
    with open(path, 'rb') as f:
        data = gzip.compress(f.read(), 9, mtime=0)
    with _gzip_lock:
        _gzipped[path] = (*key, data)
    return data


def accepts_gzip(header):
    """Whether an Accept-Encoding header takes gzip: by name, else by `*`, at a weight above 0."""
    weights = {}
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for param in params.split(';'):
            key, _, value = param.strip().partition('=')
            if key.strip() == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        weights[name.strip().lower()] = q
    return weights.get('gzip', weights.get('*', 0)) > 0


def warm(folder):
    """Compresses the folder's files ahead, so a first visit does not wait for it."""
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and os.path.splitext(name)[1] in COMPRESSIBLE:
            gzipped(path)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and urllib.parse.urlsplit(self.path).path.endswith('/'):
            path = os.path.join(path, 'index.html')
        if os.path.splitext(path)[1] not in COMPRESSIBLE or not os.path.isfile(path):
            return super().send_head()
        if not accepts_gzip(self.headers.get('Accept-Encoding')):
            self.vary = True
            return super().send_head()
        mtime = int(os.stat(path).st_mtime)
        since = self.headers.get('If-Modified-Since')
        if since and 'If-None-Match' not in self.headers:
            try:
                if mtime <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        data = gzipped(path)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Last-Modified', self.date_time_string(mtime))
        self.vary = True
        self.end_headers()
        return io.BytesIO(data)

    def end_headers(self):
        if getattr(self, 'vary', False):
            self.send_header('Vary', 'Accept-Encoding')
            self.vary = False
        # Always the newest build while developing; the offline copy is the service worker's.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8080, help='0 picks a free port')
    parser.add_argument('--quiet', action='store_true')
    args = parser.parse_args()
    warm(args.folder)
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler)
    server.verbose = not args.quiet
    print(f'Corner Clash: http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
