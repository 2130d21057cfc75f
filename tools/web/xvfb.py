"""A private X display (Xvfb) for browsers that need one to draw WebGL or to run at all."""
import os
import subprocess
import time


class Display:
    """Xvfb on the first free display number (it picks it itself), no TCP; stopped by close()."""

    def __init__(self, width=1280, height=1024):
        read, write = os.pipe()
        self.proc = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', f'{width}x{height}x24',
                                      '-nolisten', 'tcp', '-noreset'],
                                     pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        deadline = time.time() + 30
        with os.fdopen(read, 'rb') as f:
            while not number.endswith(b'\n') and time.time() < deadline:
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.close()
            raise RuntimeError('Xvfb did not start; run tools/web/toolchain.sh')
        self.name = ':' + number.decode().strip()

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
