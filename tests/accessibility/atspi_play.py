#!/usr/bin/env python3
"""The game as a screen reader sees it, through AT-SPI: the opening About box is closed with its
OK button's action, the board is found by its role and named with the status line, the score
panel and the six image buttons carry their names and descriptions, the squares form a table of
7 rows and 8 lanes with named cells, a reading key puts a new item with its answer in the focus,
the commands menu's items are in the tree while it is open, the Players button's press returns at
once although it opens a modal dialog, whose level bars are named after their players, and
pressing an offered square through its action plays it: the board's name turns to the other
player and the accessible-name event for it arrives.

Run inside a private D-Bus session (see run_atspi_test.sh); it starts a virtual X server of its
own, 1280x800:
    atspi_play.py PROGRAM_DIR
Exits 0 when every check passes, 1 with a message on the first that fails, 77 when AT-SPI's
Python bindings are missing."""

import re
import sys
import time

from session import Failure, run
import session

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib
    import pyatspi
except (ImportError, ValueError) as error:
    print(f"skipped: AT-SPI's Python bindings are missing ({error})")
    sys.exit(77)

# An offered square, led by what has just happened when the focus was moved to it.
OFFER = re.compile(r"(\d+) steps?: (lands on lane \d row \d|reaches the goal)")
ACTION_TIME = 0.5  # seconds an action may take to return
BUTTONS = {
    "Players": "Set player names and auto-play mode",
    "New game": "Abandon this game, start a new one",
    "Rules": "Explain the rules",
    "About": "Display the About dialog",
    "Reset": "Reset scores to 0",
    "Sound": "Toggle sound effects",
}
DISPLAY = ""  # the virtual X server's, once it runs


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=session.TIMEOUT):
    return session.wait_for(what, probe, timeout, pump)


def descendants(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for k in range(node.childCount):
        yield from descendants(node.getChildAtIndex(k), depth + 1)


def find(root, role, name=None):
    for node in descendants(root):
        if node.getRole() == role and (name is None or name(node.name)):
            return node
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(k) for k in range(action.nActions)]
    if "Press" not in names and "press" not in names:
        raise Failure(f"'{node.name}' has no press action, only {names}")
    index = names.index("Press") if "Press" in names else names.index("press")
    if not action.doAction(index):
        raise Failure(f"the press action of '{node.name}' failed")


def press_key(name):
    session.press_key(DISPLAY, name)


def focused(root):
    return next((node for node in descendants(root)
                 if node.getState().contains(pyatspi.STATE_FOCUSED)), None)


