#!/usr/bin/env bash
# Installs what is missing, builds, prepares the user's data folder and starts Tessaly.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
source scripts/common.sh

ensure_packages
TESSALY_BUILD_TARGETS=tessaly_program build_tree build

data=${XDG_DATA_HOME:-$HOME/.local/share}/corvala20
mkdir -p "$data"
chmod 700 "$data"
# The delivered database is produced when there is no complete one (missing or empty, as an interrupted
# first run leaves it); the tool never overwrites a database with content.
if [ ! -s "$data/corvala.mdb" ]; then
    build/bin/corvala20-makedb "$data" || echo "run.sh: no new database was made (see above); starting all the same." >&2
fi

cd "$data"
exec "$top/build/bin/corvala20" "$@"
