#!/usr/bin/env bash
# A real host's plug-in scanner lists both plug-ins of Gyrelle.clap with
# their audio channels, parameters, GUI and state. The scanner prints
# nothing for a file it cannot use, and exits 0 either way.
set -euo pipefail
file=$1
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
[[ -x $scanner ]] || { echo "missing $scanner (Debian package qtractor)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$file" "$work/Gyrelle.clap"
out=$(printf 'CLAP:%s\n' "$work/Gyrelle.clap" | HOME=$work timeout 120 "$scanner" 2>&1)
echo "$out"
# Fields: type|name|audio in:out|MIDI in:out|parameters in:out|flags|file|index|hash
check() {
  local name=$1 channels=$2 index=$3
  awk -F'|' -v name="$name" -v channels="$channels" -v file="$work/Gyrelle.clap" -v idx="$index" '
    $1 == "CLAP" && $2 == name && $3 == channels && $4 == "0:0" && $5 == "12:0" && $6 == "GUI,EXT,RT" &&
    $7 == file && $8 == idx && $9 ~ /^0x[0-9a-fA-F]+$/ { found = 1 }
    END { exit !found }' <<<"$out" || { echo "no line for $name ($channels, index $index)"; exit 1; }
}
check "Gyrelle v1.4 MONO" 1:2 0
check "Gyrelle v1.4" 2:2 1
[[ $(grep -c '^CLAP|' <<<"$out") -eq 2 ]]
echo "both plug-ins listed"
