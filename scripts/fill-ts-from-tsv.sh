#!/usr/bin/env bash
# Fills the messages of a Qt translation file (.ts) from a table of translations, so that the table stays the
# one place where the English is written and a rerun after lupdate reproduces the .ts.
#
# usage: scripts/fill-ts-from-tsv.sh [--refresh] [--check] [TABLE [TS]]
#   TABLE    defaults to src/res/translations/en-strings.tsv
#   TS       defaults to src/res/translations/tessaly_en.ts
#   --refresh  also replace finished translations that differ from the table (after a change in the table)
#   --check    change nothing; exit 1 if a message is still unfinished, would change, or breaks a placeholder
#
# Table format, one message a line, UTF-8:  source<TAB>translation[<TAB>context]
#   TAB, line break and backslash are written \t \n \\ . A line with a context applies only in that context
#   and wins over the line without one. For a message with plural forms (%n), the forms are separated by |.
set -euo pipefail

refresh=0
check=0
args=()
for a in "$@"; do
    case $a in
    --refresh) refresh=1 ;;
    --check) check=1 ;;
    -h | --help)
        sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "fill-ts-from-tsv: unknown option $a" >&2
        exit 2
        ;;
    *) args+=("$a") ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
table=${args[0]:-$root/src/res/translations/en-strings.tsv}
ts=${args[1]:-$root/src/res/translations/tessaly_en.ts}

exec python3 "$root/scripts/fill_ts_from_tsv.py" "$table" "$ts" "$refresh" "$check"
