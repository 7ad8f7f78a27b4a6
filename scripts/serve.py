#!/usr/bin/env python3
"""make serve: the page's folder on http://localhost:PORT/ until Ctrl-C, as
a web server would send it: each file precompressed where the browser takes
it (.br, .gz beside it), its type, and how long it may be kept (for good
under a name that carries its hash, asked again each time otherwise). For
this machine only, or with HOST=0.0.0.0 for the network too, whose address
it gives. When that port is taken, the next free one after it.

    scripts/serve.py FOLDER PORT [HOST]
"""
import email.utils
import errno
import fcntl
import hashlib
import http.server
import os
import re
import socket
import struct
import sys

Tries = 20   # ports after PORT tried when it is taken
Types = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
         '.html': 'text/html; charset=utf-8', '.png': 'image/png'}
Encodings = [('br', '.br'), ('gzip', '.gz')]   # in the order preferred
HashedName = re.compile(r'\.[0-9a-f]{10}\.[a-z]+$')


class Handler(http.server.SimpleHTTPRequestHandler):
    """Static files with Content-Encoding, Content-Type, Cache-Control and ETag."""

    def __init__(self, *args, directory, **kwargs):
        super().__init__(*args, directory=directory, **kwargs)

    def log_message(self, *args):
        pass

    def accepted(self):
        """The encodings the request takes (q=0 refuses one)."""
        taken = set()
        for part in self.headers.get('Accept-Encoding', '').split(','):
            name, _, params = part.strip().partition(';')
            if not re.search(r'q=0(\.0*)?\s*$', params.strip()):
                taken.add(name.strip().lower())
        return taken

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                self.send_response(301)
                self.send_header('Location', self.path.split('?', 1)[0] + '/')
                self.send_header('Content-Length', '0')
                self.end_headers()
                return None
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'File not found')
            return None
        name = os.path.basename(path)
        ext = os.path.splitext(name)[1]
        served, encoding = path, None
        variants = ext in ('.html', '.js', '.wasm', '.webmanifest')
        taken = self.accepted()
        for coding, suffix in Encodings:
            if variants and coding in taken and os.path.isfile(path + suffix):
                served, encoding = path + suffix, coding
                break
        with open(served, 'rb') as f:
            body = f.read()
        tag = f'"{hashlib.sha256(body).hexdigest()[:20]}"'
        if tag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            self.caching(name, tag, variants)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header('Content-Type', Types.get(ext) or self.guess_type(path))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', email.utils.formatdate(os.stat(served).st_mtime, usegmt=True))
        self.caching(name, tag, variants)
        self.end_headers()
        return Body(body)

    def caching(self, name, tag, variants):
        self.send_header('ETag', tag)
        if variants:
            self.send_header('Vary', 'Accept-Encoding')
        keep = 'public, max-age=31536000, immutable' if HashedName.search(name) else 'no-cache'
        self.send_header('Cache-Control', keep)


class Body:
    """The bytes of a response as the file object that SimpleHTTPRequestHandler copies out."""

    def __init__(self, data):
        self.data = data

    def read(self, *args):
        data, self.data = self.data, b''
        return data

    def close(self):
        pass


def network_address():
    """This machine's first IPv4 address on a network, read off its interfaces."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        for _, name in socket.if_nameindex():
            try:
                answer = fcntl.ioctl(s.fileno(), 0x8915, struct.pack('256s', name.encode()[:15]))   # SIOCGIFADDR
            except OSError:
                continue
            address = socket.inet_ntoa(answer[20:24])
            if not address.startswith('127.'):
                return address
    return socket.gethostname()


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 64
    folder, port = sys.argv[1], sys.argv[2]
    host = sys.argv[3] if len(sys.argv) == 4 and sys.argv[3] else '127.0.0.1'
    if not port.isdigit() or not 0 < int(port) < 65536:
        print(f'make serve: PORT={port} is not a port number (1 to 65535)', file=sys.stderr)
        return 64

    def handler(*args, **kwargs):
        return Handler(*args, directory=folder, **kwargs)

    wanted = int(port)
    for number in range(wanted, min(wanted + Tries, 65535) + 1):
        try:
            server = http.server.ThreadingHTTPServer((host, number), handler)
            break
        except OSError as e:
            if e.errno != errno.EADDRINUSE:
                print(f'make serve: cannot serve on {host} port {number}: {e.strerror}', file=sys.stderr)
                return 1
    else:
        print(f'make serve: ports {wanted} to {number} are all taken; PORT=N make serve tries from N',
              file=sys.stderr)
        return 1
    notes = [] if number == wanted else [f'port {wanted} is taken']
    if host in ('0.0.0.0', ''):
        where = network_address()
        notes.insert(0, f'on this network; on this machine http://localhost:{number}/')
    elif host.startswith('127.') or host == 'localhost':
        where = 'localhost'
        notes.insert(0, 'this machine only')
    else:
        where = host
    print(f'The show is at http://{where}:{number}/ ({"; ".join(notes + ["Ctrl-C ends"])})', flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
