#!/usr/bin/env python3
"""Fills the messages of a Qt translation file (.ts) from a table of translations.

usage: fill_ts_from_tsv.py TABLE TS REFRESH CHECK   (REFRESH and CHECK are 0 or 1; see fill-ts-from-tsv.sh)
"""
import html
import re
import sys


def with_generated_header(document, note):
    """The note after the DOCTYPE line, replacing an earlier one: lupdate drops comments, this script puts it back."""
    document = re.sub(r"(<!DOCTYPE TS>\n)<!-- Generated file\..*?-->\n", r"\1", document, flags=re.S)
    return document.replace("<!DOCTYPE TS>\n", "<!DOCTYPE TS>\n<!-- Generated file. " + note + " -->\n", 1)


table_path, ts_path, refresh, check = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4] == "1"
refresh = refresh or check  # a check reports finished translations that drifted from the table too


def unescape_cell(cell, where):
    out, i = [], 0
    while i < len(cell):
        c = cell[i]
        if c == "\\":
            nxt = cell[i + 1 : i + 2]
            if nxt not in ("n", "t", "\\"):
                sys.exit(f"{where}: unknown escape \\{nxt}")
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[nxt])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


plain, by_context = {}, {}
with open(table_path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        line = line.rstrip("\n")
        if not line:
            continue
        where = f"{table_path}:{number}"
        cells = line.split("\t")
        if len(cells) not in (2, 3) or not cells[0] or not cells[1]:
            sys.exit(f"{where}: expected source<TAB>translation[<TAB>context]")
        source, english = unescape_cell(cells[0], where), unescape_cell(cells[1], where)
        target = by_context.setdefault(cells[2], {}) if len(cells) == 3 else plain
        if source in target:
            sys.exit(f"{where}: {source!r} is already in the table")
        target[source] = english


def protect(text):
    # The escaping lupdate itself writes, so that a later lupdate run leaves the file as it is.
    out = []
    for c in text:
        if c == "&":
            out.append("&amp;")
        elif c == "<":
            out.append("&lt;")
        elif c == ">":
            out.append("&gt;")
        elif c == '"':
            out.append("&quot;")
        elif c == "'":
            out.append("&apos;")
        elif ord(c) < 0x20 and c not in "\n\t\r":
            out.append(f"&#x{ord(c):x};")
        else:
            out.append(c)
    return "".join(out)


PLACEHOLDER = re.compile(r"%(?:\d+|n|s|d|L\d+)")


def problems(source, english):
    found = []
    if set(PLACEHOLDER.findall(source)) != set(PLACEHOLDER.findall(english)):
        found.append("placeholders differ")
    has_accel = lambda s: re.search(r"&[^&\s]", s.replace("&&", "")) is not None
    # A translation may give a menu text the access key its source language goes without, never lose one.
    if has_accel(source) and not has_accel(english):
        found.append("accelerator missing")
    return found


MESSAGE = re.compile(r"(<message(?P<attrs>[^>]*)>)(?P<body>.*?)(</message>)", re.S)
TRANSLATION = re.compile(r"<translation(?P<attrs>[^>]*?)(?:/>|>(?P<text>.*?)</translation>)", re.S)
CONTEXT = re.compile(r"(<context>\s*<name>(?P<name>.*?)</name>)(?P<body>.*?)(</context>)", re.S)

with open(ts_path, encoding="utf-8") as f:
    document = f.read()

filled = refreshed = 0
unfinished, broken = [], []


def fill_message(context, match):
    global filled, refreshed
    body = match.group("body")
    source_match = re.search(r"<source>(.*?)</source>", body, re.S)
    translation = TRANSLATION.search(body)
    if not source_match or not translation:
        return match.group(0)
    tattrs = translation.group("attrs")
    if "vanished" in tattrs or "obsolete" in tattrs:
        return match.group(0)
    source = html.unescape(source_match.group(1))
    english = by_context.get(context, {}).get(source, plain.get(source))
    is_unfinished = 'type="unfinished"' in tattrs
    numerus = 'numerus="yes"' in match.group("attrs")
    if english is None:
        if is_unfinished:
            unfinished.append((context, source))
        return match.group(0)
    for problem in problems(source, english):
        broken.append((context, source, problem))
    if numerus:
        inner = "".join(f"\n            <numerusform>{protect(form)}</numerusform>" for form in english.split("|"))
        new = f"<translation>{inner}\n        </translation>"
    else:
        new = f"<translation>{protect(english)}</translation>"
    if translation.group(0) == new:
        return match.group(0)
    if is_unfinished:
        filled += 1
    elif refresh:
        refreshed += 1
    else:
        return match.group(0)
    body = body[: translation.start()] + new + body[translation.end() :]
    return match.group(1) + body + match.group(4)


def fill_context(match):
    name = html.unescape(match.group("name"))
    body = MESSAGE.sub(lambda m: fill_message(name, m), match.group("body"))
    return match.group(1) + body + match.group(4)


NOTE = (
    "lupdate writes the messages and scripts/fill-ts-from-tsv.sh fills their translations from "
    "src/res/translations/en-strings.tsv. To change a translation, change that table and run the script "
    "again; an edit made here is undone by its next run."
)
result = with_generated_header(CONTEXT.sub(fill_context, document), NOTE)
header_changed = with_generated_header(document, NOTE) != document

for context, source, problem in broken:
    print(f"fill-ts-from-tsv: {problem}: [{context}] {source!r}", file=sys.stderr)
for context, source in unfinished:
    print(f"fill-ts-from-tsv: not in the table: [{context}] {source!r}", file=sys.stderr)

if check:
    changes = filled + refreshed + (1 if header_changed else 0)
    print(f"{ts_path}: {changes} message(s) would change, {len(unfinished)} not in the table")
    sys.exit(1 if changes or unfinished or broken else 0)

if result != document:
    with open(ts_path, "w", encoding="utf-8") as f:
        f.write(result)
print(f"{ts_path}: filled {filled}, refreshed {refreshed}, {len(unfinished)} still unfinished")
sys.exit(1 if broken else 0)
