#!/usr/bin/env python3
"""./play.sh --web and --party: the port from --port N or TORVANEL_PORT; one
that is taken, or no port at all, is said in one line (with another to try)
before anything is built. Only --web is then served: --party would listen on
every address of this machine.

play_web_test.py SOURCE_DIR. play.sh runs from a scratch copy whose set-up
and build are stand-ins, so nothing is installed or built.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

source = sys.argv[1]
scratch = tempfile.mkdtemp(prefix="torvanel-play-web-")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


try:
    os.makedirs(os.path.join(scratch, "scripts"))
    shutil.copy(os.path.join(source, "play.sh"), scratch)
    shutil.copy(os.path.join(source, "scripts", "serve_web.py"), os.path.join(scratch, "scripts"))
    built = os.path.join(scratch, "built")
    for name in ("setup.sh", "build_web.sh"):
        with open(os.path.join(scratch, "scripts", name), "w") as f:
            f.write(f"#!/bin/sh\ntouch '{built}'\n")
        os.chmod(os.path.join(scratch, "scripts", name), 0o755)
    site = os.path.join(scratch, "build-web", "site")
    os.makedirs(site)
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write("the page")
    play = os.path.join(scratch, "play.sh")

    def run(args, env_port=None, mode="--web"):
        env = dict(os.environ)
        env.pop("TORVANEL_PORT", None)
        if env_port is not None:
            env["TORVANEL_PORT"] = env_port
        try:
            return subprocess.run(["sh", play, mode] + args, env=env, capture_output=True,
                                  text=True, timeout=20)
        except subprocess.TimeoutExpired as e:
            said = [x.decode() if isinstance(x, bytes) else x or "" for x in (e.stdout, e.stderr)]
            return subprocess.CompletedProcess(e.cmd, "timed out", *said)

    # A port taken, by --port, --port=N and TORVANEL_PORT alike.
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        for mode, args, env_port in (
            ("--web", ["--port", str(port)], None),
            ("--web", [f"--port={port}"], None),
            ("--web", [], str(port)),
            ("--party", ["--port", str(port)], None),
            ("--party", [], str(port)),
        ):
            r = run(args, env_port, mode)
            case = f"{mode} {args} TORVANEL_PORT={env_port}"
            lines = (r.stdout + r.stderr).splitlines()
            check(r.returncode == 1, f"{case}: status {r.returncode}")
            check(len(lines) == 1, f"{case}: said {lines!r}")
            want = f"play.sh: port {port} on 127.0.0.1 is taken: try ./play.sh {mode} --port "
            check(lines[:1] and lines[0].startswith(want), f"{case}: said {lines!r}")
            if lines and lines[0].startswith(want):
                other = int(lines[0][len(want):])
                with socket.socket() as s:
                    s.bind(("127.0.0.1", other))  # the one suggested is free
    check(not os.path.exists(built), "a taken port was found only after the build")

    # Not a port at all, or not an argument of the mode.
    for mode in ("--web", "--party"):
        for args in (["--port", "abc"], ["--port", "0"], ["--port", "65536"], ["--port", ""],
                     ["--port=-1"], ["--port"], ["--window"]):
            r = run(args, mode=mode)
            check(r.returncode == 2 and len(r.stderr.splitlines()) == 1 and r.stdout == "",
                  f"{mode} {args}: status {r.returncode}, said {r.stderr!r}")
            check("Traceback" not in r.stderr, f"{mode} {args}: {r.stderr}")
    check(not os.path.exists(built), "a bad argument was found only after the build")

    # A free one is served.
    port = free_port()
    env = dict(os.environ, TORVANEL_PORT=str(port))
    server = subprocess.Popen(["sh", play, "--web"], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        first = server.stdout.readline()
        check(first.startswith(f"TORVANEL in a web page: http://127.0.0.1:{port}/"), repr(first))
        body = ""
        for _ in range(50):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/index.html", timeout=2) as r:
                    body = r.read().decode()
                break
            except OSError:
                time.sleep(0.1)
        check(body == "the page", f"served {body!r}")
    finally:
        server.terminate()
        server.wait(timeout=10)
finally:
    shutil.rmtree(scratch, ignore_errors=True)

for f in failures:
    print("FAIL " + f)
sys.exit(1 if failures else 0)