def game_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for k in range(desktop.childCount):
        app = desktop.getChildAtIndex(k)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def check(game):
    def running_game():
        if game.poll() is not None:
            raise Failure(f"the game ended with status {game.returncode} before it was found")
        return game_application(game.pid)

    app = wait_for("the game on the accessibility bus", running_game)

    about = wait_for("the About box", lambda: find(app, pyatspi.ROLE_DIALOG,
                                                   lambda n: n == "About Pelta"))
    ok = wait_for("the About box's OK button",
                  lambda: find(about, pyatspi.ROLE_PUSH_BUTTON, lambda n: n == "OK"))
    press(ok)

    board = wait_for("the board, named with a turn",
                     lambda: find(app, pyatspi.ROLE_CANVAS, lambda n: n.endswith(" to move")))
    status = board.name
    if status not in ("Ann to move", "Bob to move"):
        raise Failure(f"the board is named '{status}', not a player to move")
    other = "Bob to move" if status == "Ann to move" else "Ann to move"

    score = find(board, pyatspi.ROLE_LABEL)
    if score is None or score.name != "Ann 0, Bob 0":
        raise Failure(f"the score panel reads '{score.name if score else None}'")

    for caption, hint in BUTTONS.items():
        roles = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)
        button = next((node for node in descendants(app)
                       if node.getRole() in roles and node.name == caption), None)
        if button is None:
            raise Failure(f"no button named '{caption}'")
        if button.description != hint:
            raise Failure(f"the '{caption}' button is described as '{button.description}'")

    offers = [node for node in descendants(board) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    names = [node.name for node in offers]
    if not 1 <= len(offers) <= 2 or not all(OFFER.search(name) for name in names):
        raise Failure(f"the offered squares read {names}")

    check_table(board)
    check_reading_key(app, board)
    check_menu(app)
    check_players_dialog(app)

    names_told = []

    def on_name(event):
        if event.source == board:
            names_told.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    # The squares are made afresh as the focus comes back to the board.
    offer = wait_for("the offered square again", lambda: find(
        board, pyatspi.ROLE_PUSH_BUTTON, lambda n: bool(OFFER.search(n))))
    names = [offer.name]
    start = time.monotonic()
    press(offer)
    if time.monotonic() - start > ACTION_TIME:
        raise Failure("the press of an offered square did not return at once")
    wait_for(f"the board to be named '{other}' after '{names[0]}' was pressed",
             lambda: board.name == other)
    wait_for("the accessible-name event of the board", lambda: other in names_told, 5.0)
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    print(f"read '{status}', pressed '{names[0]}', read '{other}'")


def check_table(board):
    table = find(board, pyatspi.ROLE_TABLE)
    if table is None:
        raise Failure("the board holds no table of squares")
    cells = table.queryTable()
    if (cells.nRows, cells.nColumns) != (7, 8):
        raise Failure(f"the table has {cells.nRows} rows and {cells.nColumns} columns")
    home = cells.getAccessibleAt(0, 0)
    if not home.name.startswith("lane 1 row 1, home"):
        raise Failure(f"the table's first cell reads '{home.name}'")
    corner = cells.getAccessibleAt(6, 7)
    if not corner.name.startswith("lane 8 row 7, "):
        raise Failure(f"the table's last cell reads '{corner.name}'")


def check_reading_key(app, board):
    def answered():
        node = focused(board)
        return node is not None and re.match(
            r"Ann's piece on lane \d row \d, \d+ squares? to go\. Bob's piece on lane ", node.name)

    # W only reads, so it is pressed again while the answer is missing: on a loaded machine the
    # key can reach the display before the game's window has the keyboard.
    for _ in range(4):
        press_key("w")
        try:
            wait_for("the answer of W in the focus", answered, session.TIMEOUT / 4)
            return
        except Failure:
            pass
    raise Failure("no answer of W in the focus after four presses")


def check_menu(app):
    press_key("Menu")
    menu = wait_for("the commands menu in the tree", lambda: find(
        app, pyatspi.ROLE_MENU_ITEM, lambda n: n == "Reset scores"))
    names = {node.name for node in descendants(app) if node.getRole() in
             (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU,
              pyatspi.ROLE_RADIO_MENU_ITEM)}
    for wanted in ("Tutor", "Animation speed", "Statistics\u2026", "Reset scores"):
        if wanted not in names:
            raise Failure(f"the open menu lacks '{wanted}' in the tree: {sorted(names)}")
    press_key("Escape")
    wait_for("the menu to close", lambda: not menu.getState().contains(pyatspi.STATE_SHOWING))


def check_players_dialog(app):
    button = next(node for node in descendants(app)
                  if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Players")
    start = time.monotonic()
    press(button)
    took = time.monotonic() - start
    if took > ACTION_TIME:
        raise Failure(f"the Players button's press took {took:.1f} s to return")
    dialog = wait_for("the player setup dialog", lambda: find(
        app, pyatspi.ROLE_DIALOG, lambda n: n == "Set Player Names"))
    bars = [node for node in descendants(dialog)
            if node.getRole() in (pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SLIDER)]
    if sorted(bar.name for bar in bars) != ["Ann", "Bob"]:
        raise Failure(f"the level bars are named {[bar.name for bar in bars]}")
    if sorted(bar.description for bar in bars) != ["level 1", "level 1"]:
        raise Failure(f"the level bars read {[bar.description for bar in bars]}")
    cancel = find(dialog, pyatspi.ROLE_PUSH_BUTTON, lambda n: n == "Cancel")
    press(cancel)
    wait_for("the dialog to close", lambda: not dialog.getState().contains(pyatspi.STATE_SHOWING))


def check_game(game, display, scratch):
    global DISPLAY
    DISPLAY = display
    check(game)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    # Instant animation, so that a move is over at once.
    return run(sys.argv[1], "[Options]\nAnimation=instant\nSound On=0\nPlayerName 1=Ann\n"
               "PlayerName 2=Bob\n", check_game)


if __name__ == "__main__":
    sys.exit(main())
