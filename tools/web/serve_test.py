#!/usr/bin/python3
"""The development server: gzip only where asked for and useful, the right bytes either way."""
import functools
import gzip
import http.client
import http.server
import os
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve  # noqa: E402


class AcceptsGzip(unittest.TestCase):
    def test_headers(self):
        cases = [('gzip, deflate, br', True), ('br', False), ('', False), (None, False), ('*', True),
                 ('gzip;q=0', False), ('gzip;q=0, *', False), ('br, *;q=0.1', True), ('GZIP', True),
                 ('gzip;q=0.5', True), ('gzip;q=x', False), ('identity', False)]
        for header, wanted in cases:
            with self.subTest(header=header):
                self.assertEqual(serve.accepts_gzip(header), wanted)


class Serving(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.files = {'index.html': b'<!doctype html><p>page</p>' * 50, 'game.js': b'let x = 1;\n' * 500,
                      'icon.png': b'\x89PNG' + bytes(range(256)) * 4}
        for name, data in self.files.items():
            with open(os.path.join(self.dir.name, name), 'wb') as f:
                f.write(data)
        handler = functools.partial(serve.Handler, directory=self.dir.name)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.verbose = False
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def tearDown(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.dir.cleanup()

    def get(self, path, **headers):
        conn = http.client.HTTPConnection('127.0.0.1', self.httpd.server_address[1], timeout=10)
        conn.request('GET', path, headers=headers)
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def test_each_file_as_asked(self):
        cases = [('/game.js', 'game.js', True), ('/', 'index.html', True),
                 ('/index.html?arg=--bots', 'index.html', True), ('/icon.png', 'icon.png', False)]
        for path, name, compressible in cases:
            for asked in (True, False):
                with self.subTest(path=path, gzip=asked):
                    r, body = self.get(path, **({'Accept-Encoding': 'gzip, br'} if asked else {}))
                    self.assertEqual(r.status, 200)
                    zipped = asked and compressible
                    self.assertEqual(r.getheader('Content-Encoding'), 'gzip' if zipped else None)
                    self.assertEqual(int(r.getheader('Content-Length')), len(body))
                    self.assertEqual(gzip.decompress(body) if zipped else body, self.files[name])
                    if compressible:
                        self.assertEqual(r.getheader('Vary'), 'Accept-Encoding')
        r, body = self.get('/missing.js', **{'Accept-Encoding': 'gzip'})
        self.assertEqual(r.status, 404)

    def test_a_changed_file_is_sent_anew(self):
        self.get('/game.js', **{'Accept-Encoding': 'gzip'})
        path = os.path.join(self.dir.name, 'game.js')
        with open(path, 'wb') as f:
            f.write(b'let y = 2;\n' * 700)
        r, body = self.get('/game.js', **{'Accept-Encoding': 'gzip'})
        self.assertEqual(gzip.decompress(body), b'let y = 2;\n' * 700)
        # Unchanged since: not sent again.
        r, body = self.get('/game.js', **{'Accept-Encoding': 'gzip', 'If-Modified-Since': r.getheader('Last-Modified')})
        self.assertEqual((r.status, body), (304, b''))


if __name__ == '__main__':
    unittest.main()
