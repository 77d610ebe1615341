#!/usr/bin/env bash
# Packs the built plug-ins into the two release archives:
#   tools/release/make-archives.sh VERSION EPOCH STAGE_DIR OUT_DIR
# takes build-portable/ (Linux), build-win64/ and build-win32/ as they are
# built, lays each archive out in STAGE_DIR and writes
# OUT_DIR/gyrelle-VERSION-linux-x86_64.tar.gz and gyrelle-VERSION-windows.zip.
# The same files give the same bytes: every entry dated EPOCH, sorted by
# name, owned by root, modes 755 for folders and programs and 644 for the
# rest, no packer metadata (gzip -n, zip -X, times in UTC).
set -euo pipefail
version=$1 epoch=$2 stage=$3 out=$(mkdir -p "$4" && cd "$4" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tools/release

need() { [ -e "$1" ] || { echo "make-archives: $1 is missing (tools/release.sh builds it)" >&2; exit 1; }; }
need_one() { need "$1"; echo "$1"; }
# The licences of what the plug-ins carry inside them: the fonts, FreeType
# (its FreeType License) and FFTW (GPL 2 or later), from the sources built.
deps_src=$root/build-portable/deps/src
texts() {  # the texts every archive carries; INSTALL from its template
  cp "$root/README.md" "$root/LICENSE" "$2/"
  mkdir -p "$2/licenses"
  cp "$root"/resources/fonts/LICENSE-*.txt "$2/licenses/"
  cp "$(need_one "$deps_src"/freetype-*/docs/FTL.TXT)" "$2/licenses/LICENSE-FreeType.txt"
  cp "$(need_one "$deps_src"/fftw3-*/COPYRIGHT)" "$2/licenses/LICENSE-FFTW.txt"
  sed -e "s/@VERSION@/$version/g" -e "s/@VERSION_TEXT@/$(cut -d. -f1,2 <<<"$version")/g" "$here/$1" >"$2/$3"
}
# Lays out one platform's plug-ins from build tree $1 into folder $2.
plugins() {
  local tree=$1 dir=$2 suffix=$3
  for file in "$tree/bin/gyrelle-mono.$suffix" "$tree/bin/gyrelle-stereo.$suffix" "$tree/vst3/Gyrelle.vst3" \
              "$tree/clap/Gyrelle.clap"; do
    need "$file"
  done
  mkdir -p "$dir/vst" "$dir/vst3" "$dir/clap"
  cp "$tree/bin/gyrelle-mono.$suffix" "$tree/bin/gyrelle-stereo.$suffix" "$dir/vst/"
  cp -R "$tree/vst3/Gyrelle.vst3" "$dir/vst3/"
  cp "$tree/clap/Gyrelle.clap" "$dir/clap/"
}
# Fixed modes and dates for everything under $1.
normalise() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f -exec chmod 644 {} +
  find "$1" -type f \( -name '*.so' -o -name '*.clap' -o -name 'gyrelle-render' \) -exec chmod 755 {} +
  find "$1" -exec touch -h -d "@$epoch" {} +
}

linux=gyrelle-$version-linux-x86_64
rm -rf "${stage:?}/$linux"
mkdir -p "$stage/$linux"
plugins "$root/build-portable" "$stage/$linux" so
need "$root/build-portable/lv2/gyrelle.lv2"
need "$root/build-portable/bin/gyrelle-render"
mkdir -p "$stage/$linux/lv2"
cp -R "$root/build-portable/lv2/gyrelle.lv2" "$stage/$linux/lv2/"
cp "$root/build-portable/bin/gyrelle-render" "$stage/$linux/"
texts INSTALL-linux.txt "$stage/$linux" INSTALL
normalise "$stage/$linux"
rm -f "$out/$linux.tar.gz"
tar -C "$stage" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --format=gnu -cf - "$linux" |
  gzip -9n >"$out/$linux.tar.gz"

windows=gyrelle-$version-windows
rm -rf "${stage:?}/$windows"
mkdir -p "$stage/$windows"
plugins "$root/build-win64" "$stage/$windows/win64" dll
plugins "$root/build-win32" "$stage/$windows/win32" dll
texts INSTALL-windows.txt "$stage/$windows" INSTALL.txt
sed -i 's/$/\r/' "$stage/$windows/INSTALL.txt"  # for Notepad
normalise "$stage/$windows"
rm -f "$out/$windows.zip"
(cd "$stage" && find "$windows" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$out/$windows.zip" -@)
