#!/usr/bin/env python3
"""Files the runtime reads back or edits, made large or damaged on purpose, through the real
zeltstub of a release build (run by hand, never by CTest).

    bench/hostile_files_bench.py <release build folder> [rounds]

Each case builds a bundle whose script touches one file, runs it silently (best of `rounds`,
default 3) and reports the wall time and the peak resident memory of the run (wait4), then the
memory above a run on a file of one line, per line of the file:
- INI: one "Edit INI File" (mode 3, a new key in a new section) on a file of line ends only.
- state file: "Load Feature Selections" of a file of line ends only (a merge).
- undo log: the uninstall walk over logs (NATIVE_LOGGING) of one "Delete File" record whose data
  line is the whole size (refused as damage at 64 KiB).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from native_install_bench import build_bundle, load  # noqa: E402

MIB = 1 << 20


def run_measured(command, env):
    """Wall seconds and peak resident KiB of one run; exits on a crash."""
    start = time.perf_counter()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.WIFSIGNALED(status):
        sys.exit("%s died with signal %d" % (command[0], os.WTERMSIG(status)))
    return seconds, usage.ru_maxrss


def write_repeated(path, byte, size, end=b""):
    """size times byte, then end; in blocks: the bench's own memory reaches the runs it starts
    (a child's peak counts its parent's at the fork)."""
    block = byte * (1 << 20)
    with open(path, "wb") as out:
        for _ in range(size >> 20):
            out.write(block)
        out.write(byte * (size & ((1 << 20) - 1)) + end)


def ini_case(folder, size):
    path = os.path.join(folder, "hostile.ini")
    write_repeated(path, b"\n", size)
    return ["Edit INI File\t$DIR$\thostile.ini\t3\tS\tlist\ta, b"], path


def state_case(folder, size):
    path = os.path.join(folder, "hostile.dat")
    write_repeated(path, b"\n", size)
    return ["Load Feature Selections\t$F$"], path


def undo_case(folder, size):
    base = os.path.join(folder, "logs")
    for suffix, text in ((".native.elements.log", b"Delete File\n"),
                         (".native.weight.log", b"1024\n"), (".native.bitness.log", b"W\n")):
        with open(base + suffix, "wb") as out:
            out.write(text)
    write_repeated(base + ".native.data.log", b"a", size, b"\n")
    return ["Set Variable\tNATIVE_LOGGING\t$F$", "Apply Changes\t\tRESULT\tFALSE\tTRUE"], base


CASES = [("INI of line ends", ini_case, [1, 16 * MIB, 32 * MIB], True),
         ("state file of line ends", state_case, [1, 16 * MIB, 64 * MIB], True),
         ("undo log, one data line", undo_case, [1, 16 * MIB, 64 * MIB, 256 * MIB], False)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("rounds", nargs="?", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    print(load())
    print("| case | size | lines | best time | peak memory | above one line, per line |")
    print("|---|---:|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory(dir=os.environ.get("BENCH_DIR")) as work:
        for name, make, sizes, per_line in CASES:
            base_kib = None
            for size in sizes:
                case = os.path.join(work, "case")
                subprocess.run(["rm", "-rf", case], check=True)
                files = os.path.join(case, "files")
                os.makedirs(files)
                script, path = make(files, size)
                exe = build_bundle(build, case, ["Set Variable\tNATIVE_ENGINE\tTRUE"] + script, [])
                env = dict(os.environ, TMPDIR=os.path.join(case, "tmp"), HOME=case)
                os.makedirs(env["TMPDIR"])
                command = [exe, "/s", "DIR=" + files, "F=" + path,
                           "OVERRIDECACHE=" + os.path.join(case, "cache") + "/"]
                best, peak = None, 0
                for _ in range(args.rounds):
                    make(files, size)  # an edit changes the file
                    seconds, kib = run_measured(command, env)
                    best = seconds if best is None else min(best, seconds)
                    peak = max(peak, kib)
                if base_kib is None:
                    base_kib = peak
                above = "%.1f B" % ((peak - base_kib) * 1024 / size) if per_line and size > 1 else ""
                print("| %s | %.0f MiB | %d | %.2f s | %d MiB | %s |" % (
                    name, size / MIB, size if per_line else 1, best, peak // 1024, above))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
