#!/usr/bin/env python3
"""Start-up figures of the sample setup (examples/sample) through the real zeltstub (run by hand,
never by CTest).

    bench/startup_bench.py <release build folder> [rounds] [--vs <other build folder>]

first page: for the sample and for the sample with 32 MiB more payload, the time from the start of the runtime to its first window being mapped on a
    private Xvfb that does not reset when its last client leaves, as a desktop's server does
    not (zelt_first_window_bench watches the map); the run is ended with SIGTERM once the page
    is up.
silent run: `zeltstub /s` of the sample against a bare `7zz x` of the same bundle's payload
    archive into a fresh folder; the difference of the medians. Also the sample without its
    indexing line ("Find All Files" over /usr/share, the script's own work that grows with
    the machine's shared files), to show the runtime's share.
Rounds interleaved (with --vs: base, other build, this build), medians; the load average is
printed with the figures. The engine cache, temporary, home and XDG folders are private.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from native_install_bench import BARE_7ZZ, load, run_bundle_builder, silent_rounds, vs_build

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "sample")


def sample_without_indexing(work):
    """A copy of the sample's source whose "Find All Files" line is commented out."""
    source = os.path.join(work, "sample-without-indexing")
    shutil.copytree(SOURCE, source)
    script = os.path.join(source, "script.txt")
    with open(script) as text:
        lines = text.read().split("\n")
    with open(script, "w") as text:
        text.write("\n".join("//" + line if line.startswith("Find All Files\t") else line
                             for line in lines))
    return source


def sample_with_payload(work, mib):
    """A copy of the sample's source with mib MiB of random bytes more in its payload."""
    source = os.path.join(work, "sample-with-payload")
    shutil.copytree(SOURCE, source)
    with open(os.path.join(source, "payload", "blob.bin"), "wb") as blob:
        blob.write(os.urandom(mib * 1048576))
    return source


def sample_bundle(build, work, name, source=SOURCE):
    """The sample's bundle made by the build's own zelt-bundle; answers its Contents folder."""
    out = os.path.join(work, name)
    run_bundle_builder(build, source, out)
    return os.path.join(out, "Sample Setup.app", "Contents")


def start_xvfb(work):
    """A private Xvfb on a free display number; answers (process, DISPLAY)."""
    for number in range(90, 200):
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or \
                os.path.exists("/tmp/.X%d-lock" % number):
            continue
        # -noreset: a desktop's server outlives its clients; a bare one resets after the last
        # client leaves and refuses connections meanwhile.
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-noreset", "-nolisten", "tcp",
                                   "-screen", "0", "1280x1024x24"], stdout=subprocess.DEVNULL,
                                  stderr=open(os.path.join(work, "xvfb.log"), "w"))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and server.poll() is None:
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                time.sleep(0.2)
                return server, ":%d" % number
            time.sleep(0.05)
        server.kill()
        server.wait()
    sys.exit("no Xvfb could be started")


def first_page_ms(probe, contents, env):
    result = subprocess.run([probe, os.path.join(contents, "MacOS", "zeltstub")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("no first page from %s: %s" % (contents, result.stderr.strip()))
    return float(result.stdout)


def median_line(title, values, unit="ms"):
    return "  %-34s median %7.1f %s (%.1f to %.1f)" % (title, statistics.median(values), unit,
                                                      min(values), max(values))


def main():
    other = vs_build()
    other = other and os.path.realpath(other)
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    build = os.path.realpath(args[0])
    rounds = int(args[1]) if len(args) > 1 else 15
    work = tempfile.mkdtemp(prefix="zelt-startup-")
    server = None
    try:
        builds = {"this build": sample_bundle(build, work, "this")}
        if other:
            builds["other build"] = sample_bundle(other, work, "other")
        env = dict(os.environ, TMPDIR=os.path.join(work, "tmp"), HOME=os.path.join(work, "home"),
                   XDG_RUNTIME_DIR=os.path.join(work, "xdg"))
        for folder in ("tmp", "home", "xdg"):
            os.makedirs(os.path.join(work, folder), mode=0o700)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)

        server, env["DISPLAY"] = start_xvfb(work)
        probe = os.path.join(build, "bench", "zelt_first_window_bench")
        bigger = sample_with_payload(work, 32)
        for title, source in (("first page", SOURCE), ("first page, 32 MiB payload", bigger)):
            bundles = {name: sample_bundle(other if name == "other build" else build, work,
                                           name + title, source) for name in builds}
            pages = {name: [] for name in builds}
            print("%s (%d interleaved rounds, %s):" % (title, rounds, load()))
            for _ in range(rounds):
                for name, contents in bundles.items():
                    pages[name].append(first_page_ms(probe, contents, env))
            for name in builds:
                print(median_line(name, pages[name]))
            if other:
                differences = [a - b for a, b in zip(pages["other build"], pages["this build"])]
                print("  this build earlier by            median %7.1f ms (pairwise)" %
                      statistics.median(differences))
            print("  (%s at the end)" % load())

        silent_env = dict(env)
        del silent_env["DISPLAY"]
        without = sample_without_indexing(work)
        runs = dict(builds)
        for name in list(builds):
            runs[name + ", no indexing"] = sample_bundle(
                build if name == "this build" else other, work, name + "-noindex", without)
        archive = os.path.join(builds["this build"], "Library", "zeltstub.res")
        print("silent run (%d interleaved rounds, %s):" % (rounds, load()))
        times = silent_rounds(archive, runs, rounds, silent_env, work)
        bare = statistics.median(times[BARE_7ZZ])
        for name, values in times.items():
            ms = [v * 1000 for v in values]
            extra = "" if name == BARE_7ZZ else ", +%.1f ms" % (statistics.median(ms) - bare * 1000)
            print(median_line(name, ms) + extra)
        if other:
            # The machine's speed drifts within a set; a pair of runs of the same round shares it.
            pairs = zip(times["other build, no indexing"], times["this build, no indexing"])
            print("  no indexing, this build earlier by median %5.1f ms (pairwise)" %
                  statistics.median((a - b) * 1000 for a, b in pairs))
        print("  (%s at the end)" % load())
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
