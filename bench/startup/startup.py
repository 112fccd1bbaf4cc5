#!/usr/bin/env python3
"""The game's start-up against a bare Qt program that shows one 492 x 433 image.

For each program: the time from exec to its first painted frame (the program says "first-frame" on
standard error then), and its peak memory (VmHWM) one second after that frame. The two programs
run interleaved, each first in every other round, on the X server of $DISPLAY or, without one, on
an Xvfb with openbox started here. Prints the medians and the ratios game / bare.

    bench/startup/startup.py --bin build/bin --bare build/bench/bin/bare-window --runs 9
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_display():
    """An Xvfb with a window manager on a free display; returns (display, processes)."""
    for number in range(90, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
            f"/tmp/.X{number}-lock"
        ):
            break
    else:
        sys.exit("startup.py: no free display number")
    display = f":{number}"
    xvfb = subprocess.Popen(
        ["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            break
        time.sleep(0.05)
    env = dict(os.environ, DISPLAY=display)
    wm = subprocess.Popen(
        ["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
    )
    time.sleep(1.0)
    return display, [wm, xvfb]


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(command, env):
    """(seconds to the first frame, peak KiB one second later) of one run."""
    start = time.monotonic()
    process = subprocess.Popen(
        command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True
    )
    try:
        for line in process.stderr:
            if line.strip() == "first-frame":
                elapsed = time.monotonic() - start
                break
        else:
            sys.exit(f"startup.py: {command[0]} ended without a first frame")
        time.sleep(1.0)
        return elapsed, peak_memory_kib(process.pid)
    finally:
        process.kill()
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default="build/bin", help="the game's program directory")
    parser.add_argument("--bare", default="build/bench/bin/bare-window")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()

    processes = []
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        env["DISPLAY"], processes = start_display()
    env.pop("QT_QPA_PLATFORM", None)
    env["PELTA_REPORT_FIRST_FRAME"] = "1"
    try:
        with tempfile.TemporaryDirectory() as scratch:
            # A copy of the program directory, so that the game's settings stay out of the build,
            # and a runtime directory per run, so that no copy of the game is found running.
            program_dir = os.path.join(scratch, "bin")
            os.mkdir(program_dir)
            for name in ["pelta", "pelta.bx4", "chord.wav", "ouch.wav", "bugle.wav", "gong.wav"]:
                shutil.copy2(os.path.join(args.bin, name), program_dir)
            programs = {
                "pelta": [os.path.join(program_dir, "pelta")],
                "bare": [os.path.abspath(args.bare)],
            }
            results = {name: ([], []) for name in programs}
            for run in range(args.runs):
                order = list(programs) if run % 2 == 0 else list(reversed(programs))
                for name in order:
                    runtime = tempfile.mkdtemp(dir=scratch)
                    os.chmod(runtime, 0o700)
                    seconds, kib = measure(programs[name], dict(env, XDG_RUNTIME_DIR=runtime))
                    results[name][0].append(seconds)
                    results[name][1].append(kib)
    finally:
        for process in processes:
            process.terminate()
            process.wait()

    medians = {
        name: (statistics.median(times), statistics.median(peaks))
        for name, (times, peaks) in results.items()
    }
    for name, (seconds, kib) in medians.items():
        print(f"{name:6} first frame {seconds * 1000:6.1f} ms   peak {kib / 1024:6.1f} MiB")
    (pelta_time, pelta_peak), (bare_time, bare_peak) = medians["pelta"], medians["bare"]
    print(
        f"ratio  first frame {pelta_time / bare_time:.2f}x   peak {pelta_peak / bare_peak:.2f}x"
        f"   (medians of {args.runs})"
    )


if __name__ == "__main__":
    main()
