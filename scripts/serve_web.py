#!/usr/bin/env python3
"""Serves the web page's site on this machine, for play.sh --web.

serve_web.py PORT SITE_DIR   serves SITE_DIR at http://127.0.0.1:PORT/
serve_web.py --check PORT [--party]   only tells whether PORT can be had
                             (for play.sh --party: said so in the advice)

A port that cannot be had is said in one line with another to try
(status 1); a port that is no port at all, with status 2.
"""
import errno
import functools
import http.server
import socket
import sys

HOST = "127.0.0.1"


def say(line):
    print("play.sh: " + line, file=sys.stderr)


def port_of(text):
    if text.isdigit() and 1 <= int(text) <= 65535:
        return int(text)
    say(f"the port must be a number from 1 to 65535, not '{text}'")
    sys.exit(2)


def why_not(port):
    """None when PORT can be bound as the server binds it, else the reason."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind((HOST, port))
            s.listen()
        except OSError as e:
            return e
    return None


def another_port(port):
    for p in range(port + 1, min(port + 100, 65535) + 1):
        if why_not(p) is None:
            return p
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def refuse(port, error, mode="--web"):
    reason = "is taken" if error.errno == errno.EADDRINUSE else f"cannot be had ({error.strerror})"
    say(f"port {port} on {HOST} {reason}: try ./play.sh {mode} --port {another_port(port)}")
    sys.exit(1)


def main(argv):
    if argv[:1] == ["--check"] and (len(argv) == 2 or argv[2:] == ["--party"]):
        port = port_of(argv[1])
        error = why_not(port)
        if error is not None:
            refuse(port, error, "--party" if len(argv) == 3 else "--web")
        return 0
    if len(argv) != 2:
        say("usage: serve_web.py PORT SITE_DIR, or --check PORT")
        return 2
    port = port_of(argv[0])
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=argv[1])
    try:
        server = http.server.ThreadingHTTPServer((HOST, port), handler)
    except OSError as e:
        refuse(port, e)
    print(f"TORVANEL in a web page: http://{HOST}:{port}/ (Ctrl+C stops the server)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
