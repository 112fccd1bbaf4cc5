#!/usr/bin/env python3
"""A game by keyboard against the computer, heard through the Orca screen reader: Orca runs with
its speech output off and its debug log on, which keeps every utterance ("SPEECH OUTPUT"), in a
private D-Bus session with a virtual X server and a window manager. The keys close the About box,
choose the other square, ask W, and play Enter until the game ends; what Orca said must hold the
chosen square, each of the person's moves and each of the computer's once, the turn, W's answer
and the game's end.

Run inside a private D-Bus session (see run_atspi_test.sh):
    orca_play.py PROGRAM_DIR
Exits 0 when every check passes, 1 with a message on the first that fails, 77 when Orca or a tool
it needs is missing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from session import (Failure, end_game, game_directory, game_environment, press_key,
                     start_x_server, wait_for)

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{")
NUDGE_TIME = 1.0  # seconds between the presses that push Orca's log out
MOVE_LIMIT = 60  # the person's moves before the game is taken to have gone wrong


class Listener:
    """What Orca has said, read from its debug log. Orca writes the log through a buffer, so the
    last utterance may wait there until more is logged: while an utterance is awaited, a Shift
    press (which the game ignores and Orca logs at length) now and then pushes it out."""

    def __init__(self, log, display=None):
        self.log = log
        self.display = display
        self.heard = 0  # utterances already looked at by expect
        self.nudged = 0.0

    def all(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as text:
                return [m.group(1) for m in map(UTTERANCE.search, text) if m]
        except FileNotFoundError:
            return []

    def expect(self, what, test):
        """The first utterance since the last one expected that passes test."""
        def probe():
            said = self.all()
            for k in range(self.heard, len(said)):
                if test(said[k]):
                    self.heard = k + 1
                    return said[k]
            return None

        def nudge():
            if self.display and time.monotonic() - self.nudged > NUDGE_TIME:
                self.nudged = time.monotonic()
                press_key(self.display, "shift")
        return wait_for(what, probe, pump=nudge)


def stop(process):
    """Ends a helper: asked first, then killed (Orca may not answer the request)."""
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def play(display, listener):
    listener.expect("the About box", lambda u: u.startswith("About Pelta dialog"))
    press_key(display, "Return")
    offer = re.compile(r"Ann to move\. (\d) steps?: ")
    first = listener.expect("the first offer to Ann", offer.search)
    if not first.endswith("push button."):
        raise Failure(f"the offer was not said as a button: '{first}'")
    # Two on offer: Right chooses the second, said alone; with one, it stays chosen and is said.
    press_key(display, "Right")
    listener.expect("the chosen square", lambda u: re.match(r"\d steps?: ", u) is not None)
    press_key(display, "w")
    listener.expect("W's answer", lambda u: u.startswith("Ann's piece on lane ")
                    and "squares to go" in u)

    moves = 0
    while True:
        press_key(display, "Return")
        moves += 1
        said = listener.expect(f"the news after Ann's move {moves}",
                               lambda u: u.startswith(("Ann: ", "Cy: ")))
        if "Scores: " in said:
            return said, moves
        if moves >= MOVE_LIMIT or not offer.search(said):
            raise Failure(f"after Ann's move {moves} Orca said '{said}'")


def check(listener, end, moves):
    said = listener.all()
    told = "\n".join(said)
    if told.count("Ann: ") != moves:
        raise Failure(f"Ann's {moves} moves were said {told.count('Ann: ')} times")
    if not re.search(r"(wins!|draw!|Draw \(Bonus = \d+\))", end):
        raise Failure(f"the end was said as '{end}'")
    # Every utterance that tells a move is said once.
    repeated = {u for u in said if u.startswith(("Ann: ", "Cy: ", "New game. ")) and said.count(u) > 1}
    if repeated:
        raise Failure(f"said more than once: {sorted(repeated)}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    missing = [tool for tool in ("orca", "openbox", "xdotool", "Xvfb")
               if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (./check installs them)")
        return 77
    with tempfile.TemporaryDirectory() as scratch:
        game_dir = game_directory(sys.argv[1], scratch, "[Options]\nAnimation=instant\n"
                                  "Sound On=0\nPlayerName 1=Ann\nPlayerName 2=Cy\n"
                                  "Autolevel 2=1\n")
        log = os.path.join(scratch, "orca.log")
        try:
            server, display = start_x_server()
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        env = game_environment(scratch, display)
        helpers = []
        game = None
        try:
            helpers.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL))
            # Speech off: without a speech server Orca would wait for one.
            helpers.append(subprocess.Popen(
                ["orca", "-d", "speech", "-u", os.path.join(scratch, "orca"), "--debug-file",
                 log], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            listener = Listener(log, display)
            wait_for("Orca to start", lambda: os.path.exists(log) and "Startup complete"
                     in open(log, encoding="utf-8", errors="replace").read())
            game = subprocess.Popen([os.path.join(game_dir, "pelta")], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            end, moves = play(display, listener)
            check(listener, end, moves)
            print(f"Orca said a game of {moves} moves by Ann; the end: '{end}'")
        except Failure as failure:
            print(f"FAIL: {failure}")
            print("Orca said, last:", *Listener(log).all()[-12:], sep="\n    ")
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


if __name__ == "__main__":
    sys.exit(main())
