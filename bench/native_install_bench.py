#!/usr/bin/env python3
"""Native engine figures through the real zeltstub (run by hand, never by CTest).

    bench/native_install_bench.py <release build folder> [throughput|scaling|all] [files]
                                  [--vs <other release build folder>]

throughput: one "Install Files" of `files` files (default 5,000) of 4-64 KiB, silent, against
    `cp -a` of the same tree on the same file system: medians of 5 interleaved rounds, without
    and with a trace log (and the --vs build's runtime in the same rounds); then the fsync-type
    calls of one run counted with strace -c.
scaling: rollback and uninstall of 1,000, 10,000 and 100,000 records (small files), against
    `rm -rf` of the installed tree; the growth per 10x.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCRIPT = [
    "Set Variable\tTARGETDIR\t$TARGET$",
    "If\tUNINSTALL\t5\t\tFALSE",
    "Apply Changes\t\tRESULT\tFALSE\tTRUE",
    "Else",
    "Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE",
    "If\tFAIL\t5\t\tFALSE",
    "Install Files\t\t\t$TARGETDIR$\tFALSE\tFALSE\tFALSE\tFALSE\t\tFALSE\tFALSE\tFALSE\tFALSE",
    "End",
    "Apply Changes\t\tRESULT\tFALSE\tFALSE",
    "End",
]




def write_tree(folder, files, sizes, per_folder=100, prefix=""):
    """files random files of sizes(i) bytes below folder, per_folder to a sub-folder (0: flat);
    answers their names relative to folder."""
    names = []
    for i in range(files):
        name = "%sf%d.bin" % (prefix, i)
        if per_folder:
            name = "d%d/%s" % (i // per_folder, name)
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(os.urandom(sizes(i)))
        names.append(name)
    return names


# One product code per bench process: a redirect file that another bench left for the same code
# (the runs are root's and the file lies below /etc) would turn these runs into maintenance runs.
PRODUCT_CODE = "{B3C4D5E6-0000-4000-8000-%012d}" % (os.getpid() % 10**12)


def build_bundle(build, work, script, conf, product=PRODUCT_CODE,
                 revision="{B3C4D5E6-0000-4000-8000-000000000002}"):
    """A bundle "Bench" built by zelt-bundle from work/source (its data/ as the caller left it);
    answers the path of its zeltstub."""
    source = os.path.join(work, "source")
    os.makedirs(os.path.join(source, "data"), exist_ok=True)
    conf = ["name = Bench", "product_code = " + product, "revision_code = " + revision] + list(conf)
    with open(os.path.join(source, "setup.conf"), "w") as out:
        out.write("\n".join(conf) + "\n")
    with open(os.path.join(source, "script.txt"), "w") as out:
        out.write("\n".join(script) + "\n")
    run_bundle_builder(build, source, os.path.join(work, "out"))
    return os.path.join(work, "out/Bench.app/Contents/MacOS/zeltstub")


def run_bundle_builder(build, source, out):
    """Makes the bundle of the source folder into out with the build's own zelt-bundle."""
    subprocess.run([os.path.join(build, "tools/bundle-builder/zelt-bundle"), source, out,
                    "--stub", os.path.join(build, "src/stub/zeltstub")],
                   check=True, stdout=subprocess.DEVNULL)


def make_bundle(build, work, files, sizes, script=SCRIPT, **codes):
    """A bundle of build_bundle (codes: its product and revision) that installs `files` files of
    sizes(i) bytes in folders of 100; answers their folder, the zeltstub and the conf lines."""
    data = os.path.join(work, "source", "data")
    names = write_tree(data, files, sizes)
    conf = ["install_files.2 = missing.bin"]
    conf += ["install_files.1 = %s | %s" % (name, os.path.dirname(name)) for name in names]
    return data, build_bundle(build, work, script, conf, **codes), conf


def timed(command, env=None, expect=0):
    start = time.perf_counter()
    code = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - start
    if code != expect:
        sys.exit("%s ended with %d" % (command[0], code))
    return seconds


