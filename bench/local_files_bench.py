#!/usr/bin/env python3
"""Copy, move and delete of local files through the real zeltstub (run by hand, never by CTest).

    bench/local_files_bench.py <release build folder> [files] [rounds] [copy,move,delete]
                               [--vs <other release build folder>]

One folder of `files` files (default 10,000) of 4-64 KiB, then per round, in turn, `sync` before
each run:
  copy:   "Copy/Move Local Files" (copy) into a fresh folder   against `cp -a` of the folder;
  move:   "Copy/Move Local Files" (move) on the same file system against `mv -t` of the same names;
  delete: "Delete Files" of the folder's files                 against `rm` of the same names.
Each runtime run ends with "Apply Changes" (the run's commit, which also removes the delete's
backups). Medians of the rounds (default 5), throughput ratios and the median of the pairwise ratios;
also the action alone: the run less the median of runs of the same setup without an action. With
--vs, the other build's runtime runs in the same rounds ("zeltstub /s --vs").
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile

from native_install_bench import (VS_NAME, Runtime, bench_arguments, build_bundle,
                                  forget_redirect, fresh, interleaved, load, timed, vs_build,
                                  write_tree)

SCRIPT = [
    "If\tCOPY\t5\t\tFALSE",
    "Copy/Move Local Files\t$SRC$\t*\t$DST$\t\tTRUE\tx|FALSE",
    "End",
    "If\tMOVE\t5\t\tFALSE",
    "Copy/Move Local Files\t$SRC$\t*\t$DST$\t\tFALSE\tx|FALSE",
    "End",
    "If\tDELETE\t5\t\tFALSE",
    "Delete Files\t$SRC$\t*\tTRUE\tFALSE",
    "End",
    "Apply Changes\t\tRESULT\tFALSE\tFALSE",
]


def same_tree(a, b, names):
    for name in names:
        with open(os.path.join(a, name), "rb") as x, open(os.path.join(b, name), "rb") as y:
            if x.read() != y.read():
                sys.exit("%s differs after the run" % name)


def report(title, total, times, pairs, idles):
    base_name = [name for name in times if not name.startswith("zeltstub")][0]
    base = statistics.median(times[base_name])
    print(title)
    for name, values in times.items():
        median = statistics.median(values)
        print("  %-34s %7.3f s  %7.1f MiB/s  %.2fx %s" %
              (name, median, total / 1048576 / median, base / median, base_name))
    # The action alone: the run less a run of the same setup without it (start-up, payload,
    # "Apply Changes"), which the tool does not pay.
    for name, idle in idles.items():
        alone = statistics.median(times[name]) - idle
        print("  %-34s %7.3f s  %7.1f MiB/s  %.2fx %s" %
              ("the action alone" + name[len("zeltstub /s"):], alone, total / 1048576 / alone,
               base / alone, base_name))
    print("  median of the pairwise time ratios zeltstub/%s: %.2f (%.2f to %.2f)" %
          (base_name, statistics.median(pairs), min(pairs), max(pairs)))


def main():
    vs = vs_build()
    build, files, rounds, chosen = bench_arguments(__doc__, ["copy", "move", "delete"])
    work = tempfile.mkdtemp(prefix="zelt-bench-", dir=os.environ.get("BENCH_DIR"))
    try:
        print(load())
        runtimes = {"zeltstub /s": Runtime(build_bundle(build, work, SCRIPT, []), work)}
        if vs:
            vs_work = os.path.join(work, "vs")
            runtimes[VS_NAME] = Runtime(build_bundle(vs, vs_work, SCRIPT, []), vs_work)
        rng = random.Random(7)
        master = os.path.join(work, "master")
        names = write_tree(master, files, lambda i: rng.randint(4, 64) * 1024, per_folder=0)
        total = sum(os.path.getsize(os.path.join(master, n)) for n in names)
        src, dst = os.path.join(work, "src"), os.path.join(work, "dst")
        cache = os.path.join(work, "cache")

        def prepare(with_source=True):
            fresh(src)
            fresh(dst)
            fresh(cache)
            if with_source:
                subprocess.run(["cp", "-a", master, src], check=True)
            subprocess.run(["sync"])

        def run(name="zeltstub /s", **flags):
            extra = ["SRC=" + src, "DST=" + dst] + ["%s=1" % flag for flag in flags]
            return runtimes[name].run(work + "/unused", extra, cache=cache)

        cases = {
            "copy": ("cp -a", lambda: timed(["cp", "-a", src, dst]), lambda: run(COPY=1)),
            "move": ("mv -t", lambda: (os.mkdir(dst), timed(["mv", "-t", dst] + [
                os.path.join(src, n) for n in names]))[1], lambda: run(MOVE=1)),
            "delete": ("rm", lambda: timed(["rm", "--"] + [os.path.join(src, n) for n in names]),
                       lambda: run(DELETE=1)),
        }
        idle_times = {name: [] for name in runtimes}
        for _ in range(rounds):
            for name in runtimes:
                prepare(with_source=False)
                idle_times[name].append(run(name))
        idles = {name: statistics.median(times) for name, times in idle_times.items()}
        for name, idle in idles.items():
            print("A run without the action (%s): %.3f s (median of %d)" % (name, idle, rounds))
        for case, (base_name, base, ours) in cases.items():
            if case not in chosen:
                continue

            def check():
                if case == "move" and (os.listdir(src) or len(os.listdir(dst)) != files):
                    sys.exit("the move left files behind")
                if case in ("copy", "move"):
                    same_tree(master, dst, names)
                if case == "delete" and os.listdir(src):
                    sys.exit("the delete left files behind")

            other = None
            if vs:
                flag = {"copy": "COPY", "move": "MOVE", "delete": "DELETE"}[case]
                other = lambda: run(VS_NAME, **{flag: 1})
            times, pairs = interleaved(rounds, prepare, base, ours, base_name, check, other)
            report("%s of %d files, %.1f MiB (medians of %d interleaved rounds):" %
                   (case.capitalize(), files, total / 1048576, rounds), total, times, pairs, idles)
        print(load())
    finally:
        forget_redirect(work)
        fresh(work)


if __name__ == "__main__":
    main()
