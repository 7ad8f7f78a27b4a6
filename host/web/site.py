#!/usr/bin/env python3
"""Makes the page's site from the show's program (daybreak.js and
daybreak.wasm, from emscripten) and the page's own files: the scripts and
the wasm under names that carry their content's hash, so that a server may
let browsers keep them for good; index.html pointing at them; the service
worker with this build's files and a cache named after the build; the
manifest, the icons, the README's picture; each text file also compressed
(.gz, and .br where the brotli program is there), for a server to send as it
is. Beside the site, the whole page in one file that plays from a file://
address: the wasm, the worklet and the scripts inside it.

    site.py --show DIR --sources DIR --icons DIR --picture PNG --site DIR --one-file HTML
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# The files under hashed names, by the attribute of index.html's script tag that names each.
Hashed = {'page.js': 'src', 'sound.js': 'data-sound', 'daybreak.js': 'data-show', 'daybreak.wasm': 'data-wasm'}
IconSizes = [32, 192, 512]
# Nearly all of these scripts' functions run as the page starts: Chromium is
# told so, and compiles them with the script, off the page's thread, instead
# of one by one as each is first called on it (tasks that a phone would make
# long).
CalledOnLoad = ('page.js', 'daybreak.js')
CompileHint = b'//# allFunctionsCalledOnLoad\n'
Compressed = ('.html', '.js', '.wasm', '.webmanifest')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f'{stem}.{hashlib.sha256(data).hexdigest()[:10]}{ext}'


def replaced(text, old, new):
    """text with old, which must be there once, replaced by new."""
    if text.count(old) != 1:
        sys.exit(f'site.py: expected {old!r} once in the page')
    return text.replace(old, new)


def compress(folder, brotli):
    """A .gz (and a .br) beside each text file, kept where it is smaller;
    the same bytes from the same file, build after build."""
    for name in sorted(os.listdir(folder)):
        if not name.endswith(Compressed):
            continue
        path = os.path.join(folder, name)
        data = read(path)
        packed = {'.gz': gzip.compress(data, compresslevel=9, mtime=0)}
        if brotli:
            packed['.br'] = subprocess.run([brotli, '-q', '11', '-c', path], check=True, capture_output=True).stdout
        for ext, body in packed.items():
            if len(body) < len(data):
                write(path + ext, body)


def script_text(data, name):
    """A script's text as it can stand inside <script>...</script>."""
    text = data.decode()
    if '</script' in text.lower():
        sys.exit(f'site.py: {name} holds "</script", which would end it inside the page')
    return text


def one_file(page, files, icon):
    """index.html with everything it loads inside it."""
    tag = '<script src="page.js" data-show="daybreak.js" data-wasm="daybreak.wasm" data-sound="sound.js" ' \
          'data-worker="sw.js"></script>'
    inline = (f'<script id="inline-sound" type="text/plain">{script_text(files["sound.js"], "sound.js")}</script>\n'
              f'<script id="inline-wasm" type="application/octet-stream">'
              f'{base64.b64encode(files["daybreak.wasm"]).decode()}</script>\n'
              f'<script>{script_text(files["page.js"], "page.js")}</script>\n'
              f'<script>{script_text(files["daybreak.js"], "daybreak.js")}</script>')
    page = replaced(page, tag, inline)
    page = replaced(page, '<link rel="manifest" href="daybreak.webmanifest">\n', '')
    page = replaced(page, 'href="daybreak-32.png"', f'href="data:image/png;base64,{base64.b64encode(icon).decode()}"')
    return page


def main():
    parser = argparse.ArgumentParser()
    for option in ('show', 'sources', 'icons', 'picture', 'site', 'one-file'):
        parser.add_argument(f'--{option}', required=True)
    o = parser.parse_args()

    files = {name: read(os.path.join(o.show if name.startswith('daybreak') else o.sources, name)) for name in Hashed}
    for name in CalledOnLoad:
        files[name] = CompileHint + files[name]
    names = {name: hashed_name(name, data) for name, data in files.items()}
    page = read(os.path.join(o.sources, 'index.html')).decode()

    if os.path.isdir(o.site):
        shutil.rmtree(o.site)
    os.makedirs(o.site)
    for name, data in files.items():
        write(os.path.join(o.site, names[name]), data)
    served = page
    for name, attribute in Hashed.items():
        served = replaced(served, f'{attribute}="{name}"', f'{attribute}="{names[name]}"')
    write(os.path.join(o.site, 'index.html'), served.encode())
    shutil.copyfile(os.path.join(o.sources, 'daybreak.webmanifest'), os.path.join(o.site, 'daybreak.webmanifest'))
    icons = []
    for size in IconSizes:
        icons.append(f'daybreak-{size}.png')
        shutil.copyfile(os.path.join(o.icons, icons[-1]), os.path.join(o.site, icons[-1]))
    shutil.copyfile(o.picture, os.path.join(o.site, 'show.png'))

    # What a visit without the network needs; the picture is for link previews only.
    kept = ['./', 'index.html', *names.values(), 'daybreak.webmanifest', *icons]
    build = hashlib.sha256(b''.join(read(os.path.join(o.site, n)) for n in kept[1:])).hexdigest()[:16]
    worker = read(os.path.join(o.sources, 'sw.js')).decode()
    worker = replaced(worker, '@BUILD@', build)
    worker = replaced(worker, '@FILES@', json.dumps(kept))
    write(os.path.join(o.site, 'sw.js'), worker.encode())

    compress(o.site, shutil.which('brotli'))
    write(o.one_file, one_file(page, files, read(os.path.join(o.icons, 'daybreak-32.png'))).encode())


if __name__ == '__main__':
    main()