class Runtime:
    def __init__(self, exe, work):
        self.exe, self.work, self.count = exe, work, 0
        self.env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"))
        os.makedirs(self.env["TMPDIR"], exist_ok=True)

    def run(self, target, extra=(), log=False, expect=0, cache=None):
        args = [self.exe, "/s", "TARGET=" + target,
                "OVERRIDECACHE=" + (cache or os.path.join(self.work, "cache")) + "/"]
        if log:
            args.append("/l=" + os.path.join(self.work, "trace.log"))
        return timed(args + list(extra), self.env, expect)


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)


def forget_redirect(work):
    """Removes the redirect file a run of the bench product wrote (as root below /etc, else below
    the user's configuration folder) when it names a folder below work, and its folders when
    nothing else is left in them."""
    roots = ["/etc", os.environ.get("XDG_CONFIG_HOME") or os.path.expanduser("~/.config")]
    for root in roots:
        folder = os.path.join(root, "Drovenpalk/Quorvandelle/Ident.Cache")
        path = os.path.join(folder, PRODUCT_CODE)
        try:
            with open(path) as redirect:
                if not redirect.readline().startswith(work.rstrip("/") + "/"):
                    continue
            os.remove(path)
            for level in range(3):
                os.rmdir(folder)
                folder = os.path.dirname(folder)
        except OSError:
            pass


def load():
    return "load average %.1f %.1f %.1f" % os.getloadavg()


def bench_arguments(usage, cases):
    """The release build folder, file count, rounds and chosen cases of a bench's command line
    (`<build> [files] [rounds] [case,case]`); exits with the usage text without a build."""
    if len(sys.argv) < 2:
        sys.exit(usage)
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    chosen = sys.argv[4].split(",") if len(sys.argv) > 4 else list(cases)
    return sys.argv[1], files, rounds, chosen


def vs_build():
    """The build folder after "--vs" on the command line (taken out of sys.argv), or None: its
    runtime runs in the same rounds as "zeltstub /s --vs" (a "before" beside the "after")."""
    if "--vs" not in sys.argv:
        return None
    at = sys.argv.index("--vs")
    if at + 1 >= len(sys.argv):
        sys.exit("--vs needs a build folder")
    build = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    return build


VS_NAME = "zeltstub /s --vs"
BARE_7ZZ = "bare 7zz x"


def silent_rounds(archive, runs, rounds, env, work):
    """Interleaved rounds of a bare `7zz x` of archive into a fresh folder and `zeltstub /s` of
    each bundle of runs (name: its Contents folder, in turn forward and backward) with a fresh
    engine cache, both below work; answers the times by name (BARE_7ZZ for the bare 7zz x)."""
    extracted, cache = os.path.join(work, "x"), os.path.join(work, "cache")
    times = {BARE_7ZZ: []}
    times.update({name: [] for name in runs})
    for round_number in range(rounds):
        fresh(extracted)
        times[BARE_7ZZ].append(timed(["/usr/bin/7zz", "x", archive, "-o" + extracted, "-aoa"], env))
        # Every other round in the opposite order: a run's time depends on the run before it
        # (what that one left to the disk and the caches), by a millisecond or two here.
        order = list(runs.items())
        for name, contents in order if round_number % 2 == 0 else reversed(order):
            fresh(cache)
            times[name].append(timed([os.path.join(contents, "MacOS", "zeltstub"), "/s",
                                      "OVERRIDECACHE=" + cache + "/"], env))
    return times


def interleaved(rounds, prepare, base, ours, base_name, check=None, other=None):
    """Times base and ours (and other, the --vs build's run, when given) in turns, each after
    prepare(); check() looks at ours' and other's result. Answers the times by name
    ("zeltstub /s" for ours, VS_NAME for other) and the pairwise ratios ours/base."""
    times = {base_name: [], "zeltstub /s": []}
    runs = [("zeltstub /s", ours)]
    if other:
        times[VS_NAME] = []
        runs.append((VS_NAME, other))
    pairs = []
    for _ in range(rounds):
        prepare()
        base_time = base()
        times[base_name].append(base_time)
        for name, run in runs:
            prepare()
            times[name].append(run())
            if check:
                check()
        pairs.append(times["zeltstub /s"][-1] / base_time)
    return times, pairs


