#!/usr/bin/env python3
"""The page as `make web` builds it, in headless Chromium: it plays at 70
frames a second on the clock of its sound and shows the frames a native
capture with the same seed holds at the same retraces; Space pauses, seeks
land where the window's would; the address's options and other sites' tags;
the click that starts the sound where the browser asks for one; without Web
Audio, the page's clock; the control bar by touch on a phone's screen, by
the mouse and by the keyboard, the seek slider, the new keys, the address
that follows the show, F12's file; the previews over the seek bar, a part
that loops and another pace, against the golden table; axe-core's audit; a
second visit without the network; daybreak.html from a file; the site as
make serve sends it.

    page_test.py --page SITE --daybreak INTRO

SITE is the folder of the page's files alone, build-web/site/; daybreak.html
lies beside it.
"""
import argparse
import gzip
import json
import math
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
import zlib
from fractions import Fraction

sys.path.insert(0, os.path.dirname(__file__))
from devtools import Browser, Server  # noqa: E402

Here = os.path.dirname(os.path.abspath(__file__))
Axe = os.path.join(Here, 'node_modules', 'axe-core', 'axe.min.js')

Seed = 7
Page = Daybreak = None
Middle = 2657   # the frame at half the show
FramePeriod = 1193182       # units of the show's clock a frame
ShowLength = 5315 * FramePeriod   # where the closing begins


def golden():
    """The CRC of each frame of a seed-1 run, by retrace."""
    with open(os.path.join(Here, '..', 'golden', 'seed-1.txt')) as f:
        return {int(r): crc for r, crc in (line.split() for line in f if line.strip())}


# Every frame the page shows, as the show hands it over: [retrace, crc].
ShownLog = """
window.shownLog = [];
const shownBefore = page.shown.bind(page);
page.shown = (retrace, step, position, crc, name) => {
  shownLog.push([retrace, crc >= 0 ? crc.toString(16).padStart(8, '0') : '']);
  shownBefore(retrace, step, position, crc, name);
};
"""


def png_rgb(path):
    """The 8-bit RGB bytes of a PNG as the capture writes them."""
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert (depth, colour) == (8, 2), f'{path}: not 8-bit RGB'
        elif kind == b'IDAT':
            idat += body
    raw, stride = zlib.decompress(idat), 3 * width
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a, b = (line[i - 3] if i >= 3 else 0), prior[i]
            c = prior[i - 3] if i >= 3 else 0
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
        rows.append(bytes(line))
        prior = line
    return b''.join(rows)


class Capture:
    """The native program's frames for the page's seed, from..until seconds."""

    def __init__(self, start, until):
        self.folder = tempfile.mkdtemp(prefix='daybreak-capture-')
        subprocess.run([Daybreak, '--capture', self.folder, '--seed', str(Seed), '--from', str(start),
                        '--until', str(until)], check=True, stdout=subprocess.DEVNULL)

    def crc(self, retrace):
        return f'{zlib.crc32(png_rgb(os.path.join(self.folder, f"frame-{retrace:06d}.png"))):08x}'

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def frame_at(seconds):
    """The first frame displayed at or after a time given as text: frame r is displayed at (r + 1) / 70 s."""
    return math.ceil(Fraction(seconds) * 70) - 1


def song_positions():
    """The song position of each frame as the native trace gives it: retrace -> 'order:row'."""
    with tempfile.TemporaryDirectory(prefix='daybreak-trace-') as folder:
        trace = os.path.join(folder, 'trace.txt')
        subprocess.run([Daybreak, '--headless', '--seed', str(Seed), '--trace', trace, '--trace-clock'], check=True,
                       stdout=subprocess.DEVNULL)
        with open(trace) as f:
            return {int(m[1]): m[2] for m in re.finditer(r'^\S+ (\d+) \d+ (\d+:\d+) frame$', f.read(), re.M)}


class Song:
    """The show's module as the program exports it, read here from its own bytes: each
    row's cells in the tracker's notation."""

    # Notes 1 to 48, C-1 to B-4, by their periods at finetune 0.
    Periods = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320, 302, 285,
               269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113, 107, 101, 95, 90, 85,
               80, 76, 71, 67, 64, 60, 57]
    Names = ['C-', 'C#', 'D-', 'D#', 'E-', 'F-', 'F#', 'G-', 'G#', 'A-', 'A#', 'B-']

    def __init__(self):
        with tempfile.TemporaryDirectory(prefix='daybreak-assets-') as folder:
            subprocess.run([Daybreak, '--export-assets', folder], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(folder, 'module.mod'), 'rb') as f:
                self.data = f.read()
        assert self.data[1080:1084] == b'M.K.'

    def note(self, period):
        if period == 0:
            return '---'
        if period not in self.Periods:
            return '???'
        n = self.Periods.index(period)
        return f'{self.Names[n % 12]}{n // 12 + 1}'

    def cells(self, order, row):
        """The four cells of a row of the order's pattern: 'C-3 05 A0F'."""
        pattern = self.data[952 + order]
        at = 1084 + 1024 * pattern + 16 * row
        out = []
        for b in (self.data[at + 4 * c:at + 4 * c + 4] for c in range(4)):
            period, sample = (b[0] & 15) << 8 | b[1], b[0] & 0xF0 | b[2] >> 4
            out.append(f'{self.note(period)} {sample:02X} {b[2] & 15:X}{b[3]:02X}')
        return out


