#!/usr/bin/env bash
# Reads a built Windows DLL's tables with objdump and checks that it is what
# a host can load anywhere:
#   tools/windows/check-dll.sh [--exports "NAME..."] OBJDUMP DLL [ALLOWED_IMPORT...]
# - it exports exactly the names given, separated by spaces or commas (by
#   default VSTPluginMain and main, the VST 2 entry, which must then be one
#   function under two names);
# - it imports only from the named DLLs (matched without regard to case),
#   which every Windows has: no C++ runtime, libgcc, winpthread, FFTW or
#   FreeType DLL beside it.
set -euo pipefail
exports="VSTPluginMain main"
if [ "${1:-}" = --exports ]; then
  exports=$2
  shift 2
fi
objdump=$1
dll=$2
shift 2
allowed=("$@")
table=$("$objdump" -p "$dll")
fail=0

# Export lines look like "	[   0] +base[   1]  0000 VSTPluginMain" after the
# "[Ordinal/Name Pointer] Table" header; the address table lists each RVA.
names=$(awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && NF==0{on=0} on' <<<"$table" | awk '{print $NF}' | sort | tr '\n' ' ')
want=$(tr ', ' '\n\n' <<<"$exports" | grep -v '^$' | sort | tr '\n' ' ')
if [ "$names" != "$want" ]; then
  echo "$dll exports: $names (want exactly $want)" >&2
  fail=1
fi
addresses=$(awk '/Export Address Table --/{on=1; next} on && NF==0{on=0} on && /Export RVA/{print $NF}' <<<"$table" | sort -u)
if grep -qw VSTPluginMain <<<"$want" && [ "$(wc -l <<<"$addresses")" -ne 1 ]; then
  echo "$dll: the exports are not one function (RVAs: $(tr '\n' ' ' <<<"$addresses"))" >&2
  fail=1
fi

imports=$(awk '/DLL Name:/{print $3}' <<<"$table")
for name in $imports; do
  ok=0
  for a in "${allowed[@]}"; do
    [ "${name,,}" = "${a,,}" ] && ok=1
  done
  if [ $ok -eq 0 ]; then
    echo "$dll imports $name, which Windows does not bring" >&2
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "$dll: exports $want; imports $(tr '\n' ' ' <<<"$imports")"
exit $fail