def throughput(build, files, vs=None):
    work = tempfile.mkdtemp(prefix="zelt-bench-", dir=os.environ.get("BENCH_DIR"))
    try:
        rng = random.Random(7)
        data, exe, conf = make_bundle(build, work, files, lambda i: rng.randint(4, 64) * 1024)
        total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(data) for f in fs)
        runtime = Runtime(exe, work)
        rows = {"cp -a": [], "zeltstub /s": [], "zeltstub /s with trace log": []}
        runtimes = {"zeltstub /s": runtime, "zeltstub /s with trace log": runtime}
        if vs:
            vs_work = os.path.join(work, "vs")
            shutil.copytree(os.path.join(work, "source"), os.path.join(vs_work, "source"))
            runtimes[VS_NAME] = Runtime(build_bundle(vs, vs_work, SCRIPT, conf), vs_work)
            rows[VS_NAME] = []
        print(load())
        for round_ in range(5):
            for index, name in enumerate(rows):
                target = os.path.join(work, "target")
                cache = os.path.join(work, "cache-%d-%d" % (round_, index))
                fresh(target)
                subprocess.run(["sync"])
                if name == "cp -a":
                    rows[name].append(timed(["cp", "-a", data, target]))
                else:
                    rows[name].append(runtimes[name].run(target, log="trace" in name, cache=cache))
                fresh(cache)
        print("Install of %d files, %.1f MiB (medians of 5 interleaved rounds):" %
              (files, total / 1048576))
        print(load())
        base = statistics.median(rows["cp -a"])
        for name, times in rows.items():
            median = statistics.median(times)
            print("  %-28s %7.3f s  %7.1f MiB/s  %.2fx cp -a" %
                  (name, median, total / 1048576 / median, base / median))
        target = os.path.join(work, "target")
        fresh(target)
        report = os.path.join(work, "strace.txt")
        subprocess.run(["strace", "-f", "-c", "-o", report, "-e",
                        "trace=fsync,fdatasync,sync_file_range,syncfs,sync", exe, "/s",
                        "TARGET=" + target, "OVERRIDECACHE=" + work + "/cache-strace/"],
                       env=runtime.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        calls = 0
        with open(report) as lines:
            for line in lines:
                parts = line.split()
                if len(parts) >= 5 and parts[-1] in ("fsync", "fdatasync", "sync_file_range",
                                                     "syncfs", "sync"):
                    calls += int(parts[3])
        print("  sync calls of one run (strace -c): %d" % calls)
    finally:
        forget_redirect(work)
        fresh(work)


def scaling(build):
    print("Rollback and uninstall (small files; records = files + folders):")
    previous = None
    for files in (1000, 10000, 100000):
        work = tempfile.mkdtemp(prefix="zelt-bench-", dir=os.environ.get("BENCH_DIR"))
        try:
            _, exe, _ = make_bundle(build, work, files, lambda i: 16)
            runtime = Runtime(exe, work)
            target = os.path.join(work, "target")
            install = runtime.run(target, cache=work + "/c1")
            fresh(target)
            with_rollback = runtime.run(target, ["FAIL=1", "NATIVE_ERROR=ABORT"], expect=16,
                                        cache=work + "/c2")
            rollback = max(with_rollback - install, 0.0)
            runtime.run(target, cache=work + "/c3")
            uninstall = runtime.run(target, ["UNINSTALL=1"], cache=work + "/c3")
            runtime.run(target, cache=work + "/c4")
            rm = timed(["rm", "-rf", target])
            line = "  %6d files: install %7.3f s, rollback %7.3f s, uninstall %7.3f s, rm -rf %7.3f s" % (
                files, install, rollback, uninstall, rm)
            if previous:
                line += "  (x%.1f rollback, x%.1f uninstall per 10x)" % (
                    rollback / max(previous[0], 1e-3), uninstall / max(previous[1], 1e-3))
            print(line)
            previous = (rollback, uninstall)
        finally:
            forget_redirect(work)
            fresh(work)


def main():
    vs = vs_build()
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    what = sys.argv[2] if len(sys.argv) > 2 else "all"
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
    if what in ("throughput", "all"):
        throughput(build, files, vs)
    if what in ("scaling", "all"):
        scaling(build)


if __name__ == "__main__":
    main()