def steps():
    """Where each step begins for the seed: (retrace, name, title) in the show's order."""
    out = subprocess.run([Daybreak, '--list-steps', '--seed', str(Seed)], check=True, capture_output=True,
                         text=True).stdout
    return [(int(m[2]), m[1], m[3]) for m in
            re.finditer(r'^\s*\d+\s+(\w+)\s+\S+ s\s+retrace\s+(\d+)\s+song \S+\s+(.+)$', out, re.M)]


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(Page)
        cls.steps = steps()
        cls.positions = song_positions()
        cls.song = Song()
        cls.capture = Capture(0, 30)
        cls.middle = Capture(37.9, 42)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.capture.close()
        cls.middle.close()

    def begin(self, name):
        return next(r for r, n, _ in self.steps if n == name)

    def step_at(self, retrace):
        """The step that draws that frame, by its name: the last to have begun by then."""
        return [n for r, n, _ in self.steps if r <= retrace][-1]

    def title_at(self, retrace):
        """Its title, as the viewers show it."""
        return [t for r, _, t in self.steps if r <= retrace][-1]

    def open(self, query, autoplay=True, before=None, screen=None, mobile=False):
        """The page at that address; `before` runs in it ahead of its own scripts; on a
        screen of (width, height) CSS pixels, a phone's when mobile."""
        browser = Browser(width=640, height=480, autoplay=autoplay)
        self.addCleanup(browser.close)
        if screen:
            browser.emulate(*screen, mobile=mobile, scale=3 if mobile else 1)
        if before:
            browser.send('Page.enable')
            browser.send('Page.addScriptToEvaluateOnNewDocument', source=before)
        browser.navigate(f'{self.server.url}index.html?{query}')
        browser.evaluate("document.body.dataset.frameCrc = ''")   # asks for the frames' CRCs
        return browser

    def wait_for(self, browser, what, timeout=10):
        """The dataset once what(dataset) holds; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            data = browser.dataset()
            if 'retrace' in data and what(data):
                return data
            time.sleep(0.05)
        self.fail(f'not within {timeout} s; the page shows {browser.dataset()}')

    def pause(self, browser):
        """Space, and the dataset once the page says it is paused and the
        sound heard up to then has had its frame."""
        browser.key('Space', ' ', 32)
        self.wait_for(browser, lambda d: 'paused' in browser.evaluate('document.title'))
        time.sleep(0.2)
        return browser.dataset()

    def sample(self, browser, seconds):
        """(page milliseconds, dataset) every 50 ms for that long."""
        samples, end = [], time.monotonic() + seconds
        while time.monotonic() < end:
            samples.append(browser.evaluate('[performance.now(), {...document.body.dataset}]'))
            time.sleep(0.05)
        return samples

    def test_the_site_holds_the_pages_files_and_nothing_else(self):
        names = set(os.listdir(Page))
        plain = {n for n in names if not n.endswith(('.gz', '.br'))}
        hashed = {re.sub(r'\.[0-9a-f]{10}\.', '.', n) for n in plain}
        self.assertEqual(hashed, {'index.html', 'page.js', 'sound.js', 'daybreak.js', 'daybreak.wasm', 'sw.js',
                                  'daybreak.webmanifest', 'daybreak-32.png', 'daybreak-192.png', 'daybreak-512.png',
                                  'show.png'})
        # Each text file also compressed, to the same bytes.
        brotli = shutil.which('brotli')
        for name in sorted(plain):
            if name.endswith('.png'):
                continue
            with self.subTest(name):
                with open(os.path.join(Page, name), 'rb') as f:
                    data = f.read()
                with open(os.path.join(Page, name + '.gz'), 'rb') as f:
                    self.assertEqual(gzip.decompress(f.read()), data)
                if brotli:
                    out = subprocess.run([brotli, '-d', '-c', os.path.join(Page, name + '.br')], check=True,
                                         capture_output=True).stdout
                    self.assertEqual(out, data)
        # What index.html and the worker name is there, under this build's names.
        with open(os.path.join(Page, 'index.html')) as f:
            page = f.read()
        named = set(re.findall(r'(?:src|href|data-show|data-wasm|data-sound|data-worker|"og:image" content)="([^"]+)"',
                               page)) - {'.'}
        named = {n for n in named if not n.startswith('?')}   # links to the show itself
        self.assertIn('show.png', named)
        self.assertEqual({n for n in named if not os.path.exists(os.path.join(Page, n))}, set())
        with open(os.path.join(Page, 'sw.js')) as f:
            kept = json.loads(re.search(r'const Files = (\[.*\]);', f.read())[1])
        self.assertEqual(set(kept), {'./'} | plain - {'sw.js', 'show.png'})

    def test_the_manifests_icons_are_whole_pixel_blow_ups(self):
        with open(os.path.join(Page, 'daybreak.webmanifest')) as f:
            manifest = json.load(f)
        self.assertEqual((manifest['name'], manifest['short_name'], manifest['display']),
                         ('Daybreak', 'Daybreak', 'fullscreen'))
        sizes = {}
        for icon in manifest['icons']:
            size = int(icon['sizes'].split('x')[0])
            sizes[size] = png_rgb(os.path.join(Page, icon['src']))
            self.assertEqual(len(sizes[size]), size * size * 3)
        self.assertEqual(sorted(sizes), [192, 512])
        # Both from one 64 px drawing: each block of the larger the same colour, and the same as the smaller's.
        small, large = sizes[192], sizes[512]
        for y in range(64):
            for x in range(64):
                colours = {small[3 * ((3 * y + dy) * 192 + 3 * x + dx):][:3] for dy in range(3) for dx in range(3)}
                colours |= {large[3 * ((8 * y + dy) * 512 + 8 * x + dx):][:3] for dy in range(8) for dx in range(8)}
                self.assertEqual(len(colours), 1, (x, y))

    def test_plays_70_frames_a_second_by_its_sound_with_the_captures_frames(self):
        browser = self.open(f'seed={Seed}')
        self.wait_for(browser, lambda d: int(d['retrace']) >= 35)
        samples = self.sample(browser, 6)
        self.assertEqual({d['audio'] for _, d in samples}, {'running'})
        # The slope of the retrace on screen against the page's own clock.
        ts = [t / 1000 for t, _ in samples]
        rs = [int(d['retrace']) for _, d in samples]
        mt, mr = sum(ts) / len(ts), sum(rs) / len(rs)
        rate = sum((t - mt) * (r - mr) for t, r in zip(ts, rs)) / sum((t - mt) ** 2 for t in ts)
        self.assertAlmostEqual(rate, 70, delta=70 * 0.02, msg=f'{rate:.2f} frames a second')
        self.assertGreater(ts[-1] - ts[0], 5.5)

        shown = {int(d['retrace']): d['frameCrc'] for _, d in samples}
        for retrace, crc in sorted(shown.items()):
            self.assertEqual(crc, self.capture.crc(retrace), f'frame {retrace}')
        self.assertGreaterEqual(len(set(shown.values())), 3, 'frames that differ were compared')

    def test_with_the_cpu_slowed_4x_no_task_is_long_from_load_to_the_end(self):
        # A phone's processor, as Lighthouse takes it: no task of the page's
        # over 50 ms, as the browser tells a page of them, from its load to
        # 80 s of show time (past the end); the seek bar knows the show's
        # length and steps while the opening plays. The page's largest tasks
        # are near 40 ms at 4x, so a machine busy with other work may push
        # one over: a second load tells that from a task the page makes long.
        first = self.long_tasks_at_4x()
        if first:
            self.assertEqual(self.long_tasks_at_4x(), [], f'and in the first load: {first}')

    def long_tasks_at_4x(self):
        """The long tasks of one load played to the end with the CPU slowed 4x."""
        observe = ("window.longTasks = []; new PerformanceObserver((list) => { for (const e of list.getEntries()) "
                   "longTasks.push([Math.round(e.startTime), Math.round(e.duration)]); })"
                   ".observe({ type: 'longtask', buffered: true });")
        browser = Browser(width=640, height=480)
        self.addCleanup(browser.close)
        browser.send('Emulation.setCPUThrottlingRate', rate=4)
        browser.send('Page.enable')
        browser.send('Page.addScriptToEvaluateOnNewDocument', source=observe)
        browser.navigate(f'{self.server.url}index.html?seed={Seed}')
        slider = "['aria-valuemax', 'aria-valuetext'].map((a) => document.querySelector('[data-control=\"seek\"]')" \
                 ".getAttribute(a)).concat(document.querySelectorAll('#marks i').length)"
        known = self.wait_for(browser, lambda d: browser.evaluate(slider)[0] == '76')
        self.assertLess(int(known['retrace']), self.begin('TitleReveal'), 'known while the opening plays')
        self.assertIn(' of 1:16, ', browser.evaluate(slider)[1])
        self.assertEqual(browser.evaluate(slider)[2], len(self.steps), 'a mark where each step begins')
        ended = "!document.getElementById('notice').hidden && " \
                "!document.querySelector('[data-notice=\"ended\"]').hidden"
        deadline = time.monotonic() + 240
        while not browser.evaluate(ended):
            self.assertLess(time.monotonic(), deadline, f'the show did not end: {browser.dataset()}')
            time.sleep(0.5)
        self.assertEqual(browser.dataset()['retrace'], '5314', 'the last frame shown')
        tasks = browser.evaluate('longTasks')
        browser.close()
        return tasks

    def test_space_pauses_and_seeks_land_on_the_captures_frames(self):
        browser = self.open(f'seed={Seed}&from=20')
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        held = self.pause(browser)
        time.sleep(0.5)
        self.assertEqual(browser.dataset()['retrace'], held['retrace'], 'paused, the picture holds')

        # Each seek from the frame on screen, while paused: where it lands.
        seeks = [
            ('PageDown', 34, lambda r: self.begin('DownwardWipe')),
            ('PageUp', 33, lambda r: self.begin('ParticleRain')),   # just into a step: the one before
            ('ArrowRight', 39, lambda r: r + 350),
            ('ArrowLeft', 37, lambda r: r - 350),
            ('Home', 36, lambda r: 0),
        ]
        for code, key_code, lands in seeks:
            with self.subTest(code):
                before = int(browser.dataset()['retrace'])
                browser.key(code, code, key_code)
                after = self.wait_for(browser, lambda d: int(d['retrace']) != before)
                retrace = int(after['retrace'])
                self.assertEqual(retrace, lands(before))
                self.assertEqual(after['step'], self.step_at(retrace) if retrace else 'start')
                self.assertEqual(after['frameCrc'], self.capture.crc(retrace))
                time.sleep(0.3)
                self.assertEqual(browser.dataset()['retrace'], after['retrace'], 'still paused')

        browser.key('Space', ' ', 32)
        landed = int(browser.dataset()['retrace'])
        self.wait_for(browser, lambda d: int(d['retrace']) > landed + 35)
        self.assertNotIn('paused', browser.evaluate('document.title'))

    def test_the_address_options(self):
        # The command line's checks, in its words.
        cases = [
            (f'seed={Seed}&from=LandscapeScene', 'LandscapeScene', None),
            (f'seed={Seed}&from=Landscape', 'LandscapeScene', None),
            (f'seed={Seed}&from=landscape', 'LandscapeScene', None),
            (f'seed={Seed}&from=44.6', 'LandscapeScene', None),
            (f'seed={Seed}&from=0:44.6', 'LandscapeScene', None),
            (f'seed={Seed}&from=abc', None, 'from: "abc" is neither a time nor a step'),
            (f'seed={Seed}&from=landscpe', None,
             'from: "landscpe" is neither a time nor a step; the nearest step is "Landscape"'),
            (f'seed={Seed}&from=76', None, 'from 76 is past the end of the show, at 1:15.928'),
            ('seed=-1', None, 'seed: "-1" is not a whole number from 0 to 4294967295'),
            (f'seed={Seed}&seed=2', None, 'seed is given more than once'),
            (f'seed={Seed}&from=1%00junk', None, 'from: the value holds a NUL byte'),
            (f'seed={Seed}&speed=3', None, 'speed: "3" is not a pace: 0.25 (or 1/4), 0.5 (or 1/2), 1 or 2'),
            (f'seed={Seed}&from=50&to=42', None, 'from 50 is past to'),
            (f'seed={Seed}&loop=1', None, 'loop takes no value: ?loop'),
        ]
        for query, step, refused in cases:
            with self.subTest(query):
                browser = self.open(query)
                if refused:
                    deadline = time.monotonic() + 10
                    notice = ''
                    while refused not in notice and time.monotonic() < deadline:
                        time.sleep(0.05)
                        notice = browser.evaluate("document.getElementById('notice').innerText")
                    self.assertIn(refused, notice)
                    self.assertNotIn('retrace', browser.dataset(), 'nothing is shown')
                    self.assertEqual(browser.evaluate("document.getElementById('plain').href"),
                                     f'{self.server.url}index.html', 'a way to the plain show')
                else:
                    data = self.wait_for(browser, lambda d: d['step'] != 'start')
                    self.assertEqual(data['step'], step)
                    self.assertGreaterEqual(int(data['retrace']), self.begin('LandscapeScene'))
                browser.close()

    def test_a_link_with_other_sites_tags_plays_and_keeps_them(self):
        tags = 'fbclid=IwAR0abc&utm_source=mastodon&ref=2&note=a%20b'
        browser = self.open(f'{tags}&seed={Seed}&from=0:20')
        data = self.wait_for(browser, lambda d: d['step'] == 'ParticleRain' and d['frameCrc'])
        self.assertEqual(data['frameCrc'], self.capture.crc(int(data['retrace'])))
        # The seed first, the time as typed, the tags as they came.
        self.wait_for_address(browser, lambda a: True)
        self.assertEqual(browser.evaluate('location.search'), f'?seed={Seed}&from=0:20&{tags}')
        held = self.pause(browser)
        landed = self.wait_for_address(browser, lambda a: a.get('from') != '0:20')
        self.assertEqual(frame_at(landed['from']), int(held['retrace']))
        self.assertEqual(browser.evaluate('location.search'), f'?seed={Seed}&from={landed["from"]}&{tags}')
        # A refusal links to the show without the page's own options, with the tags.
        refused = self.open(f'{tags}&seed=x')
        deadline = time.monotonic() + 10
        while 'seed: "x"' not in refused.evaluate("document.getElementById('notice').innerText"):
            self.assertLess(time.monotonic(), deadline, 'refused')
            time.sleep(0.05)
        self.assertEqual(refused.evaluate("document.getElementById('plain').href"),
                         f'{self.server.url}index.html?{tags}')

    def test_without_autoplay_the_first_frame_waits_for_a_click(self):
        browser = self.open(f'seed={Seed}', autoplay=False)
        data = self.wait_for(browser, lambda d: True)
        self.assertEqual(data['audio'], 'suspended')
        time.sleep(0.5)
        self.assertEqual(browser.dataset()['retrace'], '0', 'the first frame holds')
        notice = browser.evaluate("document.getElementById('notice').innerText")
        self.assertIn('Click or press Space to start', notice)
        # The warning comes first, with a way past the flashes that keeps the seed.
        self.assertLess(notice.index('Flashing light.'), notice.index('Space, a click'))
        self.assertEqual(browser.evaluate("document.getElementById('past-flashes').href"),
                         f'{self.server.url}index.html?seed={Seed}&from=Title')
        for kind in ('mousePressed', 'mouseReleased'):
            browser.send('Input.dispatchMouseEvent', type=kind, x=320, y=240, button='left', clickCount=1)
        data = self.wait_for(browser, lambda d: int(d['retrace']) > 35)
        self.assertEqual(data['audio'], 'running')
        self.assertTrue(browser.evaluate("document.getElementById('notice').hidden"))

    def test_without_web_audio_the_show_runs_silently_on_the_pages_clock(self):
        browser = self.open(f'seed={Seed}', before='window.AudioContext = undefined;')
        first = self.wait_for(browser, lambda d: int(d['retrace']) >= 35)
        self.assertEqual(first['audio'], 'none')
        start = time.monotonic()
        time.sleep(2)
        data = browser.dataset()
        rate = (int(data['retrace']) - int(first['retrace'])) / (time.monotonic() - start)
        self.assertAlmostEqual(rate, 70, delta=7)
        self.assertEqual(data['frameCrc'], self.capture.crc(int(data['retrace'])))
        held = self.pause(browser)
        time.sleep(0.5)
        self.assertEqual(browser.dataset()['retrace'], held['retrace'], 'paused, the picture holds')

    def address(self, browser):
        """The page's address options, as name: value."""
        return dict(urllib.parse.parse_qsl(browser.evaluate('location.search')[1:], keep_blank_values=True))

    def wait_for_address(self, browser, what, timeout=3):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            options = self.address(browser)
            if what(options):
                return options
            time.sleep(0.05)
        self.fail(f'not within {timeout} s; the address holds {self.address(browser)}')

    def test_the_address_after_keys_sent_together_reloads_to_the_frame_on_screen(self):
        # Each from a show that plays: the keys come in one go, and once the
        # show has landed (paused) the address, opened again, shows the frame
        # that was on screen.
        cases = [
            ('comma while playing', [('Comma', ',')], lambda r: True),
            ('period while playing', [('Period', '.')], lambda r: True),
            ('Space+Left', [('Space', ' '), ('ArrowLeft', 'ArrowLeft')], lambda r: True),
            ('Left+Space', [('ArrowLeft', 'ArrowLeft'), ('Space', ' ')], lambda r: True),
            ('Home+Space', [('Home', 'Home'), ('Space', ' ')], lambda r: r == 0),
            # half a second into ParticleRain, which began at 19.2 s: the step before
            ('PageUp+Space', [('PageUp', 'PageUp'), ('Space', ' ')], lambda r: r == self.begin('TitleSlide')),
        ]
        for name, keys, lands in cases:
            with self.subTest(name):
                browser = self.open(f'seed={Seed}&from=20')
                start = frame_at(20)
                self.wait_for(browser, lambda d: int(d['retrace']) > start + 35)
                browser.evaluate(f"""for (const [code, key] of {json.dumps(keys)})
                    document.dispatchEvent(new KeyboardEvent('keydown', {{code, key, bubbles: true}}))""")
                self.wait_for(browser, lambda d: 'paused' in browser.evaluate('document.title'))
                time.sleep(0.6)   # the address is written a few times a second at most
                shown = int(browser.dataset()['retrace'])
                self.assertTrue(lands(shown), f'landed on {shown}')
                again = self.open(browser.evaluate('location.search')[1:], autoplay=False)
                self.assertEqual(int(self.wait_for(again, lambda d: True)['retrace']), shown,
                                 browser.evaluate('location.search'))
                again.close()
                browser.close()

    def test_a_phone_starts_shows_the_controls_seeks_pauses_and_scrubs_by_touch(self):
        browser = self.open(f'seed={Seed}', autoplay=False, screen=(390, 844), mobile=True)
        self.wait_for(browser, lambda d: d['audio'] == 'suspended')
        browser.tap(195, 422)   # on the notice
        data = self.wait_for(browser, lambda d: int(d['retrace']) > 35)
        self.assertEqual(data['audio'], 'running')
        self.assertEqual(data['controls'], 'hidden')
        self.assertEqual(self.address(browser), {'seed': str(Seed)})

        # The picture fills the width at 4:3, the bar fits under it or over its
        # bottom, and every target on it is at least 44 CSS pixels tall.
        picture, bar = browser.rect('#view'), browser.rect('#bar')
        self.assertEqual((picture['left'], picture['width'], picture['height']), (0, 390, 292.5))
        self.assertEqual((bar['left'], bar['width']), (0, 390))
        self.assertGreaterEqual(bar['top'], picture['top'] + picture['height'] / 2)
        self.assertLessEqual(bar['top'] + bar['height'], 844)
        for control in ('play', 'steps', 'share', 'loop', 'rows', 'channel-1', 'channel-4', 'sound', 'fullscreen',
                        'seek'):
            with self.subTest(control):
                rect = browser.rect(f'[data-control="{control}"]')
                self.assertGreaterEqual(rect['height'], 44)
                self.assertGreaterEqual(rect['left'], 0)
                self.assertLessEqual(rect['left'] + rect['width'], 390, 'on the screen')

        # A tap on the picture shows the controls; it does not pause.
        browser.tap(195, picture['top'] + 100)
        self.wait_for(browser, lambda d: d['controls'] == 'shown', timeout=1)
        self.assertNotIn('paused', browser.evaluate('document.title'))

        # A tap in the seek bar's middle: half the show, within a second.
        seek = browser.rect('[data-control="seek"]')
        y = seek['top'] + seek['height'] / 2
        browser.tap(seek['left'] + seek['width'] / 2, y)
        self.wait_for(browser, lambda d: Middle <= int(d['retrace']) < Middle + 35, timeout=1)
        landed = self.wait_for_address(browser, lambda a: 'from' in a)
        self.assertEqual(frame_at(landed['from']), Middle)
        self.assertEqual(landed['seed'], str(Seed))

        # The play button pauses, on the capture's frame; the address holds it.
        play = browser.rect('[data-control="play"]')
        browser.tap(play['left'] + play['width'] / 2, play['top'] + play['height'] / 2)
        self.wait_for(browser, lambda d: 'paused' in browser.evaluate('document.title'))
        time.sleep(0.3)
        held = browser.dataset()
        self.assertEqual(held['controls'], 'shown', 'paused, the bar stays')
        self.assertEqual(held['frameCrc'], self.middle.crc(int(held['retrace'])))
        options = self.wait_for_address(browser, lambda a: frame_at(a['from']) == int(held['retrace']))
        self.assertEqual(options['seed'], str(Seed))

        # A drag along the bar: the picture follows before the finger lifts,
        # and the last place is where it stays.
        places = [0.2 + 0.05 * i for i in range(13)]
        browser.touch('touchStart', seek['left'] + places[0] * seek['width'], y)
        seen = set()
        for place in places[1:]:
            time.sleep(0.1)
            browser.touch('touchMove', seek['left'] + place * seek['width'], y)
            seen.add(browser.dataset()['retrace'])
        time.sleep(0.5)
        seen.add(browser.dataset()['retrace'])
        browser.touch('touchEnd')
        self.assertGreaterEqual(len(seen - {held['retrace']}), 3, f'frames shown while dragging: {sorted(seen)}')
        last = self.wait_for(browser, lambda d: abs(int(d['retrace']) - 0.8 * 5315) < 2, timeout=3)
        time.sleep(0.3)
        self.assertEqual(browser.dataset()['retrace'], last['retrace'], 'still paused')
        self.assertIn('paused', browser.evaluate('document.title'))

        # The full screen button, as the finger lifts; it leaves the show paused.
        full = browser.rect('[data-control="fullscreen"]')
        browser.tap(full['left'] + full['width'] / 2, full['top'] + full['height'] / 2)
        self.wait_for(browser, lambda d: browser.evaluate('!!document.fullscreenElement'), timeout=2)
        self.assertIn('paused', browser.evaluate('document.title'))

    def test_the_mouse_and_the_keys_at_960x720(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        self.assertEqual(browser.dataset()['controls'], 'hidden')

        # The bar appears when the pointer moves and hides 2 s after it stops.
        browser.mouse('mouseMoved', 480, 300)
        self.wait_for(browser, lambda d: d['controls'] == 'shown', timeout=0.5)
        moved = time.monotonic()
        self.wait_for(browser, lambda d: d['controls'] == 'hidden', timeout=4)
        self.assertAlmostEqual(time.monotonic() - moved, 2, delta=0.5)

        # Over the seek bar: the time and the step under the pointer; a click seeks there.
        seek = browser.rect('[data-control="seek"]')
        # The mouse's coordinates are whole pixels.
        x, y = round(seek['left'] + seek['width'] / 2), round(seek['top'] + seek['height'] / 2)
        browser.mouse('mouseMoved', x, y)
        self.wait_for(browser, lambda d: browser.evaluate("!document.getElementById('hover').hidden"), timeout=1)
        self.assertEqual(browser.evaluate("document.getElementById('hover').textContent"),
                         f'0:37.9 {self.title_at(Middle)}')
        browser.click(x, y)
        self.wait_for(browser, lambda d: Middle <= int(d['retrace']) < Middle + 35, timeout=1)
        # The address follows the landing (from=20, as typed, until then).
        landed = self.wait_for_address(browser, lambda a: frame_at(a['from']) != frame_at('20'))
        self.assertEqual(frame_at(landed['from']), Middle)

        # A click on the picture pauses; the keys step frames and set the sound.
        browser.click(480, 200)
        self.wait_for(browser, lambda d: 'paused' in browser.evaluate('document.title'))
        time.sleep(0.2)
        at = int(browser.dataset()['retrace'])
        self.assertEqual(browser.dataset()['controls'], 'shown', 'paused, the bar stays')
        steps = [('Period', '.', 190, at + 1), ('Period', '.', 190, at + 2), ('Comma', ',', 188, at + 1)]
        for code, key, key_code, lands in steps:
            with self.subTest(code):
                browser.key(code, key, key_code)
                data = self.wait_for(browser, lambda d: int(d['retrace']) == lands, timeout=2)
                self.assertEqual(data['frameCrc'], self.middle.crc(lands))
        sound = [('KeyM', 'm', 77, '100', 'true', 'muted'), ('KeyM', 'm', 77, '100', 'false', 'sound 100%'),
                 ('ArrowDown', 'ArrowDown', 40, '90', 'false', 'sound 90%'),
                 ('ArrowDown', 'ArrowDown', 40, '80', 'false', 'sound 80%'),
                 ('ArrowUp', 'ArrowUp', 38, '90', 'false', 'sound 90%')]
        for code, key, key_code, volume, off, status in sound:
            with self.subTest(f'{code} to {volume}% off {off}'):
                browser.key(code, key, key_code)
                self.wait_for(browser, lambda d: (d['volume'], d['soundOff']) == (volume, off), timeout=1)
                self.wait_for(browser, lambda d: status in browser.evaluate('document.title'), timeout=1)
        # The level shows in the status for a second.
        time.sleep(1.5)
        self.assertNotIn('sound', browser.evaluate('document.title'))

        # The wheel moves 5 s; the address follows the frame, paused.
        browser.mouse('mouseWheel', 480, 200, deltaX=0, deltaY=-100)
        data = self.wait_for(browser, lambda d: int(d['retrace']) == at + 1 + 350, timeout=2)
        self.assertEqual(frame_at(self.wait_for_address(
            browser, lambda a: frame_at(a['from']) == int(data['retrace']))['from']), at + 351)

        # F12: the frame on screen as a PNG file, the capture's pixels.
        downloads = tempfile.mkdtemp(prefix='daybreak-downloads-')
        self.addCleanup(shutil.rmtree, downloads, ignore_errors=True)
        browser.send('Browser.setDownloadBehavior', to_browser=True, behavior='allow', downloadPath=downloads)
        browser.key('F12', 'F12', 123)
        shot = os.path.join(downloads, f'daybreak-{at + 351:06d}.png')
        deadline = time.monotonic() + 5
        while not os.path.exists(shot) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(f'{zlib.crc32(png_rgb(shot)):08x}', data['frameCrc'])


    def test_previews_over_the_seek_bar_are_the_golden_frames_while_the_show_plays_on(self):
        frames = golden()
        browser = self.open('seed=1&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['frameCrc'] and int(d['retrace']) > frame_at(20) + 35)
        browser.evaluate(ShownLog)
        seek = browser.rect('[data-control="seek"]')
        y = round(seek['top'] + seek['height'] / 2)
        for fraction in (0.05, 0.3, 0.62, 0.8, 0.97):
            with self.subTest(fraction):
                x = round(seek['left'] + fraction * seek['width'])
                place = min(max((x - seek['left']) / seek['width'], 0), 1)
                t = int(place * ShowLength)   # the hover label's time, as the show takes it
                frame = 0 if t <= FramePeriod else -(-t // FramePeriod) - 1
                browser.mouse('mouseMoved', x, y)
                data = self.wait_for(browser, lambda d: d.get('previewRetrace') == str(frame), timeout=2)
                self.assertEqual(data['previewCrc'], frames[frame])
                self.assertFalse(browser.evaluate("document.querySelector('[data-control=\"preview\"]').hidden"))
                time.sleep(0.3)
        shown = browser.evaluate('shownLog')
        self.assertGreater(len(shown), 70, 'the show played on meanwhile')
        self.assertTrue(all(a[0] < b[0] for a, b in zip(shown, shown[1:])), 'on, never back')
        for retrace, crc in shown:
            self.assertEqual(crc, frames[retrace], f'frame {retrace}')
        # Off the seek bar the preview goes, and with it what the page says of it.
        browser.mouse('mouseMoved', 480, 200)
        self.wait_for(browser, lambda d: 'previewRetrace' not in d, timeout=1)
        self.assertTrue(browser.evaluate("document.getElementById('hover').hidden"))

    def test_a_part_loops_from_40_to_42_on_its_first_frame_exactly(self):
        frames = golden()
        first, last = 2799, 2939   # displayed at 40.0 s and 42.0 s
        browser = self.open('seed=1&from=40&to=42&loop')
        browser.evaluate(ShownLog)
        start = time.monotonic()
        self.wait_for(browser, lambda d: 'loopFrom' in d)
        self.assertEqual(self.address(browser), {'seed': '1', 'from': '40.000', 'to': '42.000', 'loop': ''})
        while time.monotonic() - start < 10:
            time.sleep(0.25)
        data = browser.dataset()
        self.assertEqual((data['loopFrom'], data['loopTo']), (str(first), str(last)))
        shown = browser.evaluate('shownLog')
        self.assertTrue(all(first <= r <= last for r, _ in shown), sorted({r for r, _ in shown})[:5])
        wraps = [i for i in range(1, len(shown)) if shown[i][0] < shown[i - 1][0]]
        self.assertGreaterEqual(len(wraps), 4, 'it came round again and again')
        for i in wraps:
            self.assertEqual(shown[i - 1][0], last, 'the part played to its last frame')
            self.assertEqual(shown[i], [first, frames[first]], 'and started over on its first, exactly')
        for retrace, crc in shown:
            if crc:
                self.assertEqual(crc, frames[retrace], f'frame {retrace}')
        self.assertIn('loop 0:40.0-0:42.0', browser.evaluate('document.title'))
        # L ends it: the show plays on to to= and ends there; the address keeps to= as typed.
        browser.key('KeyL', 'l', 76)
        options = self.wait_for_address(browser, lambda a: 'loop' not in a)
        self.assertEqual(options['to'], '42')
        self.assertNotIn('loopFrom', browser.dataset())
        notice = "document.getElementById('notice').hidden ? '' : document.getElementById('notice').innerText"
        deadline = time.monotonic() + 5
        while 'watch it again' not in browser.evaluate(notice):
            self.assertLess(time.monotonic(), deadline, 'the show ended at 42 s')
            time.sleep(0.05)
        self.assertEqual(browser.evaluate('shownLog')[-1][0], last)

    def test_at_half_the_pace_35_frames_a_second_of_the_golden_run(self):
        frames = golden()
        browser = self.open('seed=1&from=20&speed=0.5')
        self.wait_for(browser, lambda d: int(d['retrace']) >= frame_at(20) + 35 and d['frameCrc'])
        self.assertEqual(browser.dataset()['speed'], '0.5')
        browser.evaluate(ShownLog)
        samples = self.sample(browser, 4)
        ts = [t / 1000 for t, _ in samples]
        rs = [int(d['retrace']) for _, d in samples]
        mt, mr = sum(ts) / len(ts), sum(rs) / len(rs)
        rate = sum((t - mt) * (r - mr) for t, r in zip(ts, rs)) / sum((t - mt) ** 2 for t in ts)
        self.assertAlmostEqual(rate, 35, delta=3.5, msg=f'{rate:.2f} frames a second')
        shown = browser.evaluate('shownLog')
        self.assertTrue(all(a[0] < b[0] for a, b in zip(shown, shown[1:])), 'on, never back')
        for retrace, crc in shown:
            self.assertEqual(crc, frames[retrace], f'frame {retrace}')
        self.assertEqual(self.wait_for_address(browser, lambda a: 'speed' in a)['speed'], '0.5')
        # ] is the show's own pace again, and the address has no speed= then.
        browser.key('BracketRight', ']', 221)
        self.wait_for(browser, lambda d: d['speed'] == '1', timeout=2)
        self.wait_for_address(browser, lambda a: 'speed' not in a)
        before = int(browser.dataset()['retrace'])
        time.sleep(1)
        self.assertAlmostEqual(int(browser.dataset()['retrace']) - before, 70, delta=14)
        # The speed button goes round the paces, slower first.
        browser.mouse('mouseMoved', 480, 300)
        self.wait_for(browser, lambda d: d['controls'] == 'shown', timeout=1)
        speed = browser.rect('[data-control="speed"]')
        for pace in ('0.5', '0.25', '2', '1'):
            browser.click(round(speed['left'] + speed['width'] / 2), round(speed['top'] + speed['height'] / 2))
            self.wait_for(browser, lambda d: d['speed'] == pace, timeout=2)

    def controls_seen(self, browser):
        return float(browser.evaluate("getComputedStyle(document.getElementById('bar')).opacity")) == 1

    def test_the_keyboard_reaches_every_control_and_the_seek_slider(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        held = int(self.pause(browser)['retrace'])
        # The phone's media controls know the step and that it is paused.
        self.assertEqual(browser.evaluate('[navigator.mediaSession.metadata.title, navigator.mediaSession.playbackState]'),
                         ['Particle rain', 'paused'])
        order = []
        for _ in range(13):
            browser.key('Tab', 'Tab', 9)
            order.append(browser.evaluate('document.activeElement.dataset.control'))
        self.assertEqual(order, ['play', 'steps', 'share', 'speed', 'loop', 'rows', 'channel-1', 'channel-2',
                                 'channel-3', 'channel-4', 'sound', 'fullscreen', 'seek'])
        self.wait_for(browser, lambda d: self.controls_seen(browser), timeout=1)
        self.assertTrue(browser.evaluate("document.getElementById('status').hidden"), 'Tab is not the status line')

        def slider():
            return browser.evaluate("(({role, ariaValueMin, ariaValueMax, ariaValueNow, ariaValueText}) => "
                                    "[role, ariaValueMin, ariaValueMax, ariaValueNow, ariaValueText])"
                                    "(document.activeElement)")

        seconds = (held + 1) // 70
        self.assertEqual(slider(), ['slider', '0', '76', str(seconds), f'0:{seconds:02} of 1:16, Particle rain'])
        # The arrows move 5 s, Home and End go to the ends.
        moves = [('ArrowRight', 39, held + 350), ('ArrowUp', 38, held + 700), ('ArrowLeft', 37, held + 350),
                 ('Home', 36, 0), ('End', 35, 5314)]
        for code, key_code, lands in moves:
            with self.subTest(code):
                browser.key(code, code, key_code)
                data = self.wait_for(browser, lambda d: int(d['retrace']) == lands, timeout=3)
                self.assertEqual(slider()[4].split(',')[1].strip(), self.title_at(lands) if lands else 'start')
                self.assertEqual(slider()[3], str((lands + 1) // 70))
        self.assertEqual(data['retrace'], '5314', 'the last frame, paused')

        # Space and Enter press the button the keyboard is on, not the show's pause.
        browser.key('Tab', 'Tab', 9, shift=True)
        browser.key('Tab', 'Tab', 9, shift=True)
        self.assertEqual(browser.evaluate('document.activeElement.dataset.control'), 'sound')
        browser.key('Space', ' ', 32, text=' ')
        self.wait_for(browser, lambda d: d['soundOff'] == 'true', timeout=1)
        self.assertEqual(browser.evaluate('document.activeElement.ariaPressed'), 'true')
        browser.key('Enter', 'Enter', 13, text='\r')
        self.wait_for(browser, lambda d: d['soundOff'] == 'false', timeout=1)
        self.assertIn('paused', browser.evaluate('document.title'))
        self.assertEqual(browser.dataset()['retrace'], '5314')
        # I shows the status line and hides it again.
        for hidden in (False, True):
            browser.key('KeyI', 'i', 73, text='i')
            self.assertEqual(browser.evaluate("document.getElementById('status').hidden"), hidden)
        # Alt+L loops the step shown, the parade, to the last frame; Shift+L, with a part looping, ends it.
        browser.key('KeyL', 'l', 76, alt=True)
        data = self.wait_for(browser, lambda d: 'loopFrom' in d, timeout=1)
        self.assertEqual((int(data['loopFrom']), int(data['loopTo'])), (self.begin('ObjectParade'), 5314))
        browser.key('KeyL', 'L', 76, text='L', shift=True)
        self.wait_for(browser, lambda d: 'loopFrom' not in d, timeout=1)

    def rows_shown(self, browser):
        """The rows' table as the page has it: its caption, and each row's cells, the playing one's index."""
        return browser.evaluate("""(() => {
            const table = document.querySelector('#rows table');
            const rows = [...table.tBodies[0].rows];
            return [table.caption.textContent, rows.map((r) => [...r.cells].map((c) => c.textContent)),
                    rows.findIndex((r) => r.getAttribute('aria-current') === 'true')];
        })()""")

    def test_r_shows_the_rows_of_the_frame_on_screen_at_the_traces_song_position(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        self.assertTrue(browser.evaluate("document.getElementById('rows').hidden"))
        # Playing, every frame on screen carries the trace's position for it.
        for _, data in self.sample(browser, 1):
            self.assertEqual(data['patternRow'], self.positions[int(data['retrace'])], f'frame {data["retrace"]}')
        browser.key('KeyR', 'r', 82)
        self.wait_for(browser, lambda d: not browser.evaluate("document.getElementById('rows').hidden"), timeout=1)
        self.assertEqual(browser.evaluate("document.getElementById('rows').getAttribute('aria-label')"),
                         "The song's rows")
        held = int(self.pause(browser)['retrace'])

        # Paused at ten places, 5 s apart: the song position of the frame on
        # screen, and its row and the four before and after it as the module has them.
        for place in range(1, 11):
            with self.subTest(place=place):
                browser.key('ArrowRight', 'ArrowRight', 39)
                data = self.wait_for(browser, lambda d: int(d['retrace']) == held + 350 * place, timeout=3)
                position = self.positions[int(data['retrace'])]
                self.assertEqual(data['patternRow'], position)
                order, row = map(int, position.split(':'))
                caption, rows, playing = self.rows_shown(browser)
                self.assertEqual(caption, f'Order {order}, row {row}')
                self.assertEqual(playing, 4)
                for i, cells in enumerate(rows):
                    near = row - 4 + i
                    want = [str(near), *self.song.cells(order, near)] if 0 <= near < 64 else [''] * 5
                    self.assertEqual(cells, want, f'row {near} of order {order}')
        self.assertIn('paused', browser.evaluate('document.title'))
        browser.key('KeyR', 'r', 82)
        self.wait_for(browser, lambda d: browser.evaluate("document.getElementById('rows').hidden"), timeout=1)

    def test_muting_channels_sets_the_dataset_and_leaves_every_frame_as_it_was(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain' and d['frameCrc'])
        self.assertEqual(browser.dataset()['muted'], '')
        browser.key('Digit1', '1', 49)
        self.wait_for(browser, lambda d: d['muted'] == '1' and 'muted 1' in browser.evaluate('document.title'),
                      timeout=1)
        shown = {int(d['retrace']): d['frameCrc'] for _, d in self.sample(browser, 2)}
        for retrace, crc in sorted(shown.items()):
            self.assertEqual(crc, self.capture.crc(retrace), f'frame {retrace}')
        self.assertGreaterEqual(len(shown), 20)
        self.assertEqual(browser.dataset()['soundOff'], 'false', 'the sound level is not muted')

        # Shift with a channel hears it alone; 0 hears all again; the bar's
        # toggles by the mouse and by the keyboard.
        browser.key('Digit3', '#', 51, shift=True)
        self.wait_for(browser, lambda d: d['muted'] == '1,2,4', timeout=1)
        browser.key('Digit0', '0', 48)
        self.wait_for(browser, lambda d: d['muted'] == '', timeout=1)
        browser.mouse('mouseMoved', 480, 300)
        self.wait_for(browser, lambda d: d['controls'] == 'shown' and self.controls_seen(browser), timeout=1)
        toggle = browser.rect('[data-control="channel-2"]')
        browser.click(round(toggle['left'] + toggle['width'] / 2), round(toggle['top'] + toggle['height'] / 2))
        self.wait_for(browser, lambda d: d['muted'] == '2', timeout=1)
        self.assertEqual(browser.evaluate("document.querySelector('[data-control=\"channel-2\"]').ariaPressed"), 'true')
        browser.evaluate("document.querySelector('[data-control=\"channel-4\"]').focus()")
        browser.key('Space', ' ', 32, text=' ')
        self.wait_for(browser, lambda d: d['muted'] == '2,4', timeout=1)
        self.assertNotIn('paused', browser.evaluate('document.title'), 'Space pressed the toggle, not pause')
        data = browser.dataset()
        self.assertEqual(data['frameCrc'], self.capture.crc(int(data['retrace'])))

    def test_share_copies_the_address_of_the_moment_where_the_system_has_no_share(self):
        browser = self.open(f'utm_source=x&seed={Seed}&from=20', screen=(960, 720))
        browser.send('Browser.grantPermissions', to_browser=True, origin=self.server.url.rstrip('/'),
                     permissions=['clipboardReadWrite', 'clipboardSanitizedWrite'])
        self.assertFalse(browser.evaluate('!!navigator.share'), 'a browser without a share sheet')
        data = self.wait_for(browser, lambda d: int(d['retrace']) > 1400 + 70)
        browser.mouse('mouseMoved', 480, 300)
        self.wait_for(browser, lambda d: d['controls'] == 'shown', timeout=1)
        share = browser.rect('[data-control="share"]')
        browser.click(round(share['left'] + share['width'] / 2), round(share['top'] + share['height'] / 2))
        self.wait_for(browser, lambda d: browser.evaluate("document.getElementById('shared').textContent") ==
                      'address copied', timeout=2)
        copied = urllib.parse.urlsplit(browser.evaluate('navigator.clipboard.readText()'))
        self.assertEqual(copied.path, '/index.html')
        options = urllib.parse.parse_qsl(copied.query)
        self.assertEqual([n for n, _ in options], ['seed', 'from', 'utm_source'])
        # The address's time is the frame on screen at the click, which a
        # loaded machine may not yet have moved past the one read above.
        self.assertGreaterEqual(frame_at(dict(options)['from']), int(data['retrace']), 'the moment, not the start')
        self.assertNotIn('paused', browser.evaluate('document.title'), 'sharing leaves the show playing')

    def axe_violations(self, browser):
        """What axe-core finds on the page as it is."""
        if not os.path.exists(Axe):
            self.fail(f'no {Axe}: scripts/setup.sh test installs it (npm ci in tests/web)')
        if not browser.evaluate("typeof axe !== 'undefined'"):
            with open(Axe) as f:
                browser.evaluate(f.read())
        self.assertTrue(browser.evaluate('axe.version'))
        return browser.evaluate("axe.run(document).then((r) => r.violations.map((v) => "
                                "`${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`))")

    def test_axe_finds_nothing_with_the_bar_and_the_rows_shown_and_paused(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        browser.key('KeyR', 'r', 82)
        self.pause(browser)
        self.wait_for(browser, lambda d: not browser.evaluate("document.getElementById('rows').hidden"), timeout=1)
        browser.mouse('mouseMoved', 480, 300)
        self.wait_for(browser, lambda d: d['controls'] == 'shown' and self.controls_seen(browser), timeout=1)
        self.assertEqual(self.axe_violations(browser), [])

    def steps_shown(self, browser):
        """The list of steps as a screen reader meets it: [title, time, current] a button, or None while closed."""
        return browser.evaluate("""document.getElementById('steps').hidden ? null :
            [...document.querySelectorAll('#steps ul > li > button')].map((b) =>
              [b.firstChild.textContent, b.querySelector('span').textContent, b.getAttribute('aria-current') === 'true'])""")

    def focused_step(self, browser):
        return browser.evaluate("document.activeElement.closest('#steps') ? document.activeElement.firstChild.textContent"
                                " : document.activeElement.dataset.control")

    def test_the_list_of_steps_by_the_pointer_the_keys_and_a_screen_reader(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        browser.mouse('mouseMoved', 480, 300)
        self.wait_for(browser, lambda d: d['controls'] == 'shown', timeout=1)
        toggle = browser.rect('[data-control="steps"]')
        browser.click(round(toggle['left'] + toggle['width'] / 2), round(toggle['top'] + toggle['height'] / 2))
        shown = self.steps_shown(browser)
        self.assertEqual(len(shown), 19)
        self.assertEqual([(t, n) for _, n, t in self.steps],
                         [(t, n) for (t, _, _), (_, n, _) in zip(shown, self.steps)])
        self.assertEqual([t for t, _, current in shown if current], ['Particle rain'], 'the step on screen')
        self.assertEqual(shown[4][1], '0:19.1')
        self.assertEqual(browser.evaluate("document.querySelector('[data-control=\"steps\"]').ariaExpanded"), 'true')
        self.assertEqual(self.focused_step(browser), 'Particle rain', 'the keyboard is on the step shown')
        self.assertEqual(self.axe_violations(browser), [], 'the list open')

        # The arrows move between the steps, Enter jumps to one.
        for code, key_code, focused in [('ArrowDown', 40, 'Rain swept away'), ('ArrowDown', 40, 'Sky and caption'),
                                        ('ArrowUp', 38, 'Rain swept away'), ('End', 35, 'Parade'),
                                        ('Home', 36, 'Opening'), ('ArrowDown', 40, 'Title')]:
            browser.key(code, code, key_code)
            self.assertEqual(self.focused_step(browser), focused, code)
        browser.key('Enter', 'Enter', 13, text='\r')
        data = self.wait_for(browser, lambda d: d['step'] == 'TitleReveal', timeout=2)
        self.assertEqual(int(data['retrace']), self.begin('TitleReveal'))
        self.assertEqual(data['frameCrc'], self.capture.crc(int(data['retrace'])))
        self.assertIsNone(self.steps_shown(browser), 'a jump closes the list')
        self.assertEqual(self.focused_step(browser), 'steps', 'and the keyboard is back on its button')

        # S opens it too; Esc closes it and the show goes on.
        browser.key('KeyS', 's', 83, text='s')
        self.wait_for(browser, lambda d: self.steps_shown(browser) is not None, timeout=1)
        browser.key('Escape', 'Escape', 27)
        self.assertIsNone(self.steps_shown(browser))
        at = int(browser.dataset()['retrace'])
        self.wait_for(browser, lambda d: int(d['retrace']) > at + 20, timeout=2)
        self.assertTrue(browser.evaluate("document.getElementById('notice').hidden"), 'Esc did not end the show')

        # A click on a step jumps there; a click beside the list closes it and does not pause.
        browser.key('KeyS', 's', 83, text='s')
        self.wait_for(browser, lambda d: self.steps_shown(browser) is not None, timeout=1)
        browser.evaluate("document.querySelector('#steps li:nth-child(16) button').scrollIntoView({block: 'nearest'})")
        landscape = browser.rect('#steps li:nth-child(16) button')
        browser.click(round(landscape['left'] + 20), round(landscape['top'] + landscape['height'] / 2))
        data = self.wait_for(browser, lambda d: d['step'] == 'LandscapeScene', timeout=2)
        self.assertEqual(int(data['retrace']), self.begin('LandscapeScene'))
        browser.key('KeyS', 's', 83, text='s')
        self.wait_for(browser, lambda d: self.steps_shown(browser) is not None, timeout=1)
        browser.click(40, 40)
        self.assertIsNone(self.steps_shown(browser))
        time.sleep(0.3)
        self.assertNotIn('paused', browser.evaluate('document.title'))

    def test_seen_at_a_glance_a_pause_by_key_mute_and_a_screenshots_name(self):
        browser = self.open(f'seed={Seed}&from=20', screen=(960, 720))
        self.wait_for(browser, lambda d: d['step'] == 'ParticleRain')
        self.assertEqual(browser.dataset()['controls'], 'hidden')
        # Space with the pointer nowhere on the page: the bar shows, and stays.
        self.pause(browser)
        self.assertEqual(browser.dataset()['controls'], 'shown')
        time.sleep(2.5)
        self.assertEqual(browser.dataset()['controls'], 'shown', 'while paused')
        # Muted, the title says so for as long as it lasts.
        browser.key('KeyM', 'm', 77)
        self.wait_for(browser, lambda d: d['soundOff'] == 'true', timeout=1)
        time.sleep(1.5)
        self.assertTrue(browser.evaluate('document.title').endswith(' - paused - muted'), browser.evaluate('document.title'))
        # F12 names the file over the picture for two seconds.
        retrace = int(browser.dataset()['retrace'])
        browser.key('F12', 'F12', 123)
        self.assertEqual(browser.evaluate("document.getElementById('note').textContent"),
                         f'saved daybreak-{retrace:06d}.png')
        time.sleep(2.3)
        self.assertEqual(browser.evaluate("document.getElementById('note').textContent"), '')

    def test_the_status_line_breaks_between_words_on_a_phone(self):
        browser = self.open(f'seed={Seed}&from=59', screen=(390, 844), mobile=True)
        self.wait_for(browser, lambda d: d['step'] == 'ObjectOverPicture')
        browser.key('KeyI', 'i', 73, text='i')
        strip, picture = browser.rect('#status'), browser.rect('#view')
        self.assertLessEqual(strip['width'], picture['width'])
        lines = (browser.evaluate("document.getElementById('status').height") - 2) // 10
        self.assertGreaterEqual(lines, 2, 'one line would not fit: "Object over the picture - 0:59.0 / 1:15.9 - ..."')

    def test_a_second_visit_plays_without_the_network_and_a_new_build_replaces_the_old(self):
        site = tempfile.mkdtemp(prefix='daybreak-site-')
        self.addCleanup(shutil.rmtree, site, ignore_errors=True)
        shutil.copytree(Page, site, dirs_exist_ok=True)
        server = Server(site)
        self.addCleanup(server.close)
        browser = Browser(width=640, height=480)
        self.addCleanup(browser.close)
        url = f'{server.url}index.html?seed={Seed}'
        browser.navigate(url)
        caches = "caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys())" \
                 ".then((r) => [n, r.map((q) => new URL(q.url).pathname.slice(1))]))))"
        deadline = time.monotonic() + 10
        while not (browser.evaluate('navigator.serviceWorker.ready.then((r) => !!r.active)') and
                   browser.evaluate(caches)):
            self.assertLess(time.monotonic(), deadline, 'the worker took the site')
            time.sleep(0.1)
        [(old, kept)] = browser.evaluate(caches)
        self.assertIn('index.html', kept)

        # The network off, and the server too, which the worker would still reach.
        browser.send('Network.enable')
        browser.send('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        server.close()
        self.assertFalse(browser.evaluate(f"fetch('{server.url}daybreak.webmanifest?x', {{cache: 'no-store'}})"
                                          ".then(() => true, () => false)"), 'the network is off')
        browser.navigate(f'{url}&from=20')
        browser.evaluate("document.body.dataset.frameCrc = ''")
        data = self.wait_for(browser, lambda d: d['step'] == 'ParticleRain' and d['frameCrc'])
        self.assertEqual(data['frameCrc'], self.capture.crc(int(data['retrace'])))

        # A new build: another worker with its own cache, and the old cache gone.
        server = Server(site, port=server.port)
        self.addCleanup(server.close)
        browser.send('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        with open(os.path.join(site, 'sw.js')) as f:
            worker = f.read()
        new = old[:-4] + ('0000' if not old.endswith('0000') else '1111')
        with open(os.path.join(site, 'sw.js'), 'w') as f:
            f.write(worker.replace(old, new))
        os.remove(os.path.join(site, 'sw.js.gz'))
        if os.path.exists(os.path.join(site, 'sw.js.br')):
            os.remove(os.path.join(site, 'sw.js.br'))
        browser.navigate(url)
        deadline = time.monotonic() + 10
        while [n for n, _ in browser.evaluate(caches)] != [new]:
            self.assertLess(time.monotonic(), deadline, f'caches: {browser.evaluate(caches)}')
            time.sleep(0.1)

    def test_the_page_in_one_file_plays_from_a_file_with_the_captures_frames(self):
        one = os.path.join(os.path.dirname(os.path.abspath(Page)), 'daybreak.html')
        browser = Browser(width=640, height=480)
        self.addCleanup(browser.close)
        browser.navigate(f'file://{one}?seed={Seed}')
        browser.evaluate("document.body.dataset.frameCrc = ''")
        self.wait_for(browser, lambda d: int(d['retrace']) >= 35)
        samples = self.sample(browser, 2)
        self.assertEqual({d['audio'] for _, d in samples}, {'running'})
        shown = {int(d['retrace']): d['frameCrc'] for _, d in samples}
        for retrace, crc in sorted(shown.items()):
            self.assertEqual(crc, self.capture.crc(retrace), f'frame {retrace}')
        self.assertGreaterEqual(len(shown), 20)

    def test_playing_again_after_esc_keeps_what_the_visitor_set(self):
        browser = self.open(f'seed={Seed}&from=70')
        self.wait_for(browser, lambda d: int(d['retrace']) > 70 * 70)
        for code, key, key_code in [('ArrowDown', 'ArrowDown', 40)] * 2 + [('KeyM', 'm', 77), ('KeyL', 'l', 76),
                                                                           ('Digit3', '3', 51)]:
            browser.key(code, key, key_code)
        self.wait_for(browser, lambda d: (d['volume'], d['soundOff'], d['muted']) == ('80', 'true', '3'), timeout=2)
        browser.key('Escape', 'Escape', 27)
        notice = "document.getElementById('notice').hidden ? '' : document.getElementById('notice').innerText"
        deadline = time.monotonic() + 3
        while 'watch it again' not in browser.evaluate(notice):
            self.assertLess(time.monotonic(), deadline, 'the show ended')
            time.sleep(0.05)
        browser.key('Space', ' ', 32)
        data = self.wait_for(browser, lambda d: 35 < int(d['retrace']) < 70 * 60)
        self.assertEqual((data['volume'], data['soundOff'], data['muted']), ('80', 'true', '3'))
        self.assertEqual(browser.evaluate('page.sound.gainWanted'), 0, 'heard muted')
        self.assertIn('loop', browser.evaluate('document.title'))
        browser.key('KeyM', 'm', 77)
        self.wait_for(browser, lambda d: d['soundOff'] == 'false', timeout=1)
        self.assertAlmostEqual(browser.evaluate('page.sound.gainWanted'), 0.8)

    def test_a_phone_without_full_screen_fills_the_window_with_the_picture_turned(self):
        before = 'delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;'
        browser = self.open(f'seed={Seed}&from=20', autoplay=False, screen=(390, 844), mobile=True, before=before)
        self.wait_for(browser, lambda d: d['audio'] == 'suspended')
        told = browser.evaluate("document.getElementById('notice').innerText")
        self.assertIn('Tap to start', told)
        self.assertNotIn('Space', told, 'a touch screen is told of taps')
        browser.tap(195, 422)
        self.wait_for(browser, lambda d: d['audio'] == 'running' and int(d['retrace']) > 1400 + 35)
        picture = browser.rect('#view')
        browser.tap(195, picture['top'] + 100)
        self.wait_for(browser, lambda d: d['controls'] == 'shown', timeout=1)
        full = browser.rect('[data-control="fullscreen"]')
        browser.tap(full['left'] + full['width'] / 2, full['top'] + full['height'] / 2)
        # The show asks for it as the finger lifts, at its next look at the page.
        self.wait_for(browser, lambda d: browser.evaluate(
            "document.querySelector('[data-control=\"fullscreen\"]').ariaPressed") == 'true', timeout=1)
        view = browser.rect('#view')
        self.assertEqual((round(view['width']), round(view['height'])), (390, 520), 'sideways, as large as it goes')
        # The seek bar runs down the screen now: its middle is half the show.
        self.assertEqual(browser.dataset()['controls'], 'shown')
        seek = browser.rect('[data-control="seek"]')
        self.assertGreater(seek['height'], seek['width'])
        browser.tap(seek['left'] + seek['width'] / 2, seek['top'] + seek['height'] / 2)
        self.wait_for(browser, lambda d: Middle <= int(d['retrace']) < Middle + 35, timeout=2)

    def get(self, url, encodings=''):
        request = urllib.request.Request(url, headers={'Accept-Encoding': encodings} if encodings else {})
        with urllib.request.urlopen(request) as reply:
            return reply.status, dict(reply.headers), reply.read()

    def test_the_site_is_sent_as_a_server_would(self):
        wasm = next(n for n in os.listdir(Page) if re.fullmatch(r'daybreak\.[0-9a-f]{10}\.wasm', n))
        brotli = shutil.which('brotli')
        cases = [
            (wasm, 'gzip, deflate, br', 'br' if brotli else 'gzip', 'application/wasm', 'immutable'),
            (wasm, 'gzip', 'gzip', 'application/wasm', 'immutable'),
            (wasm, 'br;q=0, gzip', 'gzip', 'application/wasm', 'immutable'),
            (wasm, '', None, 'application/wasm', 'immutable'),
            ('', 'gzip, br', 'br' if brotli else 'gzip', 'text/html; charset=utf-8', 'no-cache'),
            ('index.html?seed=7', 'gzip', 'gzip', 'text/html; charset=utf-8', 'no-cache'),
            ('sw.js', 'gzip', 'gzip', 'text/javascript', 'no-cache'),
            ('daybreak.webmanifest', 'gzip', 'gzip', 'application/manifest+json', 'no-cache'),
            ('daybreak-192.png', 'gzip', None, 'image/png', 'no-cache'),
        ]
        for path, encodings, encoding, kind, keep in cases:
            with self.subTest(f'{path} {encodings}'):
                status, headers, body = self.get(self.server.url + path, encodings)
                self.assertEqual((status, headers.get('Content-Encoding'), headers['Content-Type']),
                                 (200, encoding, kind))
                self.assertIn(keep, headers['Cache-Control'])
                if encoding == 'gzip':
                    body = gzip.decompress(body)
                elif encoding == 'br':
                    body = subprocess.run([brotli, '-d', '-c'], input=body, check=True, capture_output=True).stdout
                with open(os.path.join(Page, path.split('?')[0] or 'index.html'), 'rb') as f:
                    self.assertEqual(body, f.read())
        # Asked again with what it had: not modified.
        _, headers, _ = self.get(self.server.url + 'index.html', 'gzip')
        request = urllib.request.Request(self.server.url + 'index.html',
                                         headers={'Accept-Encoding': 'gzip', 'If-None-Match': headers['ETag']})
        with self.assertRaises(urllib.error.HTTPError) as caught:
            urllib.request.urlopen(request)
        self.assertEqual(caught.exception.code, 304)

    def test_make_serve_gives_its_address_alone_and_serves_the_network(self):
        with socket.socket() as s:
            s.bind(('127.0.0.1', 0))
            port = s.getsockname()[1]
        serve = os.path.join(Here, '..', '..', 'scripts', 'serve.py')
        process = subprocess.Popen([sys.executable, serve, Page, str(port), '0.0.0.0'], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            line = process.stdout.readline()
            self.assertRegex(line, rf'^The show is at http://[^/]+:{port}/ \(on this network; '
                                   rf'on this machine http://localhost:{port}/; Ctrl-C ends\)$')
            self.assertNotIn('localhost', line.split()[4])
            self.assertEqual(self.get(f'http://127.0.0.1:{port}/')[0], 200)
        finally:
            process.terminate()
            out, err = process.communicate(timeout=10)
        self.assertEqual((out, err), ('', ''), 'nothing after the address')

if __name__ == '__main__':
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True, help="the page's folder, build-web/site/")
    parser.add_argument('--daybreak', required=True, help='the native program, for captures')
    options, rest = parser.parse_known_args()
    Page, Daybreak = options.page, options.daybreak
    if not os.path.exists(os.path.join(Page, 'index.html')):
        sys.exit(f'no page in {Page}: make web builds it')
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
