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
import sys
import tempfile

from native_install_bench import BARE_7ZZ, load, run_bundle_builder, silent_rounds, vs_build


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
    run_bundle_builder(build, source, out)
    return os.path.join(out, "Straight%d.app" % lines, "Contents")


def main():
    other = vs_build()
    args = sys.argv[1:]
    lines_option = "1,10000,100000,1000000"
    if "--lines" in args:
        at = args.index("--lines")
        lines_option = args[at + 1]
        del args[at:at + 2]
    if not args:
        sys.exit(__doc__)
    builds = {"this build": os.path.realpath(args[0])}
    if other:
        builds["other build"] = os.path.realpath(other)
    rounds = int(args[1]) if len(args) > 1 else 7
    sizes = [int(n) for n in lines_option.split(",")]
    if 1 not in sizes:
        sizes.insert(0, 1)
    work = tempfile.mkdtemp(prefix="zelt-whole-run-")
    try:
        env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"), HOME=os.path.join(work, "home"))
        for folder in ("tmp", "home"):
            os.makedirs(os.path.join(work, folder))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        medians = {}
        for lines in sizes:
            contents = {name: bundle(build, work, lines, "%s-%d" % (name.split()[0], lines))
                        for name, build in builds.items()}
            archive = os.path.join(contents["this build"], "Library", "zeltstub.res")
            print("%d lines (%d interleaved rounds, %s):" % (lines, rounds, load()))
            times = silent_rounds(archive, contents, rounds, env, work)
            bare = times[BARE_7ZZ]
            for name, values in times.items():
                medians[(name, lines)] = statistics.median(values)
                line = "  %-12s median %.3f s (%.3f to %.3f)" % (name, statistics.median(values),
                                                                min(values), max(values))
                if name != BARE_7ZZ:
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
