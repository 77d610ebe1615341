#!/usr/bin/env bash
# The effect on the timeline of a real host: a headless session of Debian's
# Ardour 7 (ardour7-lua, dummy backend, ardour-timeline.lua) renders it in
# Song mode twice from the song's start, which must give the same files, and
# once from 1 s on, whose grooves must stand where the first renders' stand
# at 1 s (Free mode would start them afresh); and in Tempo mode at two
# session tempos, whose cycles the checker measures from the output's pitch:
# one bar, 2 s at 120 BPM and 2.667 s at 90.
#   ardour-timeline.sh lv2|vst3 BUNDLE CHECKER
set -euo pipefail
format=$1 bundle=$2 checker=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v ardour7-lua >/dev/null || { echo "missing ardour7-lua (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_CACHE_HOME=$work/.cache XDG_DATA_HOME=$work/.local/share
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
cp "$here/ardour-test-sine.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
if [[ $format == vst3 ]]; then
  mkdir -p "$work/.vst3"
  cp -r "$bundle" "$work/.vst3/"
  # The session sees only plug-ins in the scanner's cache, which must be newer than the module.
  sleep 1.1
  LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$work/.vst3/$(basename "$bundle")" \
    >/dev/null 2>&1
else
  mkdir -p "$work/.lv2"
  cp -r "$bundle" "$work/.lv2/"
fi
out=$(WORK=$work FORMAT=$format timeout 300 ardour7-lua "$here/ardour-timeline.lua" 2>&1) || {
  echo "$out"; echo "the session failed" >&2; exit 1; }
echo "$out"
grep -qE '^add[[:space:]]+0$' <<<"$out" || { echo "the effect was not added to the track" >&2; exit 1; }
grep -q '^done' <<<"$out" || { echo "the session did not finish" >&2; exit 1; }
files() { awk -v name="$1" '$1 == name { print $2, $3 }' <<<"$out"; }
# shellcheck disable=SC2046  # each render's two file names, split into two words
"$checker" same $(files song1) $(files song2)
"$checker" phase 10 1.0 $(files song1) $(files songlate)  # three grooves over 30 semitones
"$checker" cycle 2.0 $(files tempo120)
"$checker" cycle 2.6666667 $(files tempo90)
