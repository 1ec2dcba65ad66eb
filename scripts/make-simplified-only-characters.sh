#!/usr/bin/env bash
# Writes tests/analysis/data/simplified-only-characters.txt, one character a line in code point order: the
# characters that are written only in Simplified Chinese, taken from OpenCC's own character tables. A
# character is on the list when OpenCC's Simplified-to-Traditional table maps it only to other characters
# and it is itself no Traditional character: it is not a key of the Traditional-to-Simplified table, no
# Simplified character turns into it, and it is not one of the Taiwan forms OpenCC writes in place of its
# standard Traditional ones (群 for 羣, 灶 for 竈, 峰 for 峯). So 发 is on the list, while 面, 里, 干, 后,
# 只 and 台, which are Traditional characters as well, are not.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/tests/analysis/data/simplified-only-characters.txt
data=${OPENCC_DATA:-/usr/share/opencc}

command -v opencc_dict >/dev/null || {
    echo "opencc_dict is missing (Debian package opencc)" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
opencc_dict -i "$data/STCharacters.ocd2" -o "$work/st.txt" -f ocd2 -t text
opencc_dict -i "$data/TSCharacters.ocd2" -o "$work/ts.txt" -f ocd2 -t text
opencc_dict -i "$data/TWVariants.ocd2" -o "$work/tw.txt" -f ocd2 -t text

# Each table line is "key<TAB>value value ...", every key and value one character, so the work is on whole
# fields and needs no knowledge of UTF-8.
mkdir -p "$(dirname "$out")"
LC_ALL=C awk -F'[\t ]' '
    FILENAME ~ /ts\.txt$/ { traditional[$1] = 1; next }
    FILENAME ~ /tw\.txt$/ { for (i = 2; i <= NF; i++) if ($i != "") traditional[$i] = 1; next }
    {
        key[FNR] = $1
        self = 0
        for (i = 2; i <= NF; i++) {
            if ($i == "") continue
            traditional[$i] = 1
            if ($i == $1) self = 1
        }
        if (self) keeps[$1] = 1
    }
    END {
        for (n in key) {
            c = key[n]
            if (!(c in keeps) && !(c in traditional)) print c
        }
    }
' "$work/ts.txt" "$work/tw.txt" "$work/st.txt" | LC_ALL=C sort -u >"$out"
echo "$(wc -l <"$out") characters written to $out"
