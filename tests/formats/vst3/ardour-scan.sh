#!/usr/bin/env bash
# A real host's VST 3 scanner (Debian's Ardour 7) accepts the built bundle and
# lists the effect with its buses: ardour-scan.sh BUNDLE
# The scanner exits 0 even when a module fails, so its output and its cache
# file are what count.
set -euo pipefail
bundle=$1
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[[ -x $scanner ]] || { echo "missing $scanner (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/.vst3"
# Real files, as some hosts do not follow links.
cp -r "$bundle" "$work/.vst3/"
# Ardour trusts a cache file only when it is newer than the module, in whole seconds.
sleep 1.1
out=$(HOME=$work XDG_CACHE_HOME=$work/.cache XDG_CONFIG_HOME=$work/.config LD_LIBRARY_PATH=/usr/lib/ardour7 \
  timeout 120 "$scanner" -f -v "$work/.vst3/Gyrelle.vst3" 2>&1)
echo "$out"
expect() { grep -qF -- "$1" <<<"$out" || { echo "scanner output lacks: $1" >&2; exit 1; }; }
expect "FactoryInfo: 'QuillfenSoundSoftware'"
expect "Class count: 1"
expect "Class: 0 'Gyrelle' 'Audio Module Class'"
expect "Found Plugin: Gyrelle"
if grep -qE "Cannot load|Invalid VST3|not a valid bundle" <<<"$out"; then
  echo "the scanner refused the module" >&2
  exit 1
fi
cache=$(ls "$work"/.cache/ardour7/vst/*.v3i)
grep -q 'uid="4779726C6C6533319A3F5C2E71D4B058"' "$cache"
grep -q 'name="Gyrelle" vendor="QuillfenSoundSoftware" category="Fx|Pitch Shift"' "$cache"
grep -q 'n_inputs="2" n_outputs="2" n_aux_inputs="0" n_aux_outputs="0" n_midi_inputs="0" n_midi_outputs="0"' "$cache"
echo "the scanner lists the effect"
