"""The game as the screen-reader tests meet it: a copy of the program directory with settings of
the test's own, a virtual X server, the environment that has the game speak to the accessibility
bus, waiting for what is expected, and the game ended as a session ends it."""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

TIMEOUT = 20.0  # seconds for each thing awaited


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT, pump=None):
    """Calls probe until it returns something true, and returns that; fails naming what."""
    end = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < end:
        if pump:
            pump()
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # what is read changes while it is read
            last_error = error
        time.sleep(0.05)
    detail = f" (last error: {last_error})" if last_error else ""
    raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")


def start_x_server():
    """A virtual X server on a free display, which it names once it takes connections."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    end = time.monotonic() + TIMEOUT
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            server.wait()
            raise Failure("the virtual X server did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def game_directory(program_dir, scratch, settings):
    """A copy of the program directory, so that the settings written at the end are the copy's."""
    game_dir = os.path.join(scratch, "bin")
    os.makedirs(game_dir)
    for name in ("pelta", "pelta.bx4", "chord.wav", "ouch.wav", "bugle.wav", "gong.wav"):
        shutil.copy2(os.path.join(program_dir, name), game_dir)
    with open(os.path.join(game_dir, "pelta.ini"), "w") as ini:
        ini.write(settings)
    return game_dir


def game_environment(scratch, display):
    """The game on the X server, its accessibility always on, its runtime folder the test's."""
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", DISPLAY=display)
    env.pop("QT_SCALE_FACTOR", None)
    return env


def press_key(display, name):
    """A key press and release as the keyboard gives them, to the window that has the focus."""
    subprocess.run(["xdotool", "key", name], env=dict(os.environ, DISPLAY=display), check=True)


def stop(process):
    """Ends a helper: asked first, then killed (Orca may not answer the request)."""
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def run(program_dir, settings, check, start_helpers=None, on_failure=None):
    """Runs a test on the game with settings: start_helpers(scratch, env), if given, starts the
    processes that come before the game and returns them; check(game, display, scratch) plays;
    on_failure(scratch) adds what helps to see why. Everything started is ended. Returns 0 when
    every check passed, 1 otherwise, with the failure printed."""
    with tempfile.TemporaryDirectory() as scratch:
        game_dir = game_directory(program_dir, scratch, settings)
        try:
            server, display = start_x_server()
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        env = game_environment(scratch, display)
        helpers = []
        game = None
        try:
            if start_helpers:
                helpers = start_helpers(scratch, env)
            game = subprocess.Popen([os.path.join(game_dir, "pelta")], env=env)
            check(game, display, scratch)
        except Failure as failure:
            print(f"FAIL: {failure}")
            if on_failure:
                on_failure(scratch)
            return 1
        finally:
            status = end_game(game) if game else 0
            for helper in reversed(helpers):
                stop(helper)
            server.terminate()
            server.wait()
        if status != 0:
            print(f"FAIL: the game ended with status {status}")
            return 1
    return 0


def end_game(game):
    """Ends the game as the end of a session ends it (settings saved); its status, or a text."""
    game.send_signal(signal.SIGTERM)
    try:
        return game.wait(20)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
        return "none: it did not end within 20 s of SIGTERM"
