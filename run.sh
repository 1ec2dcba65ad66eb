#!/usr/bin/env bash
# Installs what is missing, builds, prepares the user's data folder and starts Tessaly.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
source scripts/common.sh

ensure_packages
build_tree build

data=${XDG_DATA_HOME:-$HOME/.local/share}/corvala20
mkdir -p "$data"
chmod 700 "$data"
if [ ! -e "$data/corvala.mdb" ] && [ -x build/bin/corvala20-makedb ]; then
    build/bin/corvala20-makedb "$data"
fi

if [ ! -x build/bin/corvala20 ]; then
    echo "Tessaly is built up to its analysis core; the program window itself is not built yet."
    exit 0
fi
cd "$data"
exec "$top/build/bin/corvala20" "$@"
