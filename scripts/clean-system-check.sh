#!/usr/bin/env bash
# Installs the Debian package on a minimal Debian 12 made with debootstrap, starts the installed program once
# as a new user under a virtual X server, purges the package, and checks what is left.
#
# usage: scripts/clean-system-check.sh [--prepare] BUILD_DIR | PACKAGE.deb
#   BUILD_DIR    a configured and built tree: the package is made from it with cpack first
#   PACKAGE.deb  a package made before
#   --prepare    only make (or refresh) the cached minimal system, then end
#
# Needs root (debootstrap, chroot, mounts) and the network to the Debian archive in the machine's own apt
# sources. The minimal system and the downloaded packages are kept in $TESSALY_CLEAN_SYSTEM_CACHE (default
# ~/.cache/tessaly/clean-system), so only the first run downloads the base system. Every run starts from an
# unpacked copy of it, so nothing one run installs is seen by the next.
set -euo pipefail

prepare_only=0
args=()
for a in "$@"; do
    case $a in
    --prepare) prepare_only=1 ;;
    -h | --help)
        sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "clean-system-check: unknown option $a" >&2
        exit 2
        ;;
    *) args+=("$a") ;;
    esac
done
if [ "$prepare_only" -eq 0 ] && [ ${#args[@]} -ne 1 ]; then
    echo "usage: scripts/clean-system-check.sh [--prepare] BUILD_DIR | PACKAGE.deb" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=TESSALY_CLEAN_SYSTEM_CACHE "$0" "$@"
fi

started=$(date +%s)
step() { printf '[%4ss] %s\n' "$(($(date +%s) - started))" "$*"; }
fail() {
    echo "clean-system-check: FAILED: $*" >&2
    exit 1
}

cache=${TESSALY_CLEAN_SYSTEM_CACHE:-$HOME/.cache/tessaly/clean-system}
base=$cache/bookworm-minbase.tar
sources=/etc/apt/sources.list.d/debian.sources
# The archive this machine reaches, as its own apt sources name it.
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' "$sources" 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
mkdir -p "$cache/archives/partial" "$cache/lists/partial"

# A base older than a month is made again: the archive moves on, and an old base upgrades more each run.
if [ ! -f "$base" ] || [ -n "$(find "$base" -mtime +30)" ]; then
    step "making the minimal Debian 12 with debootstrap from $mirror"
    fresh=$(mktemp -d "$cache/debootstrap.XXXXXX")
    chmod 755 "$fresh"
    debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -n 20 "$cache/debootstrap.log" >&2; rm -rf "$fresh"; fail "debootstrap (log: $cache/debootstrap.log)"; }
    # The same suites as this machine: the point and security updates the build was linked against.
    [ -f "$sources" ] && cp "$sources" "$fresh/etc/apt/sources.list.d/" && rm -f "$fresh/etc/apt/sources.list"
    rm -rf "$fresh/var/cache/apt/archives"/*.deb
    tar -C "$fresh" -cf "$base.tmp" . && mv "$base.tmp" "$base"
    rm -rf "$fresh"
    step "cached the minimal system in $base ($(du -h "$base" | cut -f1))"
fi
[ "$prepare_only" -eq 1 ] && exit 0

work=$(mktemp -d /tmp/tessaly-clean-system.XXXXXX)
root=$work/root
mounts=()
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -R "${mounts[i]}" 2>/dev/null || umount -lR "${mounts[i]}" 2>/dev/null || true
    done
    # Never remove a tree while something is still mounted inside it.
    if ! grep -q " $root/" /proc/mounts; then
        rm -rf "$work"
    else
        echo "clean-system-check: left $work, something is still mounted in it" >&2
    fi
}
trap cleanup EXIT

package=${args[0]}
if [ -d "$package" ]; then
    step "making the package from the build tree $package"
    cpack -G DEB --config "$package/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack"; }
    package=$(find "$work/package" -maxdepth 1 -name 'tessaly_*.deb' | head -n 1)
fi
[ -f "$package" ] || fail "no package: $package"
deb=$(basename "$package")

step "unpacking the minimal system"
mkdir -p "$root"
tar -C "$root" -xf "$base"
# mktemp made the folder private; as the system's / it must be open to every user.
chmod 755 "$root"
bind() {
    mkdir -p "$root$2"
    mount "${@:3}" --rbind "$1" "$root$2"
    mounts+=("$root$2")
}
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
bind /dev /dev
bind /sys /sys
# Downloads and package lists outlive the run, so a rerun fetches only what changed in the archive.
bind "$cache/archives" /var/cache/apt/archives
bind "$cache/lists" /var/lib/apt/lists
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/$deb"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }

step "apt-get update"
in_root apt-get update -q >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; fail "apt-get update"; }
before=$(in_root dpkg-query -W -f '${Package}\n' | sort)

step "apt-get install --no-install-recommends ./$deb"
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ./$deb" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install"; }
after=$(in_root dpkg-query -W -f '${Package}\n' | sort)
pulled=$(comm -13 <(echo "$before") <(echo "$after"))
echo "Packages apt installed ($(echo "$pulled" | wc -l)):"
echo "$pulled" | paste -sd ' ' | fold -s -w 110 | sed 's/^/    /'
in_root dpkg -L tessaly | sort >"$work/files"

# A new user, as a login would make one: a home of its own and a private run-time folder.
user=tessalycheck
in_root useradd --create-home --shell /bin/sh "$user"
uid=$(in_root id -u "$user")
home=/home/$user
in_root install -d -m 0700 -o "$user" -g "$user" "/run/user/$uid"

step "starting the installed program as $user under Xvfb"
# The X server runs outside; the program reaches it through the socket folder mounted into the root.
Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=$(cat "$work/display")
[ -n "$display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
bind /tmp/.X11-unix /tmp/.X11-unix
set +e
timeout 300 chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i PATH=/usr/bin:/bin \
    HOME="$home" USER="$user" LOGNAME="$user" XDG_RUNTIME_DIR="/run/user/$uid" DISPLAY=":$display" \
    TESSALY_EXIT_WHEN_IDLE=1 TESSALY_REPORT_MESSAGES=1 /usr/bin/tessaly >"$work/run.out" 2>"$work/run.err"
status=$?
set -e
echo "Program output: $(cat "$work/run.out")"
[ -s "$work/run.err" ] && sed 's/^/Program error output: /' "$work/run.err"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q '^startup-report .* database=open' "$work/run.out" || fail "no start-up report with an open database"
! grep -q '^message: ' "$work/run.err" || fail "the first start showed a message"

step "checking the data folder"
data=$home/.local/share/corvala20
# "mode owner" of a path inside the root, as the user sees it.
stat_of() { in_root stat -c '%a %U' "$1"; }
expect() {
    local got
    got=$(stat_of "$1") || fail "$1 is missing"
    [ "$got" = "$2" ] || fail "$1 is '$got', expected '$2'"
    echo "    $1: $got"
}
expect "$data" "700 $user"
expect "$data/corvala.mdb" "600 $user"
expect "$data/corvala.ini" "600 $user"
in_root head -c 15 "$data/corvala.mdb" | grep -q 'SQLite format 3' && fail "the database is not encrypted"
sums=$(in_root sha256sum "$data/corvala.mdb" "$data/corvala.ini")

step "apt-get purge tessaly"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y tessaly >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "apt-get purge"; }
in_root dpkg-query -W tessaly >/dev/null 2>&1 && fail "dpkg still knows the package"
left=()
while IFS= read -r path; do
    # Folders shared with other packages (/usr, /usr/bin, ...) stay; everything of the package's own goes.
    if [ -e "$root$path" ] && { [ ! -d "$root$path" ] || [ -z "$(in_root dpkg -S "$path" 2>/dev/null)" ]; }; then
        left+=("$path")
    fi
done < <(grep "^/usr/" "$work/files")
[ ${#left[@]} -eq 0 ] || fail "left under /usr after the purge: ${left[*]}"
echo "    nothing of the package's $(wc -l <"$work/files") paths is left"
[ "$(in_root sha256sum "$data/corvala.mdb" "$data/corvala.ini")" = "$sums" ] ||
    fail "the user's data changed or went with the purge"
echo "    the user's database and settings are as they were"

step "passed"
