#!/usr/bin/env python3
"""make serve: the page's folder on http://localhost:PORT/, for this machine
only, until Ctrl-C. When that port is taken, the next free one after it.

    scripts/serve.py FOLDER PORT
"""
import errno
import functools
import http.server
import sys

Tries = 20   # ports after PORT tried when it is taken


def main():
    folder, port = sys.argv[1], sys.argv[2]
    if not port.isdigit() or not 0 < int(port) < 65536:
        print(f'make serve: PORT={port} is not a port number (1 to 65535)', file=sys.stderr)
        return 64
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    wanted = int(port)
    for number in range(wanted, min(wanted + Tries, 65535) + 1):
        try:
            server = http.server.ThreadingHTTPServer(('127.0.0.1', number), handler)
            break
        except OSError as e:
            if e.errno != errno.EADDRINUSE:
                print(f'make serve: cannot serve on port {number}: {e.strerror}', file=sys.stderr)
                return 1
    else:
        print(f'make serve: ports {wanted} to {number} are all taken; PORT=N make serve tries from N',
              file=sys.stderr)
        return 1
    taken = '' if number == wanted else f'; port {wanted} is taken'
    print(f'The show is at http://localhost:{number}/ (Ctrl-C ends{taken})', flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
