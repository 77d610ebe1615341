#!/usr/bin/env bash
# A headless session of Debian's Ardour 7 (ardour7-lua, dummy backend) runs
# the built VST 3 bundle on a track and bounces its output; the checker
# compares it with the VST 2 library's output for the same input:
#   ardour-session.sh BUNDLE CHECKER
set -euo pipefail
bundle=$1
checker=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v ardour7-lua >/dev/null || { echo "missing ardour7-lua (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_CACHE_HOME=$work/.cache XDG_DATA_HOME=$work/.local/share
mkdir -p "$work/.vst3" "$XDG_CONFIG_HOME/ardour7/scripts"
cp -r "$bundle" "$work/.vst3/"
cp "$here/ardour-test-signal.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
# The session sees only plug-ins in the scanner's cache, which must be newer than the module.
sleep 1.1
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$work/.vst3/Gyrelle.vst3" >/dev/null 2>&1
out=$(WORK=$work timeout 300 ardour7-lua "$here/ardour-session.lua" 2>&1) || { echo "$out"; echo "the session failed" >&2; exit 1; }
echo "$out"
grep -qE '^add[[:space:]]+0$' <<<"$out" || { echo "the effect was not added to the track" >&2; exit 1; }
grep -q '^done' <<<"$out" || { echo "the session did not finish" >&2; exit 1; }
grep -qE '^preset[[:space:]]+Endless Rise[[:space:]]+VST3-P:' <<<"$out" || { echo "Ardour does not list the factory presets" >&2; exit 1; }
read -r _ inL inR < <(grep '^input' <<<"$out" | tr '\t' ' ')
read -r _ outL outR < <(grep '^output' <<<"$out" | tr '\t' ' ')
grep -q 'type="vst3"' "$work/sess/sess.ardour"
"$checker" "$work/sess/sess.ardour" "$inL" "$inR" "$outL" "$outR"
