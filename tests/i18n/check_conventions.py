"""Fails when a translation breaks a convention its readers expect: an English message that ends in "!" or
holds Chinese in brackets, an English word for a thing other than the one the program uses for it everywhere, American spelling, straight
quotes or Chinese paragraph indents in English prose; Mainland quotation marks or 退出 in Traditional Chinese.
Reads the translations, the interpretation texts and the guides of both languages.

    check_conventions.py <source root>
"""
import html
import re
import sys
from pathlib import Path

SHOWN = 8

# One English name per thing, in the interface, the texts and the guide alike. Each row: what the thing is,
# the name to use, and the names it must not be given (regular expressions, matched case-sensitively).
TERMS = [
    ("the weighted composite of the ten indices", "Face-Reading Score", [r"\bComposite Index\b",
                                                                          r"\bcomposite index\b"]),
    ("the composite of the eight criteria", "Overall Score", [r"\bOverall Rating\b"]),
    ("a partner's sex", "Sex", [r"\b[Gg]ender\b"]),
    ("the two sides of a head-to-head", "Ahead / Behind", [r"\bLoser\b", r"\bWinner\b"]),
    ("the stored partners' window", "All Partners", [r"\bAll Stored Partners\b"]),
    ("the selections window", "All Selections", [r"\bView All Selections\b", r"— Selections\b"]),
    ("the weights windows", "... Head-to-Head Weights", [r"\bSet Weights\b", r"\bSet Life Index Weights\b",
                                                         r"\bSet Overall Head-to-Head Weights\b"]),
    ("the windows' look and the criterion 外形相貌", "look / Appearance", [r"\bLooks\b",
                                                                       r"\b(?:Tessaly|standard) appearance\b"]),
    ("a region of the face (部位)", "Region", [r"\bFeature:", r"\bnine features\b"]),
    ("the index before any trait", "Baseline", [r"\bBase\b(?! of)"]),
    ("the figures of an option's effect", "Index Effects", [r"\bCurrent Indices\b"]),
    ("独眼, which is not blindness", "One dull eye", [r"\bOne-eyed\b", r"\bone-eyed\b"]),
    ("the outer corner of the eye", "outer corner of the eye", [r"\b[Ee]ye tails?\b", r"\beye['’]s tails?\b"]),
]

# -ize spellings of the words the program writes; the rest of its English is British.
AMERICAN = re.compile(r"\b(?!(?:(?:re)?si|pri|sei|capsi)z(?:e|es|ed|ing)\b)[A-Za-z]+iz(?:e|es|ed|ing|ation|ations)\b")

# A straight quotation mark in prose; an apostrophe between letters is written ’.
STRAIGHT = re.compile(r"\"|(?<=[A-Za-z])'(?=[A-Za-z])|(?<![A-Za-z])'|'(?![A-Za-z])")


def translations(ts):
    """(source, translation) of every finished message of a .ts file, entities decoded."""
    content = ts.read_text(encoding="utf-8")
    out = []
    for message in re.finditer(r"<message[^>]*>(.*?)</message>", content, re.S):
        body = message.group(1)
        source = re.search(r"<source>(.*?)</source>", body, re.S)
        forms = re.findall(r"<numerusform>(.*?)</numerusform>", body, re.S) or \
            re.findall(r"<translation[^>]*>(.*?)</translation>", body, re.S)
        for form in forms:
            out.append((html.unescape(source.group(1)) if source else "", html.unescape(form)))
    return out


def text_lines(folder):
    """(file:line, line) of the interpretation texts of a language."""
    out = []
    for path in sorted(folder.glob("*.txt")):
        for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
            if line and not line.startswith("#") and not line.startswith("["):
                out.append(("%s:%d" % (path.name, number), line))
    return out


def guide_lines(path):
    """(file:line, visible text) of a guide: markup and attribute values left out."""
    out = []
    # The style sheet is not read; its lines stay counted so that line numbers hold.
    content = re.sub(r"<style.*?</style>", lambda m: "\n" * m.group(0).count("\n"), path.read_text(encoding="utf-8"),
                     flags=re.S)
    for number, line in enumerate(content.split("\n"), 1):
        visible = html.unescape(re.sub(r"<[^>]*>", " ", line))
        if visible.strip():
            out.append(("%s:%d" % (path.name, number), visible))
    return out


def report(problems, title):
    if problems:
        print("%s: %d, first: %s" % (title, len(problems), " | ".join(problems[:SHOWN])))
    return bool(problems)


def main():
    root = Path(sys.argv[1])
    translations_dir = root / "src/res/translations"
    en_messages = translations(translations_dir / "tessaly_en.ts")
    tw_messages = translations(translations_dir / "tessaly_zh_TW.ts")
    en_prose = text_lines(root / "src/res/texts/en") + guide_lines(root / "src/res/help/corvala20_en.html")
    tw_prose = text_lines(root / "src/res/texts/zh_TW") + guide_lines(root / "src/res/help/corvala20_zh_TW.html")
    en_all = [("tessaly_en.ts", t) for _, t in en_messages] + en_prose
    tw_all = [("tessaly_zh_TW.ts", t) for _, t in tw_messages] + tw_prose

    failed = False
    failed |= report(["%r" % t for _, t in en_messages if t.rstrip().endswith("!")],
                     "English messages ending in \"!\"")
    failed |= report(["%r" % t for _, t in en_messages if re.search("[(（][\u3400-\u9fff]+[)）]", t)],
                     "English interface texts with Chinese in brackets")
    for thing, name, wrong in TERMS:
        pattern = re.compile("|".join(wrong))
        failed |= report(["%s: %r" % (where, pattern.search(t).group(0)) for where, t in en_all if pattern.search(t)],
                         "English names %s other than \"%s\"" % (thing, name))
    failed |= report(["%s: %s" % (where, AMERICAN.search(t).group(0)) for where, t in en_all if AMERICAN.search(t)],
                     "American spellings")
    failed |= report(["%s: %s" % (where, t.strip()[:60]) for where, t in en_prose if STRAIGHT.search(t)],
                     "Straight quotes in English prose")
    failed |= report(["%s: %s" % (where, t[:40]) for where, t in en_prose if t.startswith("\u3000")],
                     "English paragraphs indented with ideographic spaces")
    failed |= report(["%s: %s" % (where, t.strip()[:40]) for where, t in tw_all if re.search("[“”‘’]", t)],
                     "Traditional texts with “” or ‘’ in place of 「」『』")
    failed |= report(["%s: %s" % (where, t.strip()[:40]) for where, t in tw_all if "退出" in t],
                     "Traditional texts with 退出 in place of 結束")
    if not failed:
        print("conventions kept")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
