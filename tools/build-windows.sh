#!/usr/bin/env bash
# Cross-builds the Windows VST 2 DLLs with Debian's mingw-w64:
#   tools/build-windows.sh [win64] [win32]        (default: both)
# leaves build-win64/bin/gyrelle-mono.dll and gyrelle-stereo.dll (64-bit
# Windows) and the same pair in build-win32/bin (32-bit Windows), with the
# Windows test programs in each tree's tests/. Installs what is missing
# first, and builds FFTW, FreeType and GoogleTest from Debian's source
# packages into build-winNN/deps once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(win64 win32)
tools/setup.sh
tools/setup-windows.sh
for target in "${targets[@]}"; do
  case $target in
    win64) arch=x86_64 ;;
    win32) arch=i686 ;;
    *) echo "build-windows: unknown target '$target' (win64 or win32)" >&2; exit 1 ;;
  esac
  dir=build-$target
  tools/windows/build-deps.sh "$arch" "$dir/deps"
  tools/build.sh "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-$arch.cmake" \
    -DGYRELLE_WINDOWS_DEPS="$root/$dir/deps/prefix" -DCMAKE_BUILD_TYPE=Release
  echo "built $dir/bin/gyrelle-mono.dll and $dir/bin/gyrelle-stereo.dll, and the VST 3 bundle $dir/vst3/Gyrelle.vst3"
done
