#!/usr/bin/env python3
"""Builds the language guide, help/guide.html, from docs/guide/guide.md.

Parts are generated so that they never drift from the kit:
  <!-- system-functions -->  the system functions by group with their
                             signatures, read from kit/include/q9macro.h,
                             each with the line docs/guide/functions.txt
                             gives it;
  <!-- header-types -->      the header's types and constants;
  <!-- diagnostics -->       every compiler and preprocessor message, read
                             from the message tables, with the explanation
                             that docs/guide/diagnostics.txt gives its code;
  <!-- file: PATH -->        the kit's file PATH as a code block;
  <!-- contents -->          the list of chapters.
A placeholder left unfilled stops the build, so the guide installed is
always the whole one. An image, ![text](path), names its file relative to
docs/guide/ (as GitHub shows the Markdown); the pages built name it by its
file name alone, since the images are installed beside them. A missing image
stops the build too. Besides the HTML page the filled Markdown is written
(--markdown-out) for the documentation folder.
The Markdown is the small subset the guide uses: headings, paragraphs, lists,
tables, fenced code, `code`, **bold**, *emphasis*, [links](url) and
![images](file).
"""
import argparse
import html
import os
import re
import sys


# ---- Markdown subset -------------------------------------------------------

IMAGE = re.compile(r"!\[([^\]]*)\]\(([^)\s]+)\)")


def slug(text):
    s = re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")
    return s or "section"


def inline(text):
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for p in parts:
        if len(p) >= 2 and p.startswith("`") and p.endswith("`"):
            out.append("<code>" + html.escape(p[1:-1]) + "</code>")
            continue
        p = html.escape(p, quote=False)
        p = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", p)
        p = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"<em>\1</em>", p)
        p = IMAGE.sub(lambda m: '<img src="%s" alt="%s">' % (m.group(2).replace('"', "&quot;"),
                                                             m.group(1).replace('"', "&quot;")), p)
        p = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)", r'<a href="\2">\1</a>', p)
        out.append(p)
    return "".join(out)


def table_cells(line):
    line = line.strip()
    if line.startswith("|"):
        line = line[1:]
    if line.endswith("|"):
        line = line[:-1]
    return [c.strip().replace("\\|", "|") for c in re.split(r"(?<!\\)\|", line)]


def markdown(text, toc):
    used = set()
    lines = text.split("\n")
    out = []
    i = 0
    para = []

    def flush_para():
        if para:
            out.append("<p>" + inline(" ".join(para)) + "</p>")
            para.clear()

    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            flush_para()
            i += 1
            code = []
            while i < len(lines) and not lines[i].startswith("```"):
                code.append(lines[i])
                i += 1
            out.append("<pre><code>" + html.escape("\n".join(code)) + "</code></pre>")
            i += 1
            continue
        if line.startswith("<!--") or line.startswith("<div") or line.startswith("</div"):
            flush_para()
            out.append(line)
            i += 1
            continue
        m = re.match(r"^(#{1,4}) (.*)$", line)
        if m:
            flush_para()
            level = len(m.group(1))
            title = m.group(2).strip()
            ident = base = slug(title)
            n = 1
            while ident in used:
                n += 1
                ident = "%s-%d" % (base, n)
            used.add(ident)
            if level == 2:
                toc.append((title, ident))
            out.append('<h%d id="%s">%s</h%d>' % (level, ident, inline(title), level))
            i += 1
            continue
        if line.startswith("|") and i + 1 < len(lines) and re.match(r"^\|[\s:|-]+\|?\s*$", lines[i + 1]):
            flush_para()
            head = table_cells(line)
            i += 2
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(table_cells(lines[i]))
                i += 1
            out.append("<table><thead><tr>" + "".join("<th>" + inline(c) + "</th>" for c in head) +
                       "</tr></thead><tbody>")
            for r in rows:
                out.append("<tr>" + "".join("<td>" + inline(c) + "</td>" for c in r) + "</tr>")
            out.append("</tbody></table>")
            continue
        m = re.match(r"^(\s*)([-*]|\d+\.) (.*)$", line)
        if m:
            flush_para()
            ordered = m.group(2)[0].isdigit()
            tag = "ol" if ordered else "ul"
            items = []
            while i < len(lines):
                m = re.match(r"^([-*]|\d+\.) (.*)$", lines[i])
                if m:
                    items.append(m.group(2))
                elif lines[i].startswith("  ") and lines[i].strip() and items:
                    items[-1] += " " + lines[i].strip()
                else:
                    break
                i += 1
            out.append("<%s>" % tag + "".join("<li>" + inline(t) + "</li>" for t in items) + "</%s>" % tag)
            continue
        if not line.strip():
            flush_para()
            i += 1
            continue
        para.append(line.strip())
        i += 1
    flush_para()
    return "\n".join(out)


