#!/usr/bin/env bash
# Cross-builds the Windows VST 2, VST 3 and CLAP plug-ins with Debian's
# mingw-w64 (the win64 and win32 presets):
#   tools/build-windows.sh [win64] [win32]        (default: both)
# leaves build-win64/bin/gyrelle-mono.dll and gyrelle-stereo.dll,
# build-win64/vst3/Gyrelle.vst3 and build-win64/clap/Gyrelle.clap (64-bit
# Windows) and the same in build-win32 (32-bit Windows), with the Windows
# test programs in each tree's tests/. Installs what is missing
# first; configuring builds FFTW, FreeType and GoogleTest from Debian's
# source packages into build-winNN/deps once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(win64 win32)
for target in "${targets[@]}"; do
  case $target in
    win64|win32) ;;
    *) echo "build-windows: unknown target '$target' (win64 or win32)" >&2; exit 1 ;;
  esac
done
tools/setup.sh
tools/setup-windows.sh
for target in "${targets[@]}"; do
  cmake --preset "$target" >/dev/null
  cmake --build --preset "$target"
  echo "built build-$target/bin/gyrelle-mono.dll and build-$target/bin/gyrelle-stereo.dll, build-$target/vst3/Gyrelle.vst3, build-$target/clap/Gyrelle.clap"
done
