#!/usr/bin/env bash
# Makes the release files in dist/ and prints their SHA-256 checksums:
#   tools/release.sh
#   dist/gyrelle-VERSION-linux-x86_64.tar.gz   the portable Linux plug-ins (vst/,
#                                              lv2/, vst3/, clap/), the renderer,
#                                              README.md, LICENSE and INSTALL
#   dist/gyrelle-VERSION-windows.zip           win64/ and win32/, each with vst/,
#                                              vst3/ and clap/, and the same texts
#   dist/gyrelle_VERSION_amd64.deb             the Debian package
#   dist/SHA256SUMS
# It installs what is missing, then builds what it needs: the portable Linux
# plug-ins in build-portable/ (the portable preset; its first configuration
# builds FFTW and FreeType from Debian's source packages, a few minutes), the
# Windows plug-ins in build-win64/ and build-win32/ (the same for their
# libraries) and the Debian package from build/ (the product preset, unless
# build/ is configured already, e.g. by the release preset). The archives,
# and the package too, hold the same bytes every time for the same commit:
# their files are dated by the commit (SOURCE_DATE_EPOCH overrides), sorted,
# owned by root, without the packer's own metadata.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/setup.sh --sources
tools/setup-windows.sh

version=$(sed -n 's/^project(Gyrelle VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || { echo "release: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
# CPack and help2man date what they write by it too.
export SOURCE_DATE_EPOCH=$epoch

# The portable Linux plug-ins and the renderer.
cmake --preset portable >/dev/null
cmake --build --preset portable
# The Windows plug-ins, without their tests.
for target in win64 win32; do
  cmake --preset "$target" >/dev/null
  cmake --build --preset "$target" --target gyrelle_mono gyrelle_stereo gyrelle_vst3 gyrelle_clap
done
# The Debian package, linking Debian's libraries.
[ -f build/CMakeCache.txt ] || cmake --preset product >/dev/null
cmake --build build
cpack --preset release >/dev/null

mkdir -p dist
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tools/release/make-archives.sh "$version" "$epoch" "$stage" dist
cp build/package/gyrelle_"$version"_amd64.deb dist/
(cd dist && sha256sum gyrelle-"$version"-linux-x86_64.tar.gz gyrelle-"$version"-windows.zip \
  gyrelle_"$version"_amd64.deb >SHA256SUMS && cat SHA256SUMS)