# ---- System functions from the kit header ----------------------------------

def read_descriptions(path):
    """name | what it does"""
    table = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            s = line.strip()
            if not s or s.startswith("#"):
                continue
            name, sep, text = s.partition(" | ")
            if not sep or not name or not text.strip():
                sys.exit("%s:%d: expected: name | what it does" % (path, n))
            if name in table:
                sys.exit("%s:%d: %s is described twice" % (path, n, name))
            table[name] = text.strip()
    return table


def function_name(decl):
    m = re.search(r"(\w+)\s*\(", decl)
    return m.group(1) if m else ""


def system_functions(header_text, described):
    """Markdown: one section per group of the header's function list, each
    function with its declaration and what it does."""
    start = header_text.find("/* ---- The system functions ---- */")
    if start < 0:
        sys.exit("build_guide: the header has no system-function list")
    groups = []
    for line in header_text[start:].split("\n")[1:]:
        line = line.strip()
        m = re.match(r"^/\* (.*) \*/$", line)
        if m:
            groups.append((m.group(1), []))
            continue
        if line.startswith("extern ") and groups:
            decl = re.sub(r"\s+", " ", line[len("extern "):]).rstrip(";").strip()
            groups[-1][1].append(decl)
    md = []
    total = 0
    declared = set()
    missing = []
    for title, decls in groups:
        if not decls:
            continue
        total += len(decls)
        md.append("### " + title)
        md.append("")
        md.append("| function | what it does |")
        md.append("|---|---|")
        for d in decls:
            name = function_name(d)
            declared.add(name)
            if name not in described:
                missing.append(name)
            md.append("| `%s;` | %s |" % (cell(d), cell(described.get(name, ""))))
        md.append("")
    # Every function a macro can call is explained, and no line describes a
    # function the header no longer declares.
    if missing:
        sys.exit("build_guide: no line in functions.txt for: " + ", ".join(missing))
    unknown = sorted(set(described) - declared)
    if unknown:
        sys.exit("build_guide: functions.txt describes what the header does not declare: " + ", ".join(unknown))
    md.insert(0, "%d functions in %d groups, as `<q9macro.h>` declares them.\n" %
              (total, len([g for g in groups if g[1]])))
    return "\n".join(md)


def header_types(header_text):
    """The header's types and constants up to the item identifiers."""
    start = header_text.find("/* ---- C library types and constants ---- */")
    end = header_text.find("/* Item identifiers")
    body = header_text[start:end].rstrip()
    return "```\n" + body + "\n```\n"


# ---- Diagnostics from the message tables -----------------------------------

