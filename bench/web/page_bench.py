#!/usr/bin/env python3
"""The page in headless Chromium: the size of what it loads (raw, and as
make serve sends it, compressed), Lighthouse's scores and timings (its mobile
run: a phone's screen, a slow network and the CPU slowed 4x), the time to its
first frame, the page's main-thread tasks from its load on with the CPU
slowed 4x (every task, from Chromium's trace), the time a replay of the show
takes it (from the show's start to its first frame, in a run from 75 s
against one from 0 s, which lands the same way), the CPU it uses over 10 s
of the show at 960x720 (every Chromium process counted, as a share of one
core) beside the window's at the same size under Xvfb (the program and the X
server), and its seeks: keys pressed at random moments, paused and playing,
each timed from the key to the frame it lands on, with the longest
main-thread task meanwhile; the seek sweep: a click on the seek bar at every
half second of the show and at the frame before each step, latest first,
each timed from the moment the show takes the click to the frame it lands
on; the preview sweep, the pointer over the seek bar at the same places,
each timed from the moment the show takes the move to the preview it gives;
and a drag across the seek bar: the frames it shows for the moves the page
receives.

    bench/web/page_bench.py PAGE_FOLDER DAYBREAK [RUNS]
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

Tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web')
sys.path.insert(0, Tools)
from devtools import Browser, Server, main_thread_tasks  # noqa: E402

# What a visit loads: the page, its scripts and wasm, the manifest, the
# favicon and the service worker (which then keeps the same files).
PageFiles = [r'index\.html', r'page\.\w+\.js', r'sound\.\w+\.js', r'daybreak\.\w+\.js', r'daybreak\.\w+\.wasm',
             r'daybreak\.webmanifest', r'daybreak-32\.png', r'sw\.js']
Tick = os.sysconf('SC_CLK_TCK')
Screen = (960, 720)
Seconds = 10
CpuRuns = 3

# The moments a key went down (its event's time stamp) and its handlers
# began, and every frame the show hands the page: when, and its retrace.
KeyProbe = '''
window.keys = { down: [], handled: [], shown: [] };
document.addEventListener('keydown', (e) => {
  keys.down.push(e.timeStamp);
  keys.handled.push(performance.now());
}, true);
'''
WatchShown = '''
keys.down = [];
keys.handled = [];
keys.shown.push([performance.now(), Number(document.body.dataset.retrace)]);   // the frame on screen
const shownBefore = page.shown.bind(page);
page.shown = (retrace, ...rest) => {
  keys.shown.push([performance.now(), retrace]);
  shownBefore(retrace, ...rest);
};
'''

# Keys pressed at random moments: right and left in turn, 5 s each way.
KeyCount = 60
KeyGaps = (0.12, 0.45)   # seconds between two keys, drawn evenly
Right, Left = ('ArrowRight', 'ArrowRight', 39), ('ArrowLeft', 'ArrowLeft', 37)
# The trace's categories with every task of the main thread.
TaskTrace = ['toplevel', 'disabled-by-default-devtools.timeline']


def process_tree(root):
    """The pid of root and of everything it started, by their parents in /proc."""
    parents = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as f:
                    parents[int(entry)] = int(f.read().rsplit(')', 1)[1].split()[1])
            except OSError:
                pass
    tree, grew = {root}, True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in tree and pid not in tree:
                tree.add(pid)
                grew = True
    return tree


def cpu_seconds(pids, name=None):
    """User and system time of each process, by its Chromium --type (or `name`, or browser for the first)."""
    by_kind = {}
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            with open(f'/proc/{pid}/cmdline') as f:
                args = f.read().replace('\0', ' ').split()
        except OSError:
            continue
        kind = name or next((a[7:] for a in args if a.startswith('--type=')), 'browser')
        if kind == 'utility':
            kind = next((a.split('.')[-1] for a in args if a.startswith('--utility-sub-type=')), kind)
        by_kind[kind] = by_kind.get(kind, 0) + (int(fields[11]) + int(fields[12])) / Tick
    return by_kind


def used(before, after, wall):
    """Percent of a core by kind over an interval."""
    return {kind: 100 * (after[kind] - before.get(kind, 0)) / wall for kind in after}


# Marks the moment the show's main() is called: the page's Module (assigned
# by page.js, then again by daybreak.js) gets an onRuntimeInitialized that
# marks it first.
MarkShowStart = """
Object.defineProperty(window, 'Module', {configurable: true, get() { return this.benchModule; }, set(m) {
  if (m !== this.benchModule) {
    const ready = m.onRuntimeInitialized;
    m.onRuntimeInitialized = () => { performance.mark('show-start'); if (ready) ready(); };
  }
  this.benchModule = m;
}});
"""


def page_browser(server, query, scripts=(), silent=False):
    """The page at 960x720, with scripts run ahead of its own; silent: without Web Audio,
    as the window plays where there is no sound device."""
    browser = Browser(*Screen)
    browser.emulate(*Screen)
    scripts = [*scripts, *(['window.AudioContext = undefined;'] if silent else [])]
    if scripts:
        browser.send('Page.enable')
    for source in scripts:
        browser.send('Page.addScriptToEvaluateOnNewDocument', source=source)
    browser.navigate(f'{server.url}index.html?{query}')
    return browser


def first_frame(server, query='seed=1'):
    """The first frame's time after the page was asked for, and after the show's start."""
    browser = page_browser(server, query, scripts=[MarkShowStart])
    try:
        for _ in range(100):
            marks = browser.evaluate("['show-start', 'first-frame'].map(n => performance.getEntriesByName(n)"
                                     ".map(e => e.startTime)[0])")
            if marks[1] is not None:
                return marks[1], marks[1] - marks[0]
            time.sleep(0.05)
        raise RuntimeError('no frame within 5 s')
    finally:
        browser.close()


def page_cpu(server, silent=False):
    """(percent of a core by process kind, frames a second) over Seconds of play."""
    browser = page_browser(server, 'seed=1', silent=silent)
    try:
        time.sleep(2)
        pids = process_tree(browser.process.pid)
        before, start = cpu_seconds(pids), time.monotonic()
        retraces = int(browser.dataset()['retrace'])
        time.sleep(Seconds)
        after, wall = cpu_seconds(pids), time.monotonic() - start
        retraces = int(browser.dataset()['retrace']) - retraces
    finally:
        browser.close()
    return used(before, after, wall), retraces / wall


def window_cpu(daybreak):
    """Percent of a core of the window and of its X server (Xvfb) over Seconds of play."""
    display = next(n for n in range(70, 100)
                   if not os.path.exists(f'/tmp/.X11-unix/X{n}') and not os.path.exists(f'/tmp/.X{n}-lock'))
    log = tempfile.TemporaryFile()
    xvfb = subprocess.Popen(['Xvfb', f':{display}', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                            stdout=log, stderr=log)
    try:
        for _ in range(100):
            if os.path.exists(f'/tmp/.X11-unix/X{display}'):
                break
            time.sleep(0.05)
        show = subprocess.Popen([daybreak, '--seed', '1'], env={**os.environ, 'DISPLAY': f':{display}'},
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(2)
            pids = {'window': process_tree(show.pid), 'X server': {xvfb.pid}}
            before = {k: sum(cpu_seconds(p, k).values()) for k, p in pids.items()}
            start = time.monotonic()
            time.sleep(Seconds)
            after = {k: sum(cpu_seconds(p, k).values()) for k, p in pids.items()}
            wall = time.monotonic() - start
        finally:
            show.send_signal(signal.SIGTERM)
            show.wait(timeout=10)
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
    return used(before, after, wall)


def pause_after_first_frame(browser):
    """Space, once the page shows its first frame."""
    for _ in range(200):
        if int(browser.dataset().get('retrace', 0)) > 0:
            break
        time.sleep(0.05)
    browser.key('Space', ' ', 32)


def keys_at_random_moments(server, playing, rng):
    """([ms from each key to the frame it landed on], [ms of each before the page's handlers began], the longest
    main-thread task meanwhile in ms, keys not seen landing) for keys pressed at random moments, the show paused
    or playing."""
    browser = page_browser(server, 'seed=1&from=30', scripts=[KeyProbe])
    try:
        if not playing:
            pause_after_first_frame(browser)
        for _ in range(200):
            if int(browser.dataset().get('retrace', 0)) > 2100 + 70:
                break
            time.sleep(0.05)
        browser.evaluate(WatchShown)
        time.sleep(1.5)   # the survey done, as a visitor's first seconds leave it
        browser.trace(TaskTrace)
        for i in range(KeyCount):
            time.sleep(rng.uniform(*KeyGaps))
            browser.key(*(Right if i % 2 == 0 else Left))
        time.sleep(0.5)
        tasks = main_thread_tasks(browser.end_trace())
        recorded = browser.evaluate('keys')
    finally:
        browser.close()
    ms, waited, missed = [], [], 0
    shown, down = recorded['shown'], recorded['down']
    for i, at in enumerate(down):
        # The first frame after the key 5 s on or back from the one on screen at the key (and the frames played
        # since, at most half a second), before the next key.
        until = down[i + 1] if i + 1 < len(down) else float('inf')
        before = [r for t, r in shown if t < at]
        jump = 350 if i % 2 == 0 else -350
        landed = next((t for t, r in shown if at <= t < until and before and 0 <= r - before[-1] - jump < 35), None)
        if landed is None:
            missed += 1
        else:
            ms.append(landed - at)
            waited.append(recorded['handled'][i] - at)
    return ms, waited, max((d for _, d in tasks), default=0), missed


def load_tasks(server, seconds=10, rate=4):
    """The page's main-thread tasks over its first seconds from navigation with the CPU slowed: (start, ms)."""
    browser = Browser(*Screen)
    try:
        browser.emulate(*Screen)
        browser.send('Emulation.setCPUThrottlingRate', rate=rate)
        browser.trace(TaskTrace)
        browser.navigate(f'{server.url}index.html?seed=1')
        time.sleep(seconds)
        return main_thread_tasks(browser.end_trace())
    finally:
        browser.close()


# What the page records while the seek bar is dragged: every frame it shows,
# and the moves of the mouse it receives with the button down.
ScrubProbe = '''
window.scrub = { frames: new Set(), moves: 0 };
new MutationObserver(() => scrub.frames.add(document.body.dataset.retrace))
  .observe(document, { subtree: true, attributes: true, attributeFilter: ['data-retrace'] });
document.addEventListener('mousemove', (e) => { if (e.buttons & 1) ++scrub.moves; }, true);
'''


def scrub(server, seconds=2.0, moves=120):
    """(distinct frames a second, frames for each move the page received) while the mouse drags across the whole
    seek bar, paused."""
    browser = page_browser(server, 'seed=1&from=10', scripts=[ScrubProbe])
    try:
        pause_after_first_frame(browser)
        time.sleep(0.3)
        browser.mouse('mouseMoved', 480, 300)   # the bar comes up
        time.sleep(0.2)
        bar = browser.rect('[data-control="seek"]')
        y = bar['top'] + bar['height'] / 2
        browser.mouse('mousePressed', bar['left'] + 1, y)
        time.sleep(0.2)
        browser.evaluate('scrub.frames.clear(); scrub.moves = 0')
        start = time.monotonic()
        for i in range(moves):
            browser.mouse('mouseMoved', bar['left'] + 1 + (bar['width'] - 2) * i / (moves - 1), y, buttons=1)
            time.sleep(max(0.0, start + seconds * (i + 1) / moves - time.monotonic()))
        elapsed = time.monotonic() - start
        time.sleep(0.1)   # the last move's frame
        frames, received = browser.evaluate('[scrub.frames.size, scrub.moves]')
        browser.mouse('mouseReleased', bar['left'] + bar['width'] - 1, y)
        return frames / elapsed, frames / max(received, 1)
    finally:
        browser.close()


def sizes(folder):
    """Each file the page loads: its bytes raw, gzipped and brotli'd as the site holds them (raw where none is)."""
    names = sorted(os.listdir(folder))
    rows = []
    for pattern in PageFiles:
        name = next(n for n in names if re.fullmatch(pattern, n))
        size = [os.path.getsize(os.path.join(folder, name))]
        for ext in ('.gz', '.br'):
            packed = os.path.join(folder, name + ext)
            size.append(os.path.getsize(packed) if os.path.exists(packed) else size[0])
        rows.append((name, *size))
    print(f'{"file":<26} {"raw":>9} {"gzip":>9} {"brotli":>9}   bytes')
    for name, *size in rows:
        print(f'{name:<26} ' + ' '.join(f'{n:>9}' for n in size))
    total = [sum(r[i] for r in rows) for i in (1, 2, 3)]
    print(f'{"together":<26} ' + ' '.join(f'{n:>9}' for n in total) +
          '   (targets: at most 1048576 raw, 250000 as sent)')


# The scores and the timings that the issue of a long task shows in.
Metrics = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'speed-index',
           'cumulative-layout-shift', 'interactive']


