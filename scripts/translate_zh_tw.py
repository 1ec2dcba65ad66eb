#!/usr/bin/env python3
"""Fills every message of a Traditional Chinese (Taiwan) .ts file from its Simplified source.

usage: translate_zh_tw.py TS CORRECTIONS

OpenCC's phrase-level conversion for Taiwan (s2twp), then the corrections table, one "wrong<TAB>right" pair a
line applied in order after OpenCC; a third column naming a context replaces a whole corrected message of that
context only, as a menu entry's access key needs. The result depends only on the sources and the table, so a
rerun reproduces the file exactly.
"""
import bisect
import re
import subprocess
import sys


def with_generated_header(document, note):
    """The note after the DOCTYPE line, replacing an earlier one: lupdate drops comments, this script puts it back."""
    document = re.sub(r"(<!DOCTYPE TS>\n)<!-- Generated file\..*?-->\n", r"\1", document, flags=re.S)
    return document.replace("<!DOCTYPE TS>\n", "<!DOCTYPE TS>\n<!-- Generated file. " + note + " -->\n", 1)

ts_path, corrections_path = sys.argv[1], sys.argv[2]
with open(ts_path, encoding="utf-8") as f:
    content = f.read()

message = re.compile(
    r"(<source>)(.*?)(</source>\s*(?:<comment>.*?</comment>\s*)?)(<translation(?: [^>]*)?(?:/>|>.*?</translation>))",
    re.S)
sources = [m.group(2) for m in message.finditer(content)]

# One line per message for OpenCC, which converts line by line; a line break inside a message travels as a
# private-use character that OpenCC leaves alone.
newline = "\ue000"
lines = "\n".join(s.replace("\n", newline) for s in sources) + "\n"
converted = subprocess.run(["opencc", "-c", "s2twp.json"], input=lines, capture_output=True, text=True,
                           check=True).stdout
converted = [c.replace(newline, "\n") for c in converted.split("\n")[: len(sources)]]
if len(converted) != len(sources):
    sys.exit("opencc returned %d lines for %d messages" % (len(converted), len(sources)))

pairs = []
# (context, whole corrected message) -> its text there: a menu's access keys belong to that menu alone.
whole = {}
with open(corrections_path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        parts = line.split("\t")
        if len(parts) not in (2, 3) or not parts[0]:
            sys.exit("%s:%d: expected wrong<TAB>right[<TAB>context]" % (corrections_path, number))
        if len(parts) == 3:
            # Written as shown ("結束(&X)"); the file holds it escaped.
            whole[(parts[2], parts[0].replace("&", "&amp;"))] = parts[1].replace("&", "&amp;")
        else:
            pairs.append((parts[0], parts[1]))

def corrected(text):
    for wrong, right in pairs:
        text = text.replace(wrong, right)
    return text

contexts = [(c.start(), c.group(1)) for c in re.finditer(r"<context>\s*<name>(.*?)</name>", content, re.S)]

def context_at(position):
    i = bisect.bisect_right([start for start, _ in contexts], position) - 1
    return contexts[i][1] if i >= 0 else ""

# A counted message (numerus="yes") has its forms; Chinese has one.
def counted(position):
    start = content.rfind("<message", 0, position)
    return 'numerus="yes"' in content[start:content.find(">", start)]

def filled(m):
    text = next(translations)
    text = whole.get((context_at(m.start()), text), text)
    if counted(m.start()):
        # Laid out as lupdate writes it, so that the two leave the file alike.
        text = "\n            <numerusform>" + text + "</numerusform>\n        "
    return m.group(1) + m.group(2) + m.group(3) + "<translation>" + text + "</translation>"

translations = iter(corrected(c) for c in converted)
content = message.sub(filled, content)
content = with_generated_header(
    content,
    "scripts/translate-zh_TW.sh fills every message from its source with OpenCC and "
    "src/res/translations/zh_TW-interface-corrections.tsv. To change a translation, add a correction to that "
    "table and run the script again; an edit made here is undone by its next run.")
with open(ts_path, "w", encoding="utf-8") as f:
    f.write(content)
print("%s: %d messages filled" % (ts_path, len(sources)))