def read_msg(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            s = line.strip()
            if not s or s.startswith("#"):
                continue
            name, _, rest = s.partition("=")
            q1, q2 = rest.find('"'), rest.rfind('"')
            body = rest[q1 + 1:q2].replace('\\"', '"').replace("\\n", " ").replace("\\\\", "\\")
            entries.append((name.strip(), body.strip()))
    return entries


def code_key(code):
    return (code[1:], code[0])


def read_explanations(path):
    """CODE or CODE-CODE or cpp:name | meaning | fix"""
    table = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            s = line.strip()
            if not s or s.startswith("#"):
                continue
            fields = [x.strip() for x in s.split(" | ")]
            if len(fields) != 3:
                sys.exit("%s:%d: expected: code | meaning | fix" % (path, n))
            key, meaning, fix = fields
            m = re.match(r"^([FSW])(\d{4})-[FSW](\d{4})$", key)
            if m:
                for k in range(int(m.group(2)), int(m.group(3)) + 1):
                    table["%s%04d" % (m.group(1), k)] = (meaning, fix)
            else:
                table[key] = (meaning, fix)
    return table


def cell(text):
    return text.replace("|", "\\|")


def diagnostics(root, explain):
    md = []
    by_code = {}
    for f in ("compiler/front.msg", "compiler/back.msg"):
        for name, text in read_msg(os.path.join(root, f)):
            m = re.match(r"^([FSW]\d{4}):? (.*)$", text)
            if not m:
                continue
            texts = by_code.setdefault(m.group(1), [])
            if m.group(2) not in texts:
                texts.append(m.group(2))
    missing = []
    md.append("### q9cc\n")
    md.append("| code | message | meaning | how to fix |")
    md.append("|---|---|---|---|")
    for code in sorted(by_code, key=code_key):
        meaning, fix = explain.get(code, ("", ""))
        if not meaning:
            missing.append(code)
        msgs = " / ".join("`" + t + "`" for t in by_code[code])
        md.append("| **%s** | %s | %s | %s |" % (code, cell(msgs), cell(meaning), cell(fix)))
    md.append("")
    md.append("### q9cpp\n")
    md.append("Each message in English (the default) and in Japanese (`-j`). A warning makes the "
              "exit status 2, an error 1.\n")
    md.append("| English | Japanese | meaning | how to fix |")
    md.append("|---|---|---|---|")
    pairs = {}
    for name, text in read_msg(os.path.join(root, "preprocessor/q9cpp.msg")):
        # A message is a pair <severity>_<name>_en / _ja; the names without a
        # language (usage banner, option notices, trace) are no diagnostics.
        base, _, lang = name.rpartition("_")
        if lang not in ("en", "ja"):
            continue
        base = re.sub(r"^(error|warning|note)_", "", base)
        pairs.setdefault(base, {})[lang] = text
    for base, texts in pairs.items():
        meaning, fix = explain.get("cpp:" + base, ("", ""))
        if not meaning:
            missing.append("cpp:" + base)
        md.append("| `%s` | `%s` | %s | %s |" % (cell(texts.get("en", "")), cell(texts.get("ja", "")), cell(meaning), cell(fix)))
    if missing:
        # Every message a user can meet is explained: a new or renamed message
        # without its line in diagnostics.txt stops the build.
        sys.exit("build_guide: no explanation in diagnostics.txt for: " + ", ".join(missing))
    return "\n".join(md).replace("%s", "…").replace("%d", "n").replace("%c%c", "op").replace("%c", "op")


# ---- Page -----------------------------------------------------------------

STYLE = """
body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.45; color: #222; }
code, pre { font-family: monospace; background: #f4f4f4; }
pre { padding: .6em; overflow-x: auto; border-left: 3px solid #ccc; }
table { border-collapse: collapse; margin: .5em 0; }
th, td { border: 1px solid #ccc; padding: .2em .5em; vertical-align: top; text-align: left; }
th { background: #eee; }
nav { background: #f8f8f8; padding: .5em 1em; border: 1px solid #ddd; }
h2 { border-bottom: 1px solid #ccc; margin-top: 2em; }
img { max-width: 100%; height: auto; border: 1px solid #ddd; }
"""


def kit_file(root, rel):
    """Markdown: a file of the kit as a fenced block, named by its path."""
    base = os.path.realpath(root)
    path = os.path.realpath(os.path.join(base, rel))
    if not path.startswith(base + os.sep) or not os.path.isfile(path):
        sys.exit("build_guide: no such kit file: " + rel)
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read().rstrip("\n")
    lang = "c" if rel.endswith((".c", ".h")) else ""
    return "```%s\n%s\n```" % (lang, text)


def images_beside(text, root):
    """The text with each image named by its file name, as it is installed
    beside the pages; exits when an image is missing, lies outside the
    sources, or shares its file name with another image."""
    base = os.path.realpath(root)
    guide_dir = os.path.join(base, "docs", "guide")
    seen = {}

    def one(m):
        rel = m.group(2)
        path = os.path.realpath(os.path.join(guide_dir, rel))
        if not path.startswith(base + os.sep) or not os.path.isfile(path):
            sys.exit("build_guide: no such image: " + rel)
        name = os.path.basename(path)
        if seen.setdefault(name, path) != path:
            sys.exit("build_guide: two images named %s: %s and %s" % (name, seen[name], path))
        return "![%s](%s)" % (m.group(1), name)

    # Only the text's own images: fenced code and `code` are shown as written.
    out = []
    fenced = False
    for line in text.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced:
            line = "".join(p if p.startswith("`") else IMAGE.sub(one, p) for p in re.split(r"(`[^`]*`)", line))
        out.append(line)
    return "\n".join(out)


PLACEHOLDER = re.compile(r"<!--\s*([a-z-]+)(?::\s*(\S+))?\s*-->")


def fill(text, root, header, explain, described):
    """The guide's Markdown with every placeholder but the contents filled."""
    def one(m):
        name, arg = m.group(1), m.group(2)
        if name == "system-functions" and not arg:
            return system_functions(header, described)
        if name == "header-types" and not arg:
            return header_types(header)
        if name == "diagnostics" and not arg:
            return diagnostics(root, explain)
        if name == "file" and arg:
            return kit_file(root, arg)
        return m.group(0)  # the contents, filled per format below
    return PLACEHOLDER.sub(one, text)


def unfilled(text):
    """The placeholders still in a finished page (none may be)."""
    return [m.group(0) for m in PLACEHOLDER.finditer(text)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source-root", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--markdown-out")
    a = ap.parse_args()
    root = a.source_root
    with open(os.path.join(root, "docs/guide/guide.md"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(root, "kit/include/q9macro.h"), encoding="utf-8", errors="replace") as f:
        header = f.read()
    explain = read_explanations(os.path.join(root, "docs/guide/diagnostics.txt"))
    described = read_descriptions(os.path.join(root, "docs/guide/functions.txt"))
    text = fill(text, root, header, explain, described)
    text = images_beside(text, root)
    toc = []
    body = markdown(text, toc)
    title = "Q9 macro language guide"
    m = re.match(r"^# (.*)$", text, re.M)
    if m:
        title = m.group(1)
    nav = "<nav><strong>Contents</strong><ul>" + "".join(
        '<li><a href="#%s">%s</a></li>' % (i, inline(t)) for t, i in toc) + "</ul></nav>"
    body = body.replace("<!-- contents -->", nav)
    page = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n" % (html.escape(title), STYLE, body))
    outputs = [(a.out, page)]
    if a.markdown_out:
        contents = "Contents:\n\n" + "\n".join("- [%s](#%s)" % (t, i) for t, i in toc)
        outputs.append((a.markdown_out, text.replace("<!-- contents -->", contents)))
    for path, content in outputs:
        left = unfilled(content)
        if left:
            sys.exit("build_guide: %s would keep unfilled placeholders: %s" % (path, ", ".join(left)))
    for path, content in outputs:
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(content)
        os.replace(tmp, path)


if __name__ == "__main__":
    main()
