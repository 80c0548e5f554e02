#!/usr/bin/env python3
"""Runs one macro under q9run --dap as a client does without breakpoints
(initialize, launch, configurationDone, then reading until terminated), or
the same macro under plain q9run, and prints the adapter's (or q9run's)
processor seconds (user + system, all its threads), its wall seconds, and
what arrived: the output events, the bytes of the macro's output and of the
trace. The client's own time is not counted.

Usage: dap_drive.py dap|plain Q9RUN PROGRAM [--no-trace] [--heap BYTES] [--stdout FILE]
"""
import argparse
import json
import os
import subprocess
import sys
import time


def frame(seq, command, arguments=None):
    body = {"seq": seq, "type": "request", "command": command}
    if arguments is not None:
        body["arguments"] = arguments
    data = json.dumps(body).encode()
    return b"Content-Length: %d\r\n\r\n" % len(data) + data


def read_messages(stream):
    """Yields the messages of a Content-Length framed stream."""
    while True:
        length = None
        while True:
            line = stream.readline()
            if not line:
                return
            line = line.strip()
            if not line:
                if length is not None:
                    break
                continue
            if line.startswith(b"Content-Length:"):
                length = int(line.split(b":", 1)[1])
        yield json.loads(stream.read(length))


def cpu_of(usage):
    return usage.ru_utime + usage.ru_stime


def run_dap(args):
    launch = {"program": args.program, "heapSize": args.heap}
    if args.no_trace:
        launch["trace"] = False
    start = time.monotonic()
    proc = subprocess.Popen([args.q9run, "--dap"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    proc.stdin.write(frame(1, "initialize", {"adapterID": "q9"}) + frame(2, "launch", launch))
    out = bytearray()
    events = trace = 0
    reader = os.fdopen(proc.stdout.fileno(), "rb", buffering=1 << 20, closefd=False)
    for m in read_messages(reader):
        if m.get("type") == "event":
            name = m["event"]
            if name == "initialized":
                proc.stdin.write(frame(3, "configurationDone"))
            elif name == "output":
                events += 1
                text = m["body"]["output"].encode()
                if m["body"]["category"] == "stdout":
                    out += text
                else:
                    trace += len(text)
            elif name == "stopped":
                sys.exit("dap_drive: the run stopped (%s)" % m["body"].get("reason"))
            elif name == "terminated":
                proc.stdin.write(frame(4, "disconnect"))
                proc.stdin.close()
                break
        elif m.get("type") == "response" and not m.get("success"):
            sys.exit("dap_drive: %s failed: %s" % (m.get("command"), m.get("message")))
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("dap_drive: q9run --dap ended with status %d" % status)
    return cpu_of(usage), wall, events, bytes(out), trace


def main():
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=["dap", "plain"])
    p.add_argument("q9run")
    p.add_argument("program")
    p.add_argument("--no-trace", action="store_true")
    p.add_argument("--heap", type=int, default=16 << 20)
    p.add_argument("--stdout")
    args = p.parse_args()
    if args.mode == "dap":
        cpu, wall, events, out, trace = run_dap(args)
    else:
        cpu, wall, events, out, trace = run_plain_measured(args)
    if args.stdout:
        with open(args.stdout, "wb") as f:
            f.write(out)
    print("%.4f %.4f %d %d %d" % (cpu, wall, events, len(out), trace))


def run_plain_measured(args):
    """Plain q9run with its output and trace read by this script, as the
    adapter's are, so that both pay for a reader alike."""
    command = [args.q9run] + (["-q"] if args.no_trace else []) + ["-H", str(args.heap), args.program]
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = communicate_raw(proc)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("dap_drive: q9run ended with status %d" % status)
    return cpu_of(usage), wall, 0, out, len(err)


def communicate_raw(proc):
    """Reads both pipes to their end without reaping the process (so that
    wait4 still gets its usage)."""
    import selectors
    sel = selectors.DefaultSelector()
    chunks = {proc.stdout: bytearray(), proc.stderr: bytearray()}
    for f in chunks:
        sel.register(f, selectors.EVENT_READ)
    while sel.get_map():
        for key, _ in sel.select():
            data = os.read(key.fileobj.fileno(), 1 << 16)
            if data:
                chunks[key.fileobj] += data
            else:
                sel.unregister(key.fileobj)
    return bytes(chunks[proc.stdout]), bytes(chunks[proc.stderr])


if __name__ == "__main__":
    main()
