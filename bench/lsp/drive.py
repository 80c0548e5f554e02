#!/usr/bin/env python3
"""Times q9ls from a change to the diagnostics it publishes for it.

Usage: drive.py Q9LS FILE RUNS
Opens FILE, then RUNS times changes one character in the middle of it (an
undefined name in, then out again, as typing does) and waits for the
publishDiagnostics of that version. Prints the wall-clock milliseconds of
each change, one a line, after the number of diagnostics it ended with.
"""
import json
import os
import subprocess
import sys
import time

q9ls, path, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
p = subprocess.Popen([q9ls], stdin=subprocess.PIPE, stdout=subprocess.PIPE)


def send(obj):
    body = json.dumps(obj).encode()
    p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
    p.stdin.flush()


def recv():
    header = b""
    while not header.endswith(b"\r\n\r\n"):
        c = p.stdout.read(1)
        if not c:
            sys.exit("q9ls ended")
        header += c
    n = int(header.split(b":")[1].strip())
    return json.loads(p.stdout.read(n))


def wait_diagnostics(version):
    while True:
        m = recv()
        if m.get("method") == "textDocument/publishDiagnostics" and m["params"].get("version") == version:
            return m["params"]["diagnostics"]


uri = "file://" + os.path.abspath(path)
text = open(path).read()
lines = text.split("\n")
middle = len(lines) // 2
while "g_total = g_total" not in lines[middle]:
    middle += 1
col = lines[middle].index("g_total")
send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
recv()
send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
send({"jsonrpc": "2.0", "method": "textDocument/didOpen",
      "params": {"textDocument": {"uri": uri, "languageId": "q9", "version": 1, "text": text}}})
first = wait_diagnostics(1)
if first:
    sys.exit("the benchmark's source has diagnostics: %s" % first[0]["message"])
for v in range(2, runs + 2):
    # Odd versions restore the name, even ones misspell it (g_totaX).
    ch = "X" if v % 2 == 0 else "l"
    change = {"range": {"start": {"line": middle, "character": col + 6},
                        "end": {"line": middle, "character": col + 7}}, "text": ch}
    t0 = time.perf_counter()
    send({"jsonrpc": "2.0", "method": "textDocument/didChange",
          "params": {"textDocument": {"uri": uri, "version": v}, "contentChanges": [change]}})
    diags = wait_diagnostics(v)
    ms = (time.perf_counter() - t0) * 1000
    want = 1 if v % 2 == 0 else 0
    if len(diags) != want:
        sys.exit("version %d: %d diagnostics, expected %d" % (v, len(diags), want))
    print("%.3f" % ms)
send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
recv()
send({"jsonrpc": "2.0", "method": "exit"})
p.wait()
