#!/usr/bin/env python3
"""The game on a real X server against a bare Qt program that shows one 492 x 433 image.

startup: for each program, the time from exec to its first frame and its peak memory (VmHWM) one
second after that frame; the two run interleaved, each first in every other round. Prints the
medians and the ratios. Neither program reports its frame itself: both are seen from outside, in
the toolkit's own log of its painting (the first flush of a window's picture to the X server).

idle: the CPU the game takes (user and system time of all its threads, in % of one core) while
nothing moves but the carets' pulse, after one move in each of many new games (a debug move of one
step, by the keyboard), and after a game has been won (nothing moves at all); against the bare
program running a 55 ms timer, measured between the games. Prints the worst and the median.

Runs on the X server of $DISPLAY or, without one, on an Xvfb with openbox started here. A Release
build with the benchmarks (./check makes build/clang-release; or configure one with
-DCMAKE_BUILD_TYPE=Release), from the repository's root:

    bench/startup/measure.py startup --build build/clang-release --runs 9
    bench/startup/measure.py idle --build build/clang-release --games 20
"""

import argparse
import contextlib
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The toolkit's painting log, and its line for a window's picture handed to the X server.
PAINTING_LOG = {"QT_LOGGING_RULES": "qt.widgets.painting=true", "QT_MESSAGE_PATTERN":
                "%{category}: %{message}"}
FLUSH = re.compile(r"^qt\.widgets\.painting: Flushing QRegion\(.*\) of ")


def start_display():
    """An Xvfb with a window manager on a free display; returns (display, processes)."""
    for program, package in (("Xvfb", "xvfb"), ("openbox", "openbox")):
        if shutil.which(program) is None:
            sys.exit(f"measure.py: {program} is missing (Debian package {package}); "
                     "or run it on an X server with a window manager in $DISPLAY")
    for number in range(90, 140):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
            f"/tmp/.X{number}-lock"
        ):
            break
    else:
        sys.exit("measure.py: no free display number")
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


def cpu_seconds(pid):
    """Time on the CPU of all the process's threads, to the nanosecond (the scheduler's count)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def cpu_percent(pid, seconds):
    before = cpu_seconds(pid)
    start = time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - before) / (time.monotonic() - start)


def wait_first_frame(process, name):
    """Until the first flush in the painting log; the rest of the log is read and dropped, so that
    the program never waits for room in the pipe."""
    for line in process.stderr:
        if FLUSH.match(line):
            threading.Thread(target=process.stderr.read, daemon=True).start()
            return
    sys.exit(f"measure.py: {name} ended without a first frame")


def wait_window(process, env, name):
    """Until the program's window is shown (for the idle load, which needs no exact moment)."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                            str(process.pid)], env=env, stdout=subprocess.DEVNULL, timeout=30)
    if found.returncode != 0:
        sys.exit(f"measure.py: {name} showed no window")


def keys(env, *names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], env=env, check=True)


@contextlib.contextmanager
def running(command, env, first_frame=False):
    """The program started, once its window is shown (with first_frame, once its first frame is
    on the screen, which the painting log tells); ended when the block ends."""
    if first_frame:
        env = dict(env, **PAINTING_LOG)
    process = subprocess.Popen(
        command, env=env, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE if first_frame else subprocess.DEVNULL, text=True
    )
    try:
        if first_frame:
            wait_first_frame(process, command[0])
        else:
            wait_window(process, env, command[0])
        yield process
    finally:
        process.kill()
        process.wait()


def measure(command, env):
    """(seconds to the first frame, peak KiB one second later) of one run."""
    start = time.monotonic()
    with running(command, env, first_frame=True) as process:
        elapsed = time.monotonic() - start
        time.sleep(1.0)
        return elapsed, peak_memory_kib(process.pid)


