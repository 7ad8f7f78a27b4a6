"""Headless Chromium driven through the DevTools protocol on a pipe (file
descriptors 3 and 4 of the browser), with a local server for the page, the
one make serve runs: no WebSocket client and nothing outside Debian's
packages."""
import base64
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'scripts'))
from serve import Handler  # noqa: E402


def main_thread_tasks(events):
    """The tasks of the page's main thread in a trace of Chromium's (the toplevel
    category), each as (start, duration) in milliseconds from the first."""
    names = {(e['pid'], e['tid']): e['args']['name'] for e in events
             if e.get('ph') == 'M' and e.get('name') == 'thread_name'}
    tasks = {}
    for e in events:
        if e.get('name') == 'RunTask' and e.get('ph') == 'X' and names.get((e['pid'], e['tid'])) == 'CrRendererMain':
            tasks.setdefault((e['pid'], e['tid']), []).append((e['ts'] / 1000, e.get('dur', 0) / 1000))
    # The page's renderer is the busiest.
    busiest = sorted(max(tasks.values(), key=len, default=[]))
    return [(t - busiest[0][0], d) for t, d in busiest]


class Server:
    """The page's folder on localhost, on a free port (or that one again), quietly."""

    def __init__(self, folder, port=0):
        def handler(*args, **kwargs):
            return Handler(*args, directory=folder, **kwargs)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.port = self.httpd.server_address[1]
        self.url = f'http://127.0.0.1:{self.port}/'
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.open = True

    def close(self):
        if self.open:
            self.open = False
            self.httpd.shutdown()
            self.httpd.server_close()


class Browser:
    """One headless Chromium with one page; commands go to that page."""

    def __init__(self, width=960, height=720, autoplay=True):
        self.profile = tempfile.mkdtemp(prefix='daybreak-chromium-')
        flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', f'--user-data-dir={self.profile}',
                 f'--window-size={width},{height}', '--remote-debugging-pipe']
        if autoplay:
            flags.append('--autoplay-policy=no-user-gesture-required')
        if os.geteuid() == 0:
            flags.append('--no-sandbox')   # Chromium's sandbox refuses to run as root
        to_browser, self.commands = os.pipe()
        self.replies, from_browser = os.pipe()

        def pipes():
            os.dup2(to_browser, 3)
            os.dup2(from_browser, 4)

        self.process = subprocess.Popen([shutil.which('chromium') or 'chromium', *flags, 'about:blank'],
                                        preexec_fn=pipes, pass_fds=(3, 4), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self.reader = os.fdopen(self.replies, 'rb')
        self.next_id = 0
        self.buffer = b''
        self.session = None
        self.listeners = {}   # an event's method: what is done with its params
        targets = self.send('Target.getTargets')['targetInfos']
        page = next(t for t in targets if t['type'] == 'page')
        self.session = self.send('Target.attachToTarget', targetId=page['targetId'], flatten=True)['sessionId']

    def send(self, method, to_browser=False, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if self.session and not to_browser:
            message['sessionId'] = self.session
        os.write(self.commands, json.dumps(message).encode() + b'\0')
        while True:
            reply = self.read()
            if 'method' in reply:
                self.event(reply)
            elif reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError(f'{method}: {reply["error"]}')
                return reply['result']

    def read(self):
        while b'\0' not in self.buffer:
            chunk = self.reader.read1(65536)
            if not chunk:
                raise RuntimeError('the browser closed its pipe')
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b'\0', 1)
        return json.loads(message)

    def event(self, message):
        listener = self.listeners.get(message['method'])
        if listener:
            listener(message['params'])

    def trace(self, categories):
        """Starts Chromium's tracing of these categories; end_trace() returns its events."""
        self.traced = []
        self.listeners['Tracing.dataCollected'] = lambda params: self.traced.extend(params['value'])
        self.send('Tracing.start', transferMode='ReportEvents', traceConfig={'includedCategories': categories})

    def end_trace(self):
        done = []
        self.listeners['Tracing.tracingComplete'] = done.append
        self.send('Tracing.end')
        while not done:
            self.event(self.read())
        del self.listeners['Tracing.dataCollected'], self.listeners['Tracing.tracingComplete']
        return self.traced

    def navigate(self, url, timeout=10):
        """Opens url and returns once its document has been read."""
        self.send('Page.navigate', url=url)
        deadline = time.monotonic() + timeout
        while self.evaluate(f'location.href !== {json.dumps(url)} || document.readyState === "loading"'):
            if time.monotonic() > deadline:
                raise RuntimeError(f'{url} did not load within {timeout} s')
            time.sleep(0.02)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (awaited if a promise)."""
        result = self.send('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def dataset(self):
        return self.evaluate('({...document.body.dataset})')

    def key(self, code, key, key_code, text=None, shift=False, alt=False):
        """A key pressed and released, as the keyboard would send it; with the
        text it types, if any (Enter's is a carriage return)."""
        for kind in ('keyDown', 'keyUp'):
            params = {'text': text} if text and kind == 'keyDown' else {}
            self.send('Input.dispatchKeyEvent', type=kind, code=code, key=key, windowsVirtualKeyCode=key_code,
                      modifiers=(8 if shift else 0) | (1 if alt else 0), **params)

    def emulate(self, width, height, mobile=False, scale=1):
        """A screen of that many CSS pixels; a phone's (touch, a mobile viewport) when mobile."""
        self.send('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=scale,
                  mobile=mobile)
        if mobile:
            self.send('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)

    def rect(self, selector):
        """An element's box in CSS pixels: left, top, width, height."""
        return self.evaluate(f'(({{left, top, width, height}}) => ({{left, top, width, height}}))'
                             f'(document.querySelector({json.dumps(selector)}).getBoundingClientRect())')

    def touch(self, kind, x=None, y=None):
        """touchStart, touchMove (with a place) or touchEnd of one finger."""
        points = [] if kind == 'touchEnd' else [{'x': x, 'y': y}]
        self.send('Input.dispatchTouchEvent', type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch('touchStart', x, y)
        self.touch('touchEnd')

    def mouse(self, kind, x, y, **params):
        """mouseMoved, mousePressed, mouseReleased (the left button) or mouseWheel at a point."""
        if kind in ('mousePressed', 'mouseReleased'):
            params = {'button': 'left', 'clickCount': 1, **params}
        self.send('Input.dispatchMouseEvent', type=kind, x=x, y=y, **params)

    def click(self, x, y):
        self.mouse('mousePressed', x, y)
        self.mouse('mouseReleased', x, y)

    def screenshot(self, path):
        """The page as it is on screen, as a PNG file."""
        with open(path, 'wb') as f:
            f.write(base64.b64decode(self.send('Page.captureScreenshot', format='png')['data']))

    def close(self):
        if self.process.returncode is not None:
            return
        try:
            self.send('Browser.close', to_browser=True)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.reader.close()
        os.close(self.commands)
        shutil.rmtree(self.profile, ignore_errors=True)