def lighthouse(server):
    """Lighthouse's mobile run of the page, as a first visit: the four scores and the timings."""
    cli = os.path.join(Tools, 'node_modules', 'lighthouse', 'cli', 'index.js')
    if not os.path.exists(cli):
        print('lighthouse: not installed (scripts/setup.sh test runs npm ci in tests/web)')
        return
    flags = '--headless=new --disable-gpu' + (' --no-sandbox' if os.geteuid() == 0 else '')
    with tempfile.TemporaryDirectory(prefix='daybreak-lighthouse-') as folder:
        report = os.path.join(folder, 'report.json')
        subprocess.run(['node', cli, f'{server.url}index.html?seed=1', '--quiet', '--output=json',
                        f'--output-path={report}', f'--chrome-flags={flags}'],
                       env={**os.environ, 'CHROME_PATH': shutil.which('chromium') or 'chromium'}, check=True)
        with open(report) as f:
            result = json.load(f)
    version = result['lighthouseVersion']
    scores = ', '.join(f'{c["title"].lower()} {c["score"]:.2f}' for c in result['categories'].values())
    print(f'\nlighthouse {version}, mobile: {scores}   (target: 0.95 or more, the others 1.00)')
    audits = result['audits']
    print('  ' + ', '.join(f'{audits[m]["title"].lower()} {audits[m]["displayValue"]}' for m in Metrics))
    for category in result['categories'].values():
        for ref in category['auditRefs']:
            audit = audits[ref['id']]
            if ref['weight'] > 0 and audit['score'] is not None and audit['score'] < 1:
                print(f'  {category["title"].lower()}: {audit["title"]} ({audit.get("displayValue", audit["score"])})')
    tasks = audits.get('long-tasks', {}).get('details', {}).get('items', [])
    if tasks:
        print('  long tasks: ' + ', '.join(f'{t["duration"]:.0f} ms in {t["url"].rsplit("/", 1)[-1] or t["url"]}'
                                           for t in tasks[:6]))


