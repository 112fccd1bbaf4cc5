#!/usr/bin/env python3
"""Two pelta-cli copies on loopback: a host and a joiner play computer against computer.

Checks that 100 games end with byte-identical records whose offers and boards pass a chi-square
test against the rules' even chances; that a wrong code fails on both sides at the first try;
that a frame altered in flight, or a line that stops carrying the host's frames, ends the match
with a message on both sides; and that a partner that connects and sends nothing, or floods,
keeps the host no longer than its time-outs.
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

CLI = sys.argv[1]
CODE = "K7MP-Q2RX"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def start_host(*args):
    host = subprocess.Popen([CLI, "host", "--port", "0", *args], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    line = host.stdout.readline()
    if not line.startswith("Hosting on port "):
        raise SystemExit("the host did not start: " + line + host.stderr.read())
    return host, int(line.split()[3].rstrip(";"))


def join(port, *args):
    return subprocess.run([CLI, "join", f"127.0.0.1:{port}", *args], capture_output=True,
                          text=True, timeout=120)


def finish(host):
    out, err = host.communicate(timeout=120)
    return host.returncode, out, err


# --- 100 games: identical records, fair offers and boards -------------------------------------

def path_index(x, y):
    return 7 * (x - 1) + (y - 1) if x % 2 == 1 else 7 * (x - 1) + (7 - y)


def unrestricted(move):
    """Whether the rules' options were {1,2,3} here, so the offer was drawn at even odds."""
    (x1, y1), (x2, y2) = move["from"]
    gap = path_index(x2, y2) - path_index(x1, y1)
    if gap in (1, 2, 3) or (x1, y1) == (8, 1) or (x2, y2) == (1, 1):
        return False
    if move["player"] == 1 and x1 == 8 and y1 <= 3:
        return False
    if move["player"] == 2 and x2 == 1 and y2 <= 3:
        return False
    return True


def chi_square(counts):
    expected = sum(counts) / len(counts)
    return sum((c - expected) ** 2 / expected for c in counts)


def test_hundred_games(folder):
    host_record = os.path.join(folder, "host.jsonl")
    join_record = os.path.join(folder, "join.jsonl")
    host, port = start_host("--code", CODE, "--level", "3", "--games", "100", "--record",
                            host_record, "--name", "Ann")
    joined = join(port, "--code", CODE.lower(), "--level", "perfect", "--games", "100",
                  "--record", join_record, "--name", "Bob")
    status, out, err = finish(host)
    check(status == 0 and joined.returncode == 0, f"100 games: exit {status}, {joined.returncode}: "
          f"{err} {joined.stderr}")
    with open(host_record, "rb") as a, open(join_record, "rb") as b:
        host_bytes, join_bytes = a.read(), b.read()
    check(host_bytes == join_bytes and host_bytes, "100 games: the records differ")
    check(out.splitlines()[-101:-1] == joined.stdout.splitlines()[-101:-1],
          "100 games: the game lines differ")
    pairs = {"[1, 2]": 0, "[2, 3]": 0}
    corner = [0, 0, 0, 0]
    games = 0
    for line in host_bytes.decode().splitlines():
        entry = json.loads(line)
        if entry["type"] == "board":
            games += 1
            corner[entry["colour"][1][0]] += 1  # square (2,1)
        elif entry["type"] == "move" and unrestricted(entry):
            pairs[str(entry["offered"])] += 1
    check(games == 100, f"100 games: {games} in the record")
    # 0.1 % critical values: 10.83 for one degree of freedom, 16.27 for three.
    offers = chi_square(list(pairs.values()))
    check(sum(pairs.values()) > 500 and offers < 10.83, f"offers {pairs}: chi-square {offers:.2f}")
    colours = chi_square(corner)
    check(colours < 16.27, f"colours of (2,1) {corner}: chi-square {colours:.2f}")
    print(f"100 games: offers {pairs}, chi-square {offers:.2f}; (2,1) {corner}, {colours:.2f}")


# --- a wrong code ------------------------------------------------------------------------------

