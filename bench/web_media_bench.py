#!/usr/bin/env python3
"""Web media blocks through the real zeltstub (run by hand, never by CTest).

    bench/web_media_bench.py <release build folder> [files] [rounds] [web,offline]

A block "Part1" of `files` files (default 10,000) of 4-36 KiB of random bytes (about 200 MB),
packed by 7zz (-mx=1) and served by an nginx of the bench's own on 127.0.0.1 (stopped at the end).
Per round, in turn, `sync` before each run, a fresh engine cache for each runtime run:
  web:     a web build (a move entry for each file) whose "File Bag" line in the block acquires
           it (download, extraction by 7zz, placing) against `curl -s -o` of the archive followed by `7zz x` of it,
           then against the same followed by the deletion of the archive and `sync -f` (the
           runtime's placed files are durable before the block's marker is written);
  offline: the same build acquiring the "OFFLINE" block (the same files beside the runtime, as
           on a disk) against `cp -a` of that folder, then against `cp -a` followed by
           `sync -f` of the copy (the runtime's copy is durable before its marker is written).
Medians of the rounds (default 5) and the median of the pairwise time ratios.
"""
import os
import random
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from native_install_bench import (Runtime, bench_arguments, build_bundle, forget_redirect, fresh,
                                  interleaved, load, timed, write_tree)

