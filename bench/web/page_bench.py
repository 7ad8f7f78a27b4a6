#!/usr/bin/env python3
"""The page in headless Chromium: the size of what it loads, the time to its
first frame, the time a replay of the show takes it (from the show's start
to its first frame, in a run from 75 s against one from the start) and the
CPU it uses over 10 s of the show (every Chromium process counted, as a
share of one core).

    bench/web/page_bench.py PAGE_FOLDER [RUNS]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'tests', 'web'))
from devtools import Browser, Server  # noqa: E402

PageFiles = ['index.html', 'page.js', 'sound.js', 'daybreak.js', 'daybreak.wasm']
Tick = os.sysconf('SC_CLK_TCK')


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


def cpu_seconds(pids):
    """User and system time of each process, by its Chromium --type (browser for the first)."""
    by_kind = {}
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            with open(f'/proc/{pid}/cmdline') as f:
                args = f.read().replace('\0', ' ').split()
        except OSError:
            continue
        kind = next((a[7:] for a in args if a.startswith('--type=')), 'browser')
        if kind == 'utility':
            kind = next((a.split('.')[-1] for a in args if a.startswith('--utility-sub-type=')), kind)
        by_kind[kind] = by_kind.get(kind, 0) + (int(fields[11]) + int(fields[12])) / Tick
    return by_kind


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


def first_frame(server, query='seed=1'):
    """The first frame's time after the page was asked for, and after the show's start."""
    browser = Browser()
    try:
        browser.send('Page.enable')
        browser.send('Page.addScriptToEvaluateOnNewDocument', source=MarkShowStart)
        browser.navigate(server.url + 'index.html?' + query)
        for _ in range(100):
            marks = browser.evaluate("['show-start', 'first-frame'].map(n => performance.getEntriesByName(n)"
                                     ".map(e => e.startTime)[0])")
            if marks[1] is not None:
                return marks[1], marks[1] - marks[0]
            time.sleep(0.05)
        raise RuntimeError('no frame within 5 s')
    finally:
        browser.close()


def main():
    folder = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    sizes = {name: os.path.getsize(os.path.join(folder, name)) for name in PageFiles}
    for name, size in sizes.items():
        print(f'{name:<12} {size:>9} bytes')
    print(f'{"together":<12} {sum(sizes.values()):>9} bytes   (target: at most 1048576)')

    server = Server(folder)
    try:
        starts = [first_frame(server) for _ in range(runs)]
        times = [t for t, _ in starts]
        print(f'first frame  median {statistics.median(times):.0f} ms after the page was asked for '
              f'(of {runs}: {min(times):.0f} to {max(times):.0f} ms; target: within 1000)')
        replays = [r - s for (_, r), (_, s) in zip([first_frame(server, 'seed=1&from=75') for _ in range(runs)], starts)]
        print(f'replay       median {statistics.median(replays):.0f} ms from power-on to 75 s '
              f'(of {runs}: {min(replays):.0f} to {max(replays):.0f} ms)')

        browser = Browser()
        try:
            browser.navigate(server.url + 'index.html?seed=1')
            time.sleep(2)
            pids = process_tree(browser.process.pid)
            before, start = cpu_seconds(pids), time.monotonic()
            retraces = int(browser.dataset()['retrace'])
            time.sleep(10)
            after, wall = cpu_seconds(pids), time.monotonic() - start
            retraces = int(browser.dataset()['retrace']) - retraces
        finally:
            browser.close()
    finally:
        server.close()
    used = {kind: after[kind] - before.get(kind, 0) for kind in after}
    print(f'show         {retraces / wall:.1f} frames a second over {wall:.1f} s (the show: 70)')
    print(f'CPU          {100 * sum(used.values()) / wall:.0f}% of one core, all of Chromium: ' +
          ', '.join(f'{kind} {100 * t / wall:.0f}%' for kind, t in sorted(used.items(), key=lambda kv: -kv[1])))


if __name__ == '__main__':
    main()
