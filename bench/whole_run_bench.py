#!/usr/bin/env python3
"""Whole runs of long straight scripts through the real zeltstub (run by hand, never by CTest).

    bench/whole_run_bench.py <release build folder> [rounds] [--vs <other build folder>]
                             [--lines 1,10000,100000,1000000]

For each size, a bundle of the straight script ("Mathematics" and "Set Variable" in turn, as
bundle_figures.sh writes it) is made by the build's zelt-bundle; then in interleaved rounds a bare
`7zz x` of the bundle's payload archive into a fresh folder, `zeltstub /s` of this build and,
with --vs, of the other build. Prints the medians, the median of the pairwise ratios to the bare
`7zz x`, and the run less the one-line run against the bare `7zz x`.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from native_install_bench import fresh, load, timed


def straight_script(lines):
    script = ["Set Variable\tCOUNTER\t0"]
    for i in range(1, lines):
        script.append("Mathematics\t$COUNTER$\t1\t0\tCOUNTER" if i % 2 == 1 else
                      "Set Variable\tTEXT\titem $COUNTER$ of the list")
    return script


def bundle(build, work, lines, tag):
    source = os.path.join(work, "source-%d" % lines)
    if not os.path.isdir(source):
        os.makedirs(source)
        with open(os.path.join(source, "setup.conf"), "w") as out:
            out.write("name = Straight%d\nproduct_code = {BENCH-PRODUCT}\nrevision_code = {BENCH}\n"
                      % lines)
        with open(os.path.join(source, "script.txt"), "w") as out:
            out.write("\n".join(straight_script(lines)) + "\n")
    out = os.path.join(work, tag)
    subprocess.run([os.path.join(build, "tools/bundle-builder/zelt-bundle"), source, out,
                    "--stub", os.path.join(build, "src/stub/zeltstub")], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(out, "Straight%d.app" % lines, "Contents")


def main():
    args = sys.argv[1:]
    options = {}
    for name in ("--vs", "--lines"):
        if name in args:
            at = args.index(name)
            options[name] = args[at + 1]
            del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    builds = {"this build": os.path.realpath(args[0])}
    if "--vs" in options:
        builds["other build"] = os.path.realpath(options["--vs"])
    rounds = int(args[1]) if len(args) > 1 else 7
    sizes = [int(n) for n in options.get("--lines", "1,10000,100000,1000000").split(",")]
    if 1 not in sizes:
        sizes.insert(0, 1)
    work = tempfile.mkdtemp(prefix="zelt-whole-run-")
    try:
        env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"), HOME=os.path.join(work, "home"))
        for folder in ("tmp", "home"):
            os.makedirs(os.path.join(work, folder))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        cache = os.path.join(work, "cache")
        extracted = os.path.join(work, "x")
        medians = {}
        for lines in sizes:
            contents = {name: bundle(build, work, lines, "%s-%d" % (name.split()[0], lines))
                        for name, build in builds.items()}
            archive = os.path.join(contents["this build"], "Library", "zeltstub.res")
            times = {"bare 7zz x": []}
            times.update({name: [] for name in builds})
            print("%d lines (%d interleaved rounds, %s):" % (lines, rounds, load()))
            for _ in range(rounds):
                fresh(extracted)
                times["bare 7zz x"].append(
                    timed(["/usr/bin/7zz", "x", archive, "-o" + extracted, "-aoa"], env))
                for name in builds:
                    fresh(cache)
                    times[name].append(timed([os.path.join(contents[name], "MacOS", "zeltstub"),
                                              "/s", "OVERRIDECACHE=" + cache + "/"], env))
            bare = times["bare 7zz x"]
            for name, values in times.items():
                medians[(name, lines)] = statistics.median(values)
                line = "  %-12s median %.3f s (%.3f to %.3f)" % (name, statistics.median(values),
                                                                min(values), max(values))
                if name != "bare 7zz x":
                    ratios = [ours / base for ours, base in zip(values, bare)]
                    line += ", %.2fx the bare 7zz x (pairwise)" % statistics.median(ratios)
                    if lines != 1:
                        less = medians[(name, lines)] - medians[(name, 1)]
                        line += ", less the one-line run %.2fx" % (less / statistics.median(bare))
                print(line)
            print("  (%s at the end)" % load())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
