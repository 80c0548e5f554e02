#!/usr/bin/env python3
# Test: the VS Code extension's files are sound and its problem matchers read the kit's real build logs.
"""check_vscode.py EDITORS_DIR LOGS_DIR EXPECTED_DIR HEADER

Checks that the extension's JSON files load, that the grammar, the Vim syntax
and the Emacs mode name exactly the header's system functions, and that each
message line of the logs is read by exactly one problem matcher, with the
file, line and kind of the expected lists (q9run's own line names no file, so
only its GNU form is read)."""
import json
import os
import re
import sys

editors, logs, expected_dir, header = sys.argv[1:5]
failures = []


def load(path):
    with open(os.path.join(editors, path), encoding="utf-8") as f:
        return json.load(f)


package = load("vscode/package.json")
grammar = load("vscode/syntaxes/q9.tmLanguage.json")
load("vscode/language-configuration.json")

# The header's functions, read here on their own.
with open(header, encoding="cp932") as f:
    functions = set(re.findall(r"^extern\b[^(;]*?\b(\w+)\s*\(", f.read(), re.M))
if len(functions) < 200:
    failures.append("only %d functions found in the header" % len(functions))
tm = next(p["match"] for p in grammar["repository"]["header"]["patterns"] if p["name"] == "support.function.q9")
tm_names = set(re.match(r"^\\b\(\?:(.*)\)\\b$", tm).group(1).split("|"))
with open(os.path.join(editors, "vim/syntax/q9.vim"), encoding="utf-8") as f:
    vim_names = set(w for line in f if line.startswith("syn keyword q9Function") for w in line.split()[3:])
with open(os.path.join(editors, "emacs/q9-mode.el"), encoding="utf-8") as f:
    el = f.read()
el_names = set(re.findall(r'"(\w+)"', el[el.index("(defconst q9-system-functions"):el.index("(defconst q9-types")]))
for name, names in (("grammar", tm_names), ("vim", vim_names), ("emacs", el_names)):
    if names != functions:
        failures.append("%s: missing %s, extra %s" % (name, sorted(functions - names)[:5], sorted(names - functions)[:5]))

patterns = {p["name"]: p for p in package["contributes"]["problemPatterns"]}
matchers = package["contributes"]["problemMatchers"]
kinds = {"error": "E", "warning": "W", "note": "I", "info": "I"}


def read(line):
    hits = []
    for m in matchers:
        p = patterns[m["pattern"].lstrip("$")]
        # JavaScript's and Python's regexps agree on what these use.
        g = re.match(p["regexp"], line)
        if not g:
            continue
        severity = g.group(p["severity"]) if "severity" in p else m["severity"]
        number = g.group(p["line"]) if "line" in p else None
        hits.append("%s %s %s" % (os.path.basename(g.group(p["file"])), number or 0, kinds[severity]))
    return hits


for log in ("cpp", "cpp_ja", "cc", "bind", "gnu"):
    # The task's terminal reads the tools' output as UTF-8.
    with open(os.path.join(logs, log + ".log"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    got = []
    for line in lines:
        hits = read(line)
        if len(hits) > 1:
            failures.append("%s: %r read by %d matchers" % (log, line, len(hits)))
        got += hits[:1]
    with open(os.path.join(expected_dir, log + ".txt"), encoding="utf-8") as f:
        want = f.read().splitlines()
    if got != want:
        failures.append("%s: read %s, expected %s" % (log, got, want))

for f in failures:
    print("FAIL:", f)
print("ok" if not failures else "%d failures" % len(failures))
sys.exit(1 if failures else 0)