class TGameCopy:
    """A scratch copy of the program directory (the game's settings stay out of the build) and a
    fresh runtime directory for each start, so that no copy of the game is found running."""

    def __init__(self, scratch, bin_dir):
        self.scratch = scratch
        self.program_dir = os.path.join(scratch, "bin")
        os.mkdir(self.program_dir)
        for name in ["pelta", "pelta.bx4", "chord.wav", "ouch.wav", "bugle.wav", "gong.wav"]:
            shutil.copy2(os.path.join(bin_dir, name), self.program_dir)
        # The sound module where the program looks for it, in the tree's libraries' folder.
        build = os.path.dirname(os.path.abspath(bin_dir))
        modules = glob.glob(os.path.join(build, "lib*", "**", "pelta-sound.so"), recursive=True)
        if not modules:
            sys.exit(f"measure.py: no pelta-sound.so in the libraries' folder beside {bin_dir}")
        folder = os.path.join(scratch, os.path.relpath(os.path.dirname(modules[0]), build))
        os.makedirs(folder)
        shutil.copy2(modules[0], folder)
        self.pelta = os.path.join(self.program_dir, "pelta")

    def env(self, env):
        runtime = tempfile.mkdtemp(dir=self.scratch)
        os.chmod(runtime, 0o700)
        return dict(env, XDG_RUNTIME_DIR=runtime)


def run_startup(args, env, copy):
    programs = {"pelta": [copy.pelta], "bare": [os.path.abspath(args.bare)]}
    results = {name: ([], []) for name in programs}
    for run in range(args.runs):
        order = list(programs) if run % 2 == 0 else list(reversed(programs))
        for name in order:
            seconds, kib = measure(programs[name], copy.env(env))
            results[name][0].append(seconds)
            results[name][1].append(kib)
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


def run_idle(args, env, copy):
    pulsing, bare, still = [], [], []

    def game(won):
        with running([copy.pelta, "--debug-moves"], copy.env(env)) as process:
            time.sleep(0.5)
            keys(env, "Return")  # the opening screen
            time.sleep(0.3)
            if not won:
                keys(env, "Tab", "space")  # player 1's piece one step
                time.sleep(3.0)  # the slide, the pause, the valves
                return cpu_percent(process.pid, args.seconds)
            keys(env, *["Tab"] * 10)  # to the button of ten steps
            for _ in range(12):  # more than the path is long: the game is won on the way
                keys(env, "space")
                time.sleep(9.0)
            return cpu_percent(process.pid, args.seconds)

    for number in range(args.games):
        pulsing.append(game(won=False))
        with running([os.path.abspath(args.bare), "--timer"], env) as process:
            time.sleep(1.0)
            bare.append(cpu_percent(process.pid, args.seconds))
        print(f"game {number + 1}: pulsing {pulsing[-1]:.2f} %, bare timer {bare[-1]:.2f} %")
    for number in range(args.won):
        still.append(game(won=True))
        print(f"won game {number + 1}: {still[-1]:.2f} %")
    print(
        f"caret pulsing: worst {max(pulsing):.2f} %, median {statistics.median(pulsing):.2f} % "
        f"of a core over {args.games} games; bare 55 ms timer median "
        f"{statistics.median(bare):.2f} %, worst {max(bare):.2f} %"
    )
    if still:
        print(f"nothing moving (game won): worst {max(still):.2f} % over {args.won} games")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["startup", "idle"])
    parser.add_argument("--build", default="build/clang-release",
                        help="a Release build folder with the benchmarks")
    parser.add_argument("--bin", help="the game's program directory (default: BUILD/bin)")
    parser.add_argument("--bare", help="the bare program (default: BUILD/bench/bin/bare-window)")
    parser.add_argument("--runs", type=int, default=9, help="startup: rounds")
    parser.add_argument("--games", type=int, default=20, help="idle: new games with one move")
    parser.add_argument("--won", type=int, default=2, help="idle: games played to a win")
    parser.add_argument("--seconds", type=float, default=10.0, help="idle: seconds measured")
    args = parser.parse_args()
    args.bin = args.bin or os.path.join(args.build, "bin")
    args.bare = args.bare or os.path.join(args.build, "bench", "bin", "bare-window")

    processes = []
    env = dict(os.environ)
    if not env.get("DISPLAY"):
        env["DISPLAY"], processes = start_display()
    env.pop("QT_QPA_PLATFORM", None)
    try:
        with tempfile.TemporaryDirectory() as scratch:
            copy = TGameCopy(scratch, args.bin)
            if args.what == "startup":
                run_startup(args, env, copy)
            else:
                run_idle(args, env, copy)
    finally:
        for process in processes:
            process.terminate()
            process.wait()


if __name__ == "__main__":
    main()