# The show's clock: a frame lasts FramePeriod units, frame n shows from the end of retrace n.
FramePeriod = 1193182
UnitsPerSecond = FramePeriod * 70


def first_frame_at_or_after(t):
    return 0 if t <= FramePeriod else -(-t // FramePeriod) - 1


def show_steps(daybreak):
    """{step: first retrace} and the show's length in seconds, from --list-steps."""
    out = subprocess.run([daybreak, '--list-steps', '--seed', '1'], capture_output=True, text=True, check=True).stdout
    steps, length = {}, None
    for line in out.splitlines():
        fields = line.split()
        name, at = (fields[0], fields) if fields[0] == 'end' else (fields[1], fields[1:])
        if name == 'end':
            length = float(at[1])
        else:
            steps[name] = int(at[4])
    return steps, length


def sweep_targets(steps, length):
    """(retrace, place) of every half second and of the frame before each step, latest first."""
    last = first_frame_at_or_after(round(length * UnitsPerSecond)) - 1
    targets = {}
    for half in range(int(2 * length) + 2):
        r = first_frame_at_or_after(round(half * 0.5 * UnitsPerSecond))
        if r <= last:
            targets.setdefault(r, f'{(r + 1) / 70:.2f} s')
    for name, retrace in steps.items():
        if retrace > 0:
            targets[retrace - 1] = f'the frame before {name} ({retrace / 70:.2f} s)'
    return sorted(targets.items(), reverse=True)


def sweep_probe(answer):
    """Notes when the show takes a marked event from the page's queue and when
    it answers with page.<answer>(retrace, ...), by retrace."""
    return f'''
window.sweep = {{ takenAt: 0, shownAt: {{}} }};
const nextEvent = page.nextEvent.bind(page), answer = page.{answer}.bind(page);
page.nextEvent = () => {{
  const e = nextEvent();
  if (e && e.sweep) sweep.takenAt = performance.now();
  return e;
}};
// What the user did reaches the show as the page's own events do.
sweep.post = page.post ? page.post.bind(page) : (...events) => page.events.push(...events);
page.{answer} = (retrace, ...rest) => {{
  sweep.shownAt[retrace] = performance.now();
  answer(retrace, ...rest);
}};
'''


# The frame each click lands on; the preview each move over the seek bar gives.
SweepProbe = sweep_probe('shown')
PreviewProbe = sweep_probe('preview')


def click_at(place):
    """A click on the seek bar at a place, marked for the probe."""
    return (f"{{kind: 'press', under: 'seek', place: {place!r}, sweep: true}}, "
            f"{{kind: 'release', under: 'seek', place: {place!r}}}")


def seek_sweep(server, daybreak, rounds=3, probe=SweepProbe, ask=click_at):
    """[(place, retrace, median ms over the rounds)] of a click on the seek bar at each target, paused
    (or of what else `ask` puts in the page's queue, the probe noting what answers it)."""
    steps, length = show_steps(daybreak)
    targets = sweep_targets(steps, length)
    times = {r: [] for r, _ in targets}
    for _ in range(rounds):
        browser = page_browser(server, 'seed=1&from=75')
        try:
            pause_after_first_frame(browser)
            time.sleep(0.5)   # the show surveyed, every keyframe taken
            browser.evaluate(probe)
            for retrace, _ in targets:
                # The middle of the frame's span on the seek bar.
                place = ((retrace + 0.5) * FramePeriod) / (length * UnitsPerSecond)
                browser.evaluate(f"sweep.shownAt = {{}}; sweep.post({ask(place)})")
                for _ in range(500):
                    got = browser.evaluate(f'[sweep.takenAt, sweep.shownAt[{retrace}]]')
                    if got[1] is not None:
                        break
                    time.sleep(0.01)
                else:
                    raise RuntimeError(f'the seek to frame {retrace} never landed')
                times[retrace].append(got[1] - got[0])
        finally:
            browser.close()
    return [(place, r, statistics.median(times[r])) for r, place in targets]


def quantile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(q * len(ordered)))]


