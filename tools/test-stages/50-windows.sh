#!/usr/bin/env bash
# The Windows DLLs, 64- and 32-bit: cross-built, then their test programs run
# under Wine (the panel's under Xvfb), and their export and import tables read.
# The panel tests' driver and the headless renderer they compare with are
# Linux programs of the build/ tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/build.sh build
tools/build-windows.sh win64 win32
for target in win64 win32; do
  echo "-- $target"
  if [ "$target" = win32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    # Wine's 32-bit half is a 32-bit x86 program, which a kernel built
    # without IA-32 emulation refuses to run: the tables can still be read.
    echo "this kernel does not run 32-bit x86 programs: only the win32 DLL table checks run" >&2
    ctest --test-dir "build-$target" --output-on-failure -R windows_dll_tables
    continue
  fi
  tools/with-xvfb.sh ctest --test-dir "build-$target" --output-on-failure -j"$(nproc)"
done
