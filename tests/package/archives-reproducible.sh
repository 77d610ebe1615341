#!/usr/bin/env bash
# The release archives are the same bytes whenever the same built files are
# packed: tools/release/make-archives.sh run twice, under another umask and
# time zone and a second later, gives files identical to each other and to
# those in DIST that tools/release.sh made.
#   archives-reproducible.sh SOURCE_DIR VERSION DIST
# Exit 77 (skipped) when DIST holds no archive of VERSION.
set -euo pipefail
source=$1 version=$2 dist=$3
names=(gyrelle-$version-linux-x86_64.tar.gz gyrelle-$version-windows.zip)
for name in "${names[@]}"; do
  [ -f "$dist/$name" ] || { echo "no $dist/$name: tools/release.sh makes it"; exit 77; }
done
epoch=$(git -C "$source" log -1 --format=%ct)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(umask 022 && TZ=UTC "$source/tools/release/make-archives.sh" "$version" "$epoch" "$work/stage-a" "$work/a")
sleep 1
(umask 077 && TZ=Pacific/Kiritimati "$source/tools/release/make-archives.sh" "$version" "$epoch" "$work/stage-b" "$work/b")
fail=0
for name in "${names[@]}"; do
  cmp "$work/a/$name" "$work/b/$name" || { echo "FAIL: two packings of $name differ"; fail=1; }
  cmp "$work/a/$name" "$dist/$name" || { echo "FAIL: $name differs from $dist/$name (another commit?)"; fail=1; }
  echo "$(sha256sum "$work/a/$name" | cut -c1-64)  $name"
done
exit $fail
