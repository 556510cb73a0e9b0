#!/usr/bin/env python3
"""Remove and bootstrap of an installed product through the real zeltstub (run by hand, never
by CTest).

    bench/product_lifecycle_bench.py <release build folder> [remove|bootstrap|all] [rounds]

remove: a product of 1,000, 10,000 and 100,000 small files (folders of 100) installed, then
    removed silently (UNINSTALL=1 REMOVE=TRUE: the undo walk, the installed copy and the
    redirect file go), against `rm -rf` of the same installed tree; interleaved rounds (default
    5; 3 at 100,000 files), `sync` before each timed run; medians, the pairwise ratios and the
    growth per 10x.
bootstrap: a script that ends on its first line, started from the distributed bundle of an
    installed product (a maintenance run: instance, state file, ".par", redirect and undo logs
    looked at) against the same bundle of a product that was never installed; 31 interleaved
    runs each (default), medians and the median of the pairwise differences.

The engine cache lies in a temporary folder (OVERRIDECACHE); HOME and the XDG folders too. The
redirect file that a run as root writes under the machine's application-data root is the one
file outside it: the bench deletes it (and the folders it had to make) at its end.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

from native_install_bench import SCRIPT, Runtime, fresh, load, make_bundle, timed

PRODUCT = "{B3C4D5E6-0000-4000-8000-0000000024A1}"
FRESH_PRODUCT = "{B3C4D5E6-0000-4000-8000-0000000024A2}"
REVISION = "{B3C4D5E6-0000-4000-8000-0000000024B1}"
# Where a run as root keeps the redirect files (the application-data root for all users).
REDIRECT_FOLDERS = ["/etc/Drovenpalk", "/etc/Drovenpalk/Quorvandelle",
                    "/etc/Drovenpalk/Quorvandelle/Ident.Cache"]

# The bootstrap figure: with PROBE the run ends on its first line, after the bootstrap.
PROBE_SCRIPT = ["If\tPROBE\t5\t\tFALSE", "Terminate Install", "End"] + SCRIPT


class Redirects:
    """Deletes at its end the redirect files of the bench's products, and the folders above
    them that did not exist before (when they are empty again)."""

    def __enter__(self):
        self.made = [folder for folder in REDIRECT_FOLDERS if not os.path.isdir(folder)]
        return self

    def __exit__(self, *_):
        for product in (PRODUCT, FRESH_PRODUCT):
            try:
                os.unlink(os.path.join(REDIRECT_FOLDERS[-1], product))
            except FileNotFoundError:
                pass
        for folder in reversed(self.made):
            try:
                os.rmdir(folder)
            except OSError:
                pass


def product_bundle(build, work, files, script, product=PRODUCT):
    """A bundle that installs `files` files of 16 bytes in folders of 100."""
    return make_bundle(build, work, files, lambda i: 16, script, product=product,
                       revision=REVISION)[1]


def private_runtime(exe, work):
    runtime = Runtime(exe, work)
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    runtime.env.update(HOME=home, XDG_DATA_HOME=home + "/.local/share",
                       XDG_CONFIG_HOME=home + "/.config", XDG_CACHE_HOME=home + "/.cache")
    return runtime


def tree_size(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


def remove_figures(build, rounds):
    print("Remove of an installed product against rm -rf of the same tree (%s):" % load())
    previous = None
    for files in (1000, 10000, 100000):
        work = tempfile.mkdtemp(prefix="zelt-bench-", dir=os.environ.get("BENCH_DIR"))
        try:
            runtime = private_runtime(product_bundle(build, work, files, SCRIPT), work)
            target = os.path.join(work, "target")
            cache = os.path.join(work, "cache")
            times = {"rm -rf": [], "zeltstub /s REMOVE=TRUE": []}
            pairs = []
            for _ in range(rounds if files < 100000 else min(rounds, 3)):
                for name in times:
                    fresh(target)
                    fresh(cache)
                    runtime.run(target, cache=cache)
                    if tree_size(target) != files:
                        sys.exit("the install left %d files" % tree_size(target))
                    subprocess.run(["sync"])
                    if name == "rm -rf":
                        times[name].append(timed(["rm", "-rf", target]))
                    else:
                        times[name].append(
                            runtime.run(target, ["UNINSTALL=1", "REMOVE=TRUE"], cache=cache))
                        left = os.listdir(cache) if os.path.isdir(cache) else []
                        if os.path.exists(target) or left:
                            sys.exit("the remove left the target or %s in the cache" % left)
                pairs.append(times["zeltstub /s REMOVE=TRUE"][-1] / times["rm -rf"][-1])
            base = statistics.median(times["rm -rf"])
            ours = statistics.median(times["zeltstub /s REMOVE=TRUE"])
            line = "  %6d files: rm -rf %7.3f s, remove %7.3f s, %.2fx (pairwise %.2f, %.2f to %.2f)" % (
                files, base, ours, ours / base, statistics.median(pairs), min(pairs), max(pairs))
            if previous:
                line += "; x%.1f per 10x (rm -rf x%.1f)" % (ours / previous[1], base / previous[0])
            print(line)
            previous = (base, ours)
        finally:
            fresh(work)


def bootstrap_figures(build, runs):
    work = tempfile.mkdtemp(prefix="zelt-bench-", dir=os.environ.get("BENCH_DIR"))
    try:
        installed = private_runtime(
            product_bundle(build, os.path.join(work, "installed"), 1000, PROBE_SCRIPT), work)
        never = private_runtime(
            product_bundle(build, os.path.join(work, "fresh"), 1000, PROBE_SCRIPT, FRESH_PRODUCT),
            work)
        target = os.path.join(work, "target")
        trace = os.path.join(work, "trace.log")
        try:
            installed.run(target, log=True, cache=os.path.join(work, "cache"))
        except SystemExit:
            with open(trace, errors="replace") as lines:
                sys.stderr.write(lines.read()[-3000:])
            raise
        copy = os.path.join(work, "cache", REVISION, "Bench.app/Contents/Library/instance.dat")
        if not os.path.isfile(copy):
            sys.exit("the install kept no copy in the engine cache")
        times = {"never installed": [], "installed": []}
        differences = []
        for _ in range(runs):
            times["never installed"].append(
                never.run(target, ["PROBE=1"], cache=os.path.join(work, "empty-cache")))
            times["installed"].append(
                installed.run(target, ["PROBE=1"], cache=os.path.join(work, "cache")))
            differences.append(times["installed"][-1] - times["never installed"][-1])
        print("Start-up to the first line, %d interleaved runs each (%s):" % (runs, load()))
        for name, values in times.items():
            print("  %-16s median %6.1f ms (%.1f to %.1f)" %
                  (name, 1000 * statistics.median(values), 1000 * min(values),
                   1000 * max(values)))
        print("  installed - never installed: %+.1f ms (median of the pairwise differences)" %
              (1000 * statistics.median(differences)))
    finally:
        fresh(work)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="release build folder")
    parser.add_argument("what", nargs="?", default="all", choices=["remove", "bootstrap", "all"])
    parser.add_argument("rounds", nargs="?", type=int, default=0)
    options = parser.parse_args()
    with Redirects():
        if options.what in ("remove", "all"):
            remove_figures(options.build, options.rounds or 5)
        if options.what in ("bootstrap", "all"):
            bootstrap_figures(options.build, options.rounds or 31)


if __name__ == "__main__":
    main()