def test_wrong_code():
    host, port = start_host("--code", CODE, "--level", "1")
    joined = join(port, "--code", "ABCD2345", "--level", "1")
    status, _, err = finish(host)
    for side, code, text in (("host", status, err), ("join", joined.returncode, joined.stderr)):
        check(code == 1 and "join code is wrong" in text, f"wrong code, {side}: {code} {text}")


# --- an altered frame --------------------------------------------------------------------------

def proxy(listener, port, at, stall=False):
    """Forwards one connection to the host; of the host's bytes, flips one bit of the byte at
    offset at, or with stall forwards none from there on."""
    inner, _ = listener.accept()
    outer = socket.create_connection(("127.0.0.1", port))

    def pump(source, sink, from_host):
        seen = 0
        try:
            while data := source.recv(4096):
                if from_host and stall and seen + len(data) > at:
                    data = data[:max(0, at - seen)]
                elif from_host and seen <= at < seen + len(data):
                    data = bytearray(data)
                    data[at - seen] ^= 0x10
                seen += len(data)
                sink.sendall(data)
        except OSError:
            pass
        finally:
            sink.close()

    threads = [threading.Thread(target=pump, args=(outer, inner, True)),
               threading.Thread(target=pump, args=(inner, outer, False))]
    for thread in threads:
        thread.start()
    return threads


def through_proxy(stall, host_timeout="2"):
    """A match of 20 games through the proxy, broken at byte 2000 of the host's stream, which
    lies in a sealed frame well after the pairing: the host's and the joiner's exit and messages."""
    host, port = start_host("--code", CODE, "--level", "2", "--games", "20", "--timeout",
                            host_timeout)
    listener = socket.create_server(("127.0.0.1", 0))
    proxy_threads = []
    thread = threading.Thread(
        target=lambda: proxy_threads.extend(proxy(listener, port, 2000, stall)))
    thread.start()
    joined = join(listener.getsockname()[1], "--code", CODE, "--level", "2", "--games", "20",
                  "--timeout", "2")
    status, _, err = finish(host)
    thread.join()
    for t in proxy_threads:
        t.join(timeout=10)
    listener.close()
    return status, err, joined.returncode, joined.stderr


def test_altered_frame():
    status, err, join_status, join_err = through_proxy(stall=False)
    check(join_status == 1 and "altered on its way" in join_err,
          f"altered frame, join: {join_status} {join_err}")
    check(status == 1 and "refused a message from this side" in err,
          f"altered frame, host: {status} {err}")


def test_partner_that_stops_answering():
    # The joiner gives up first and says so; the host hears it before its own time-out.
    status, err, join_status, join_err = through_proxy(stall=True, host_timeout="20")
    check(join_status == 1 and "did not answer in time" in join_err,
          f"stalled line, join: {join_status} {join_err}")
    check(status == 1 and "stopped waiting for this side" in err,
          f"stalled line, host: {status} {err}")


# --- partners that send nothing or flood ---------------------------------------------------------

def test_silent_and_flooding_partners():
    host, port = start_host("--code", CODE, "--level", "1", "--timeout", "2")
    silent = socket.create_connection(("127.0.0.1", port))
    begun = time.monotonic()
    silent.settimeout(20)
    try:
        while silent.recv(4096):  # the host's opening, then its close
            pass
    except OSError:
        pass
    waited = time.monotonic() - begun
    check(1.5 < waited < 5, f"a silent partner held the host {waited:.1f} s")
    silent.close()

    flood = socket.create_connection(("127.0.0.1", port))
    begun = time.monotonic()
    try:
        for _ in range(1000):
            flood.sendall(os.urandom(1024))
    except OSError:
        pass  # the host has closed the line
    flood.close()
    flooded = time.monotonic() - begun
    check(flooded < 2, f"a flooding partner held the host {flooded:.1f} s")

    joined = join(port, "--code", CODE, "--level", "1")
    status, _, err = finish(host)
    check(status == 0 and joined.returncode == 0,
          f"after a silent and a flooding partner: {status} {err} {joined.stderr}")
    check("failed to pair" in err, f"the host said nothing of the failed partners: {err}")


with tempfile.TemporaryDirectory() as folder:
    test_hundred_games(folder)
test_wrong_code()
test_altered_frame()
test_partner_that_stops_answering()
test_silent_and_flooding_partners()
sys.exit(1 if failures else 0)
