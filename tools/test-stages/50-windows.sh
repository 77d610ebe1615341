#!/usr/bin/env bash
# The Windows DLLs, 64- and 32-bit: cross-built (configuring builds their
# libraries from Debian's source packages once), then their test programs
# run under Wine, each with a private Xvfb, and their export and import
# tables read. The panel tests' driver and the headless renderer they compare
# with are Linux programs of the release tree, build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
tools/setup-windows.sh
cmake --preset release >/dev/null
cmake --build --preset release
for target in win64 win32; do
  echo "-- $target"
  if [ "$target" = win32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    # Wine's 32-bit half is a 32-bit x86 program, which a kernel built
    # without IA-32 emulation refuses to run: the tables can still be read.
    echo "this kernel does not run 32-bit x86 programs: only the win32 DLL table checks run" >&2
    cmake --preset win32
    cmake --build --preset win32
    ctest --preset win32 -R windows_dll_tables
    continue
  fi
  cmake --workflow --preset "$target"
done
