#!/usr/bin/env bash
# Times ./run.sh as a new user meets it: on a fresh Debian 12, packages
# included, from a fresh clone (docs/performance.md has the figures):
#   tools/measure-fresh-run.sh COMMIT [WORK_DIR]      (as root; needs debootstrap)
# A bookworm base system is debootstrapped into WORK_DIR/base once
# (default /var/tmp/gyrelle-fresh); each run copies it, clones this
# repository at COMMIT into it and runs tools/setup.sh, then ./run.sh, in a
# chroot with /proc, /sys and /dev bound in, printing the time of each and
# the machine's load before and after. The copy is removed afterwards; its
# log stays as WORK_DIR/COMMIT.log.
set -euo pipefail
commit=$1
work=${2:-/var/tmp/gyrelle-fresh}
root=$(cd "$(dirname "$0")/.." && pwd)
command -v debootstrap >/dev/null || { echo "measure-fresh-run: apt-get install debootstrap" >&2; exit 1; }
mkdir -p "$work"
if [ ! -x "$work/base/bin/bash" ]; then
  debootstrap bookworm "$work/base" http://deb.debian.org/debian >"$work/debootstrap.log"
fi
run=$work/run-$commit
rm -rf "$run"
cp -a "$work/base" "$run"
cp /etc/resolv.conf "$run/etc/resolv.conf"
git clone -q "$root" "$run/root/gyrelle"
git -C "$run/root/gyrelle" checkout -q "$commit"
for fs in proc sys dev dev/pts; do mount --bind "/$fs" "$run/$fs"; done
trap 'umount "$run/dev/pts" "$run/dev" "$run/sys" "$run/proc"; rm -rf "$run"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
chroot "$run" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb bash -c '
  cd /root/gyrelle
  s=$(date +%s%N); tools/setup.sh; m=$(date +%s%N); ./run.sh; e=$(date +%s%N)
  echo "setup $(((m - s) / 1000000)) ms, ./run.sh after it $(((e - m) / 1000000)) ms, total $(((e - s) / 1000000)) ms"' \
  >"$work/$commit.log" 2>&1
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
tail -1 "$work/$commit.log"
