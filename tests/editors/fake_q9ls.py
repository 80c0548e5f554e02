#!/usr/bin/env python3
# A stand-in for the q9ls language server: answers initialize and shutdown over stdio and logs each request.
import json
import os
import sys

log = open(os.environ["Q9_FAKE_LOG"], "a", encoding="utf-8")


def read_message():
    length = None
    while True:
        line = sys.stdin.buffer.readline()
        if not line:
            return None
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.lower() == b"content-length":
            length = int(value)
    return json.loads(sys.stdin.buffer.read(length))


def send(message):
    body = json.dumps(message).encode("utf-8")
    sys.stdout.buffer.write(b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
    sys.stdout.buffer.flush()


while True:
    msg = read_message()
    if msg is None:
        break
    method = msg.get("method", "")
    uri = msg.get("params", {}).get("textDocument", {}).get("uri", "")
    log.write("%s %s\n" % (method, os.path.basename(uri)) if uri else method + "\n")
    log.flush()
    if method == "initialize":
        send({"jsonrpc": "2.0", "id": msg["id"],
              "result": {"capabilities": {"textDocumentSync": 1}, "serverInfo": {"name": "q9ls"}}})
    elif method == "shutdown":
        send({"jsonrpc": "2.0", "id": msg["id"], "result": None})
    elif method == "exit":
        break
