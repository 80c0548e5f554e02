#!/usr/bin/env python3
# Fills the editor packages' templates with the names of the kit header and the binder's message texts.
"""Generates the editor files from their templates.

The system functions, types and constants come from kit/include/q9macro.h and
q9bind's message lines from its message tables, so the editors' colours and
error patterns never drift from the header and the tools. A template names
what it needs with @NAME@ placeholders:

  @VIM_FUNCTIONS@ @VIM_TYPES@ @VIM_CONSTANTS@    syn keyword lines
  @VIM_BIND_EFM@                                 errorformat entries, one a line
  @EL_FUNCTIONS@ @EL_TYPES@ @EL_CONSTANTS@       quoted lisp strings
  @EL_BIND_ERRORS@ @EL_BIND_WARNINGS@            quoted lisp strings
  @RE_FUNCTIONS@ @RE_TYPES@ @RE_CONSTANTS@       alternations for TextMate
  @JSON_RE_BIND_ERRORS@ @JSON_RE_BIND_WARNINGS@  alternations inside a JSON string
"""
import argparse
import json
import os
import re
import sys

INCLUDE_GUARD = "Q9MACRO_H"


def header_names(text):
    """(functions, types, constants) declared by the header, each in header order."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    functions, types, constants = [], [], []
    for line in text.splitlines():
        m = re.match(r"\s*extern\b(.*?)\b([A-Za-z_]\w*)\s*\(", line)
        if m:
            functions.append(m.group(2))
            continue
        m = re.match(r"\s*#\s*define\s+([A-Za-z_]\w*)", line)
        if m and m.group(1) != INCLUDE_GUARD:
            constants.append(m.group(1))
            continue
        m = re.match(r"\s*typedef\b.*\(\s*\*\s*([A-Za-z_]\w*)\s*\)", line)  # function pointer
        if not m:
            m = re.match(r"\s*typedef\b[^{;]*\b([A-Za-z_]\w*)\s*;", line)
        if not m:
            m = re.match(r"\s*}\s*([A-Za-z_]\w*)\s*;", line)  # end of typedef struct {...} NAME;
        if m:
            types.append(m.group(1))
    return unique(functions), unique(types), unique(constants)


def unique(names):
    seen, out = set(), []
    for n in names:
        if n not in seen:
            seen.add(n)
            out.append(n)
    return out


def read_msg(path):
    """name -> text of a .msg table (one `name = "text"` a line, C escapes)."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'^(\w+)\s*=\s*"(.*)"\s*$', line)
            if m:
                table[m.group(1)] = m.group(2).encode("utf-8").decode("unicode_escape").encode(
                    "latin-1").decode("utf-8")
    return table


def bind_messages(binder_msg, thumbnail_msg):
    """(errors, warnings, notes): the texts after "%s " of q9bind's message lines.

    A thumbnail message is a warning (the binder goes on with default.bmp), the
    binder's own file messages are errors, and a line without a file name is a
    note that belongs to the message before it."""
    errors, warnings, notes = [], [], []
    for table, kind in ((read_msg(thumbnail_msg), warnings), (read_msg(binder_msg), errors)):
        for text in table.values():
            text = text.rstrip("\n")
            if "\n" in text:
                sys.exit("a q9bind message of more than one line: " + text)
            if text.startswith("%s "):
                kind.append(text[3:])
            elif "%" not in text:
                notes.append(text)
            else:
                sys.exit("a q9bind message of an unknown shape: " + text)
    return errors, warnings, notes


def vim_keywords(group, names, per_line=8):
    lines = []
    for i in range(0, len(names), per_line):
        lines.append("syn keyword %s %s" % (group, " ".join(names[i:i + per_line])))
    return "\n".join(lines)


def efm_escape(text):
    """A literal text for one errorformat entry given to :set (CompilerSet)."""
    if "\\" in text:
        sys.exit("a q9bind message with a backslash: " + text)
    # % is %% in errorformat, a comma would end the entry; space, | and " are
    # escaped for :set.
    text = text.replace("%", "%%").replace(",", "\\,")
    return text.replace(" ", "\\ ").replace("|", "\\|").replace('"', '\\"')


def vim_bind_efm(errors, warnings, notes):
    lines = []
    for text in warnings:
        lines.append("CompilerSet errorformat+=%+W%f\\ " + efm_escape(text))
    for text in notes:
        lines.append("CompilerSet errorformat+=%+C" + efm_escape(text))
    for text in errors:
        lines.append("CompilerSet errorformat+=%+E%f\\ " + efm_escape(text))
    return "\n".join(lines)


def el_strings(names, per_line=6):
    quoted = ['"%s"' % n.replace("\\", "\\\\").replace('"', '\\"') for n in names]
    lines = []
    for i in range(0, len(quoted), per_line):
        lines.append("    " + " ".join(quoted[i:i + per_line]))
    return "\n".join(lines)


def alternation(names):
    # Longest first, so that a name is never cut short by one of its prefixes.
    return "|".join(sorted(names, key=lambda n: (-len(n), n)))


def json_regex(texts):
    """An alternation of literal texts, as the inside of a JSON string."""
    quoted = [re.sub(r"([\\^$.|?*+()\[\]{}])", r"\\\1", t) for t in texts]
    return json.dumps("|".join(quoted), ensure_ascii=False)[1:-1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--header", required=True)
    ap.add_argument("--binder-msg", required=True)
    ap.add_argument("--thumbnail-msg", required=True)
    ap.add_argument("--template", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    with open(args.header, encoding="cp932") as f:
        functions, types, constants = header_names(f.read())
    if not functions or not types or not constants:
        sys.exit("no system functions, types or constants found in " + args.header)
    errors, warnings, notes = bind_messages(args.binder_msg, args.thumbnail_msg)
    values = {
        "VIM_FUNCTIONS": vim_keywords("q9Function", functions),
        "VIM_TYPES": vim_keywords("q9Type", types),
        "VIM_CONSTANTS": vim_keywords("q9Constant", constants),
        "VIM_BIND_EFM": vim_bind_efm(errors, warnings, notes),
        "EL_FUNCTIONS": el_strings(functions),
        "EL_TYPES": el_strings(types),
        "EL_CONSTANTS": el_strings(constants),
        "EL_BIND_ERRORS": el_strings(errors, 1),
        "EL_BIND_WARNINGS": el_strings(warnings, 1),
        "RE_FUNCTIONS": alternation(functions),
        "RE_TYPES": alternation(types),
        "RE_CONSTANTS": alternation(constants),
        "JSON_RE_BIND_ERRORS": json_regex(errors),
        "JSON_RE_BIND_WARNINGS": json_regex(warnings),
    }
    with open(args.template, encoding="utf-8") as f:
        text = f.read()

    def fill(m):
        if m.group(1) not in values:
            sys.exit("unknown placeholder @%s@ in %s" % (m.group(1), args.template))
        return values[m.group(1)]

    text = re.sub(r"@([A-Z_]+)@", fill, text)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
