#!/usr/bin/env python3
"""Remakes docs/journey.png: the front-end journey of the tests (tests/app/data/journey.txt) in six
shots side by side: the title, the empty board, both slots ready, the mode chosen, the match's "GO!"
and its pause menu. The journey is played headless at the sheet's tile size, its pointer positions
turned into fractions of the screen so that they land where they do at 1280x720. The push-mode rule
card is marked as seen, as it would hide the banner at this size.

    tools/journey_sheet.py [BINARY] [OUT]   (defaults: build/release/cornerclash, docs/journey.png)

Only the standard library: the game's PNG files are read and the sheet written here.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

TILE_W, TILE_H = 512, 288
SCRIPT_W, SCRIPT_H = 1280, 720  # the screen journey.txt was written for
SHOTS = [3, 75, 135, 155, 305, 410]  # title, board, ready, mode, GO!, paused
COLUMNS = 3


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            w, h, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, path
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rgb = bytearray()
        for x in range(w):
            rgb += line[x * channels:x * channels + 3]
        rows.append(rgb)
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\x00' + bytes(r) for r in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def scaled_script(source, target):
    """The journey with its pixel positions as fractions of the screen."""
    with open(source) as f, open(target, 'w') as out:
        for line in f:
            words = line.split('#')[0].split()
            if len(words) == 5 and words[1] in ('down', 'move', 'up'):
                words[3] = '%.6fw' % (float(words[3]) / SCRIPT_W)
                words[4] = '%.6fh' % (float(words[4]) / SCRIPT_H)
            out.write(' '.join(words) + '\n')


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build/release/cornerclash')
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'docs/journey.png')
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, 'journey.txt')
        scaled_script(os.path.join(root, 'tests/app/data/journey.txt'), script)
        args = [binary, '--headless', '--prefs-dir', os.path.join(tmp, 'prefs'), '--window',
                '%dx%d' % (TILE_W, TILE_H), '--set', 'cc.rules.seen1=1', '--input', script, '--frames',
                str(max(SHOTS) + 1)]
        for n, frame in enumerate(SHOTS):
            args += ['--screenshot', '%d:%s' % (frame, os.path.join(tmp, '%d.png' % n))]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        tiles = [read_png(os.path.join(tmp, '%d.png' % n))[2] for n in range(len(SHOTS))]
    sheet_rows = (len(SHOTS) + COLUMNS - 1) // COLUMNS
    rows = []
    for r in range(sheet_rows):
        for y in range(TILE_H):
            line = bytearray()
            for c in range(COLUMNS):
                line += tiles[r * COLUMNS + c][y]
            rows.append(line)
    write_png(out, TILE_W * COLUMNS, TILE_H * sheet_rows, rows)
    print(out)


if __name__ == '__main__':
    main()
