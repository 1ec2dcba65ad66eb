"""Fails when a translation lacks a message: runs lupdate on a copy of each .ts file, so that strings added to
the sources since the last update count too, then names the first unfinished or empty translations."""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SHOWN = 5


def main():
    lupdate, sources_list = sys.argv[1], sys.argv[2]
    ts_files = sys.argv[3:]
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for ts in ts_files:
            copy = Path(work) / Path(ts).name
            shutil.copyfile(ts, copy)
            subprocess.run([lupdate, "@" + sources_list, "-no-obsolete", "-locations", "none",
                            "-source-language", "zh_CN", "-ts", str(copy)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            content = copy.read_text(encoding="utf-8")
            missing = []
            for context in re.finditer(r"<context>\s*<name>(.*?)</name>(.*?)</context>", content, re.S):
                for message in re.finditer(r"<message>(.*?)</message>", context.group(2), re.S):
                    body = message.group(1)
                    source = re.search(r"<source>(.*?)</source>", body, re.S)
                    translation = re.search(r"<translation(?P<attributes>[^>]*?)(?:/>|>(?P<text>.*?)</translation>)",
                                            body, re.S)
                    unfinished = translation is None or "unfinished" in translation.group("attributes") \
                        or not (translation.group("text") or "").strip()
                    if unfinished:
                        missing.append("%s: %s" % (context.group(1), source.group(1) if source else "?"))
            if missing:
                failed = True
                print("%s: %d message(s) without a translation, first: %s"
                      % (Path(ts).name, len(missing), " | ".join(missing[:SHOWN])))
            else:
                print("%s: complete" % Path(ts).name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