def task_summary(tasks):
    """The count, the five longest and when, and how many took over 50 ms."""
    longest = sorted(tasks, key=lambda t: -t[1])[:5]
    over = [t for t in tasks if t[1] > 50]
    return (f'{len(tasks)} tasks, the longest ' + ', '.join(f'{d:.1f} ms at {t / 1000:.2f} s' for t, d in longest) +
            f'; over 50 ms: {len(over) or "none"}')


def preview_sweep(server, daybreak, rounds=3):
    """[(place, retrace, median ms over the rounds)] of the preview with the pointer over each target, paused."""
    return seek_sweep(server, daybreak, rounds, PreviewProbe,
                      lambda place: f"{{kind: 'move', under: 'seek', place: {place!r}, sweep: true}}")


def sweep_line(what, sweep, measured):
    """The median, the 95th percentile and the worst with its place."""
    ms = sorted(m for _, _, m in sweep)
    worst = max(sweep, key=lambda s: s[2])
    return (f'{what}: median {statistics.median(ms):.2f} ms, p95 {quantile(ms, 0.95):.2f} ms, '
            f'worst {worst[2]:.2f} ms at frame {worst[1]} ({worst[0]}), {len(ms)} targets, {measured} '
            f'(target: under 14.3)')


Sections = ['sizes', 'lighthouse', 'start', 'tasks', 'cpu', 'keys', 'sweep', 'scrub']


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('folder', help="the page's folder, build-web/site/")
    parser.add_argument('daybreak', help='the native program')
    parser.add_argument('runs', nargs='?', type=int, default=5, help='runs of the start-up timings')
    parser.add_argument('--only', default=','.join(Sections), help=f'some of {",".join(Sections)}')
    options = parser.parse_args()
    folder, daybreak, runs, only = options.folder, options.daybreak, options.runs, options.only.split(',')
    if 'sizes' in only:
        sizes(folder)

    server = Server(folder)
    try:
        if 'lighthouse' in only:
            lighthouse(server)
        if 'start' in only:
            starts = [first_frame(server) for _ in range(runs)]
            times = [t for t, _ in starts]
            print(f'first frame  median {statistics.median(times):.0f} ms after the page was asked for '
                  f'(of {runs}: {min(times):.0f} to {max(times):.0f} ms; target: within 1000)')
            # From 0 s as from 75 s: both land on their frame at once, neither waits for its sound.
            replays = [r - s for (_, r), (_, s) in zip([first_frame(server, 'seed=1&from=75') for _ in range(runs)],
                                                       [first_frame(server, 'seed=1&from=0') for _ in range(runs)])]
            print(f'replay       median {statistics.median(replays):.0f} ms from power-on to 75 s '
                  f'(of {runs}: {min(replays):.0f} to {max(replays):.0f} ms)')
        if 'tasks' in only:
            print(f'\nmain-thread tasks from navigation on, the first 10 s, from a trace')
            for rate in (1, 4):
                print(f'  CPU {"as it is" if rate == 1 else f"slowed {rate}x"}: {task_summary(load_tasks(server, rate=rate))}'
                      + ('   (target: none over 50 ms)' if rate == 4 else ''))

        if 'cpu' in only:
            # Alternately, so that all see the same load on the machine.
            cpu = {'page': [], 'page, silent': [], 'window': []}
            for _ in range(CpuRuns):
                cpu['page'].append(page_cpu(server))
                cpu['page, silent'].append(page_cpu(server, silent=True))
                cpu['window'].append((window_cpu(daybreak), None))
            print(f'\nCPU at {Screen[0]}x{Screen[1]} while playing, {Seconds} s of the show, % of one core, '
                  f'the median of {CpuRuns} runs each')
            medians = {}
            for what, results in cpu.items():
                kinds, rate = sorted(results, key=lambda r: sum(r[0].values()))[CpuRuns // 2]
                medians[what] = sum(kinds.values())
                parts = ', '.join(f'{k} {p:.1f}' for k, p in sorted(kinds.items(), key=lambda kv: -kv[1]) if p >= 0.05)
                shown = f', {rate:.1f} frames a second' if rate else ''
                print(f'  {what:<13} {medians[what]:5.1f}   {parts}{shown}   '
                      f'(runs: {", ".join(f"{sum(r[0].values()):.1f}" for r in results)})')
            window = max(medians['window'], 0.1)
            print(f'  page / window {medians["page"] / window:.1f}, silent {medians["page, silent"] / window:.1f}   '
                  f'(target: at most 2; the window under Xvfb has no sound device, the silent page no Web Audio)')

        if 'keys' in only:
            print(f'\nkeys at random moments ({KeyCount} of Right and Left in turn, {KeyGaps[0]} to {KeyGaps[1]} s apart), '
                  f'from the key to the frame landed on')
            rng = random.Random(1)
            for playing in (False, True):
                ms, waited, longest, missed = keys_at_random_moments(server, playing, rng)
                print(f'  {"playing" if playing else "paused":<8} median {statistics.median(ms):5.2f} ms, '
                      f'p95 {quantile(ms, 0.95):5.2f} ms, worst {max(ms):5.2f} ms, {len(ms)} keys'
                      f'{f" ({missed} not seen landing)" if missed else ""}; of it before the page\'s handlers '
                      f'began, a median {statistics.median(waited):.2f} ms; the longest main-thread task meanwhile '
                      f'{longest:.1f} ms   (target: median 3 or less, p95 20 or less)')
        if 'sweep' in only:
            print('\n' + sweep_line('seek sweep in the page', seek_sweep(server, daybreak),
                                    'from the click taken to the frame landed on'))
            print(sweep_line('preview sweep in the page', preview_sweep(server, daybreak),
                             'from the move taken to the preview given'))
        if 'scrub' in only:
            rate, each = scrub(server)
            print(f'\nscrubbing: dragging across the whole seek bar in 2 s shows {rate:.0f} distinct frames a second, '
                  f'{each:.2f} for each move the page received (target: at least 10 a second, one for each move)')
    finally:
        server.close()


if __name__ == '__main__':
    main()
