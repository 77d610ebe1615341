#!/usr/bin/env bash
# Builds the libraries the plug-ins link, from Debian's own source packages,
# into a folder of the build tree:
#   tools/build-deps.sh HOST DEPS_DIR
# HOST is x86_64-linux-gnu (the portable Linux plug-ins), x86_64-w64-mingw32
# or i686-w64-mingw32 (the Windows DLLs). Both get FFTW 3 (single precision,
# static, with the SSE2 and AVX codelets and the planner lock built in) and
# FreeType (static, TrueType and the rasterizers, no compression or PNG
# libraries); Linux's are position-independent, to go inside a shared
# object. Windows also gets GoogleTest for its test programs. Each is built
# once: a stamp records the source version and the recipe's checksum, so a
# changed recipe rebuilds and an unchanged one is skipped.
set -euo pipefail
host=$1
deps=$(mkdir -p "$2" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$deps/prefix
# FFTW's configure flags as Debian's own single-precision build has them
# (SSE2 and AVX codelets, -O2), so the planner picks the same plans and the
# transforms give the same bits as Debian's libfftw3f.
cflags="-O2"
case $host in
  x86_64-linux-gnu)
    cc=gcc
    cflags="$cflags -fPIC"
    fftw_host=(--with-pic)
    cmake_host=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON)
    recipe_files=()
    libraries=(fftw freetype)
    ;;
  x86_64-w64-mingw32|i686-w64-mingw32)
    cc=$host-gcc-posix
    [ "$host" = i686-w64-mingw32 ] && cflags="$cflags -msse2 -mfpmath=sse"
    # Windows has no posix_memalign: FFTW aligns its buffers itself there.
    fftw_host=(--host="$host" --with-our-malloc)
    toolchain=$root/cmake/toolchains/mingw-w64-${host%%-*}.cmake
    cmake_host=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGYRELLE_WINDOWS_DEPS="$prefix")
    recipe_files=("$toolchain" "$root/cmake/toolchains/mingw-w64.cmake")
    libraries=(fftw freetype googletest)
    ;;
  *) echo "build-deps: unknown host '$host'" >&2; exit 1 ;;
esac
# The recipe's checksum is of the files' contents, not their paths, so a deps
# folder copied from another checkout of the same recipe is used as it is.
recipe=$(cat "$0" "${recipe_files[@]}" | sha1sum | cut -c1-12)
jobs=$(nproc)
mkdir -p "$deps/src" "$prefix"

# Unpacks Debian's source package $1 into deps/src once; prints its folder.
source_of() {
  local package=$1 dir
  dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$deps/src" && apt-get source -qq "$package" >/dev/null 2>"$deps/src/$package.log") || {
      cat "$deps/src/$package.log" >&2
      echo "build-deps: apt-get source $package failed (tools/setup.sh adds the deb-src entry)" >&2
      exit 1
    }
    dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1)
  fi
  echo "$dir"
}

# Runs "build_$name SRC" unless its stamp says this source and recipe are built.
build_once() {
  local name=$1 package=$2 src stamp
  src=$(source_of "$package")
  stamp=$prefix/.built-$name-$(basename "$src")-$recipe
  [ -f "$stamp" ] && return 0
  echo "build-deps: $name for $host from $(basename "$src")" >&2
  local start=$SECONDS
  "build_$name" "$src" >"$deps/$name.log" 2>&1 || {
    tail -40 "$deps/$name.log" >&2
    echo "build-deps: $name failed; the whole log is $deps/$name.log" >&2
    exit 1
  }
  rm -f "$prefix"/.built-"$name"-*
  touch "$stamp"
  echo "build-deps: $name built in $((SECONDS - start)) s" >&2
}

build_fftw() {
  local src=$1 dir=$deps/build-fftw
  rm -rf "$dir" && mkdir -p "$dir" && cd "$dir"
  CC=$cc CFLAGS="$cflags" "$src/configure" "${fftw_host[@]}" --prefix="$prefix" --libdir="$prefix/lib" \
    --enable-single --enable-sse --enable-avx --enable-threads --with-combined-threads \
    --enable-static --disable-shared --disable-fortran --disable-doc --disable-dependency-tracking
  make -j"$jobs"
  make install
}

build_freetype() {
  local src=$1 dir=$deps/build-freetype
  rm -rf "$dir"
  cmake -S "$src" -B "$dir" -G Ninja "${cmake_host[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$dir"
  cmake --install "$dir"
}

build_googletest() {
  local src=$1 dir=$deps/build-googletest
  rm -rf "$dir"
  cmake -S "$src" -B "$dir" -G Ninja "${cmake_host[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
  cmake --build "$dir"
  cmake --install "$dir"
}

for name in "${libraries[@]}"; do
  case $name in
    fftw) build_once fftw fftw3 ;;
    freetype) build_once freetype freetype ;;
    googletest) build_once googletest googletest ;;
  esac
done
