#!/usr/bin/env bash
# The Linux release archive as a user gets it, unpacked into a fresh folder:
#   archive-linux.sh DIST VERSION HOSTS_PROGRAM REFERENCE_BIN
# - every plug-in links nothing beyond the C library, libm and X's libxcb, carries no search path of its own, exports its format's
#   entry points alone and needs no glibc symbol newer than 2.35 (the
#   versions it needs are printed); the renderer, a program, may add
#   libgcc_s, libsndfile, libpng and the loader it starts with;
# - each resolves in a process with an empty environment (ldd);
# - each loads and processes from there: our hosts of each format over the
#   recorded cases (HOSTS_PROGRAM), Debian's lv2apply over the demo, and the
#   archive's own renderer, whose demo is the reference renderer's
#   (REFERENCE_BIN, a build linking Debian's FFTW) bit for bit.
# Exit 77 (skipped) when DIST holds no archive of VERSION: tools/release.sh makes it.
set -euo pipefail
dist=$1 version=$2 hosts=$3 reference=$4
archive=$dist/gyrelle-$version-linux-x86_64.tar.gz
[ -f "$archive" ] || { echo "no $archive: tools/release.sh makes it"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -C "$work" -xzf "$archive"
top=$work/gyrelle-$version-linux-x86_64
fail=0
expect() { echo "FAIL: $*"; fail=1; }

for file in INSTALL README.md LICENSE gyrelle-render licenses/LICENSE-FreeType.txt licenses/LICENSE-FFTW.txt \
            licenses/LICENSE-LiberationSans.txt licenses/LICENSE-DejaVuSans.txt; do
  [ -f "$top/$file" ] || expect "the archive has no $file"
done
# file, then its exported entry points
plugins=(
  "vst/gyrelle-mono.so" "VSTPluginMain main"
  "vst/gyrelle-stereo.so" "VSTPluginMain main"
  "lv2/gyrelle.lv2/gyrelle-dsp.so" "lv2_descriptor"
  "lv2/gyrelle.lv2/gyrelle-ui.so" "lv2ui_descriptor"
  "vst3/Gyrelle.vst3/Contents/x86_64-linux/Gyrelle.so" "GetPluginFactory ModuleEntry ModuleExit"
  "clap/Gyrelle.clap" "clap_entry"
)
allowed="libc.so.6 libm.so.6 libxcb.so.1"
versions=""
check_elf() {  # FILE ALLOWED_NEEDED...
  local file=$1 name
  shift
  [ -f "$top/$file" ] || { expect "the archive has no $file"; return; }
  for name in $(readelf -d "$top/$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [[ " $* " == *" $name "* ]] || expect "$file needs $name"
  done
  # (grep reads everything: with pipefail, an early exit would fail the pipe.)
  readelf -d "$top/$file" | grep 'RPATH\|RUNPATH' >/dev/null && expect "$file has a library search path of its own"
  objdump -T "$top/$file" | grep 'GLIBCXX\|CXXABI' >/dev/null && expect "$file needs the C++ runtime's symbols"
  versions+=" $(objdump -T "$top/$file" | grep -o 'GLIBC_[0-9.]*' | sort -u | tr '\n' ' ')"
  env -i ldd "$top/$file" | grep 'not found' && expect "$file does not resolve in an empty environment"
  return 0
}
for ((i = 0; i < ${#plugins[@]}; i += 2)); do
  file=${plugins[i]} entries=${plugins[i + 1]}
  check_elf "$file" $allowed
  exported=$(nm -D --defined-only "$top/$file" 2>/dev/null | awk '{print $NF}' | sort | tr '\n' ' ')
  want=$(tr ' ' '\n' <<<"$entries" | sort | tr '\n' ' ')
  [ "$exported" = "$want" ] || expect "$file exports $exported(want $want)"
done
check_elf gyrelle-render $allowed libgcc_s.so.1 libsndfile.so.1 libpng16.so.16 ld-linux-x86-64.so.2
newest=$(tr ' ' '\n' <<<"$versions" | grep . | sort -uV | tail -1)
echo "glibc symbol versions needed: $(tr ' ' '\n' <<<"$versions" | grep . | sort -uV | tr '\n' ' ')"
[ "$(printf '%s\n' "$newest" GLIBC_2.35 | sort -V | tail -1)" = GLIBC_2.35 ] || expect "$newest is newer than GLIBC_2.35"

# Loading and processing from the unpacked copy.
env -i GYRELLE_ARCHIVE_ROOT="$top" "$hosts" --gtest_brief=1 || expect "our hosts could not run the archive's plug-ins"
(cd "$work" && env -i "$top/gyrelle-render" --quiet --set speed=0.8 --demo "$work/demo.wav") ||
  expect "the archive's renderer could not render through vst/gyrelle-stereo.so"
(cd "$work" && env -i "$top/gyrelle-render" --quiet --downmix --plugin "$top/vst/gyrelle-mono.so" --demo "$work/mono.wav") ||
  expect "the archive's renderer could not render through vst/gyrelle-mono.so"
"$reference/gyrelle-render" --quiet --plugin "$reference/gyrelle-stereo.so" --set speed=0.8 --demo "$work/reference.wav"
cmp -s "$work/demo.wav" "$work/reference.wav" ||
  expect "the archive's demo differs from the one rendered with Debian's FFTW"
env -i LV2_PATH="$top/lv2" lv2apply -i "$work/reference.wav" -o "$work/lv2.wav" urn:quillfen:gyrelle:stereo ||
  expect "lv2apply could not run the stereo plug-in from the archive"
[ "$(stat -c %s "$work/lv2.wav" 2>/dev/null || echo 0)" -gt 100000 ] || expect "lv2apply wrote no sound"
[ $fail -eq 0 ] && echo "the Linux archive's plug-ins need only the C library and libxcb, and load and play from the unpacked copy"
exit $fail
