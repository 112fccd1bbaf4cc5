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
import time

from session import Failure, press_key, run, stop, wait_for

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


def start_orca(scratch, env):
    """A window manager, and Orca with its speech off: without a speech server it would wait.

    On a busy machine Orca's start can hang before it has joined the accessibility bus; a start
    that has not completed in 20 s is ended and tried again, three times at the most."""
    log = os.path.join(scratch, "orca.log")
    helpers = [subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)]
    started = lambda: os.path.exists(log) and "Startup complete" in open(
        log, encoding="utf-8", errors="replace").read()
    attempt = 0
    while True:
        attempt += 1
        if os.path.exists(log):
            os.remove(log)
        orca = subprocess.Popen(
            ["orca", "-d", "speech", "-u", os.path.join(scratch, "orca"), "--debug-file", log],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for("Orca to start", started, 20.0)
            return helpers + [orca]
        except Failure:
            stop(orca)
            if attempt == 3:
                for helper in helpers:
                    stop(helper)
                raise


def play_and_check(game, display, scratch):
    listener = Listener(os.path.join(scratch, "orca.log"), display)
    end, moves = play(display, listener)
    check(listener, end, moves)
    print(f"Orca said a game of {moves} moves by Ann; the end: '{end}'")


def show_what_was_said(scratch):
    print("Orca said, last:", *Listener(os.path.join(scratch, "orca.log")).all()[-12:],
          sep="\n    ")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    missing = [tool for tool in ("orca", "openbox", "xdotool", "Xvfb")
               if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (./check installs them)")
        return 77
    return run(sys.argv[1], "[Options]\nAnimation=instant\nSound On=0\nPlayerName 1=Ann\n"
               "PlayerName 2=Cy\nAutolevel 2=1\n", play_and_check, start_orca,
               show_what_was_said)


if __name__ == "__main__":
    sys.exit(main())
