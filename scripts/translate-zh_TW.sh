#!/bin/bash
# Fills every message of the Traditional Chinese translation from its Simplified source: OpenCC's
# phrase-level conversion for Taiwan (s2twp), then the committed corrections (zh_TW-interface-corrections.tsv, one
# "wrong<TAB>right" pair a line, applied in order after OpenCC; a third column naming a context replaces a
# whole corrected message of that context only, as a menu entry's access key needs). The result depends
# only on the sources and the table, so a rerun reproduces the file exactly. Run it after
# `update_translations` has added messages.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ts=${1:-$root/src/res/translations/tessaly_zh_TW.ts}
corrections=${2:-$root/src/res/translations/zh_TW-interface-corrections.tsv}

source "$root/scripts/common.sh"
ensure_packages opencc python3

exec python3 "$root/scripts/translate_zh_tw.py" "$ts" "$corrections"