# The web case measures the acquisition alone: without "Apply Changes", whose installed-bundle
# copy is another bench's (and writes the redirect file below /etc when run as root).
SCRIPT = [
    "If\tUSEOFFLINE\t5\t\tFALSE",
    "Web Media Block\tOFFLINE\t$URL$",
    "@OFFLINE\tFile Bag\t\t\t\tBAG",
    "Apply Changes\t\tRESULT\tFALSE\tFALSE",
    "Else",
    "Web Media Block\tPart1\t$URL$",
    "@Part1\tFile Bag\t\t\t\tBAG",
    "End",
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Nginx:
    """An nginx serving root on a free port of 127.0.0.1; configuration, pid and logs in work."""

    def __init__(self, work, root):
        self.work, self.port = work, free_port()
        temp = os.path.join(work, "nginx-temp")
        os.makedirs(temp, exist_ok=True)
        user = "user root root;" if os.getuid() == 0 else ""
        conf = os.path.join(work, "nginx.conf")
        with open(conf, "w") as out:
            out.write(
                "daemon on; worker_processes 1; pid %(w)s/nginx.pid; error_log %(w)s/error.log; %(u)s\n"
                "events { worker_connections 64; }\n"
                "http { access_log off; sendfile on;\n"
                "  client_body_temp_path %(t)s/b; proxy_temp_path %(t)s/p; fastcgi_temp_path %(t)s/f;\n"
                "  uwsgi_temp_path %(t)s/u; scgi_temp_path %(t)s/s;\n"
                "  server { listen 127.0.0.1:%(p)d; root %(r)s; } }\n" %
                {"w": work, "u": user, "t": temp, "p": self.port, "r": root})
        subprocess.run(["/usr/sbin/nginx", "-p", work + "/", "-e", work + "/error.log", "-c", conf],
                       check=True)
        for _ in range(100):  # until it listens, at most 5 s
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        self.stop()
        sys.exit("nginx did not start listening")

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def stop(self):
        try:
            with open(os.path.join(self.work, "nginx.pid")) as pid:
                os.kill(int(pid.read()), 15)
        except (OSError, ValueError):
            pass


def placed_files(folder):
    """The block's files placed below folder (the engine cache)."""
    return sum(1 for _, _, names in os.walk(folder) for name in names if name.endswith(".bin"))


def report(title, times, pairs):
    print(title)
    for name, values in times.items():
        print("  %-40s %7.3f s" % (name, statistics.median(values)))
    print("  median of the pairwise time ratios: %.2f (%.2f to %.2f)" %
          (statistics.median(pairs), min(pairs), max(pairs)))


def main():
    build, files, rounds, chosen = bench_arguments(__doc__, ["web", "offline"])
    work = tempfile.mkdtemp(prefix="zelt-bench-", dir=os.environ.get("BENCH_DIR"))
    nginx = None
    try:
        print(load())
        rng = random.Random(7)
        blocks = os.path.join(work, "blocks")
        names = write_tree(os.path.join(blocks, "Part1"), files,
                           lambda i: rng.randint(4, 36) * 1024)
        # Each File Bag line takes the bag folder named after its line number.
        for bag in ("FileBag3", "FileBag7"):
            os.makedirs(os.path.join(blocks, "Part1", bag))
        www = os.path.join(work, "www")
        os.makedirs(www)
        archive = os.path.join(www, "Part1.7zip")
        subprocess.run(["7zz", "a", "-t7z", "-mx=1", archive, "Part1"], cwd=blocks, check=True,
                       stdout=subprocess.DEVNULL)
        total = sum(os.path.getsize(os.path.join(d, f))
                    for d, _, fs in os.walk(os.path.join(blocks, "Part1")) for f in fs)
        print("Block of %d files, %.1f MiB, archive %.1f MiB" %
              (files, total / 1048576, os.path.getsize(archive) / 1048576))
        # A web build lists where each file of a block goes in the data folder.
        moves = ["media_move = Part1 | %s | %s" % (n, os.path.dirname(n)) for n in names]
        exe = build_bundle(build, work, SCRIPT, ["build_mode = WEB"] + moves)
        # The runtime's folder is Contents/Library: an "OFFLINE" there is media beside it.
        offline = os.path.join(os.path.dirname(exe), "../Library/OFFLINE")
        subprocess.run(["cp", "-a", os.path.join(blocks, "Part1"), offline], check=True)
        nginx = Nginx(work, www)
        url = nginx.url("/Part1.7zip")
        runtime = Runtime(exe, work)
        cache, side = os.path.join(work, "cache"), os.path.join(work, "side")

        def clean():
            fresh(cache)
            fresh(side)
            subprocess.run(["sync"])

        def ours(flags):
            seconds = runtime.run(work + "/unused", ["URL=" + url] + flags, cache=cache)
            if placed_files(cache) != files:
                sys.exit("the block was not placed whole")
            return seconds

        side_by_side = ("mkdir -p %(s)s && curl -s -o %(s)s/Part1.7zip %(u)s && "
                        "7zz x -y -o%(s)s/x %(s)s/Part1.7zip >/dev/null" % {"s": side, "u": url})
        # The runtime's placed files are durable before the block's marker is written.
        durable = side_by_side + " && rm %(s)s/Part1.7zip && sync -f %(s)s/x" % {"s": side}
        cases = [
            ("web", "Web block", "curl -o, then 7zz x",
             lambda: timed(["sh", "-c", side_by_side]), lambda: ours([])),
            ("web", "Web block against durable files", "curl -o, 7zz x, rm, sync -f",
             lambda: timed(["sh", "-c", durable]), lambda: ours([])),
            ("offline", "OFFLINE block", "cp -a", lambda: timed(["cp", "-a", offline, side]),
             lambda: ours(["USEOFFLINE=1"])),
            # The runtime's copy is durable before its marker is written; this base is too.
            ("offline", "OFFLINE block against a durable copy", "cp -a, then sync -f",
             lambda: timed(["sh", "-c", 'cp -a "$0" "$1" && sync -f "$1"', offline, side]),
             lambda: ours(["USEOFFLINE=1"])),
        ]
        for case, title, base_name, base, run in cases:
            if case not in chosen:
                continue
            times, pairs = interleaved(rounds, clean, base, run, base_name)
            report("%s, %d files (medians of %d interleaved rounds; %.1f MiB/s for zeltstub):" %
                   (title, files, rounds, total / 1048576 / statistics.median(times["zeltstub /s"])),
                   times, pairs)
        print(load())
    finally:
        if nginx:
            nginx.stop()
        forget_redirect(work)
        fresh(work) if not os.environ.get("BENCH_KEEP") else print("kept", work)


if __name__ == "__main__":
    main()
