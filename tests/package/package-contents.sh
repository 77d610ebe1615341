#!/usr/bin/env bash
# Builds the Debian package of a build tree with CPack, into a folder of its
# own, and checks what it holds:
#   package-contents.sh BUILD_DIR VERSION
# - the VST 2 libraries in /usr/lib/vst, the whole LV2 bundle in
#   /usr/lib/lv2/gyrelle.lv2, the VST 3 bundle and the CLAP file, the
#   renderer in /usr/bin with its manual page, and a changelog;
# - /usr/share/doc/gyrelle/copyright in Debian's machine-readable format:
#   the product under GPL-3.0-or-later (the licence Debian keeps in
#   /usr/share/common-licenses), and each embedded font's paragraph with the
#   licence text that the font's own Debian package states;
# - lintian, Debian's own checker, finds nothing to say (but for its note
#   that it runs as root).
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the package configuration, so the package goes here, not into the build tree.
cp "$build/CPackConfig.cmake" "$work/"
echo "set(CPACK_OUTPUT_FILE_PREFIX \"$work/out\")" >>"$work/CPackConfig.cmake"
cpack --config "$work/CPackConfig.cmake" -B "$work/staging" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$work"/out/*.deb)
echo "built $(basename "$deb")"
fail=0
expect() { echo "FAIL: $*"; fail=1; }

[ "$(dpkg-deb -f "$deb" Package)" = gyrelle ] || expect "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || expect "version $(dpkg-deb -f "$deb" Version), want $version"
dpkg-deb -x "$deb" "$work/root"
root=$work/root
for file in usr/lib/vst/gyrelle-mono.so usr/lib/vst/gyrelle-stereo.so \
            usr/lib/lv2/gyrelle.lv2/manifest.ttl usr/lib/lv2/gyrelle.lv2/gyrelle.ttl \
            usr/lib/lv2/gyrelle.lv2/gyrelle-dsp.so usr/lib/lv2/gyrelle.lv2/gyrelle-ui.so \
            usr/lib/lv2/gyrelle.lv2/gyrelle-ui.ttl usr/lib/vst3/Gyrelle.vst3/Contents/x86_64-linux/Gyrelle.so \
            usr/lib/clap/Gyrelle.clap usr/bin/gyrelle-render usr/share/man/man1/gyrelle-render.1.gz \
            usr/share/doc/gyrelle/changelog.gz \
            usr/share/doc/gyrelle/copyright usr/share/doc/gyrelle/LICENSE-LiberationSans.txt \
            usr/share/doc/gyrelle/LICENSE-DejaVuSans.txt; do
  [ -f "$root/$file" ] || expect "/$file is not in the package"
done
# The bundle is the build's bundle, file for file.
bundle=$build/lv2/gyrelle.lv2
diff <(cd "$bundle" && find . -type f | sort) <(cd "$root/usr/lib/lv2/gyrelle.lv2" && find . -type f | sort) ||
  expect "the packaged bundle's files differ from $bundle's"

copyright=$root/usr/share/doc/gyrelle/copyright
[ -f "$copyright" ] || { echo "FAIL: no copyright file"; exit 1; }
# Paragraphs are separated by blank lines; a field's continuation lines start with a space.
paragraph() {  # the paragraph whose first line is $2, from file $1
  awk -v first="$2" 'BEGIN { RS = ""; FS = "\n" } $1 == first { print; exit }' "$1"
}
field() {  # the first line of field $2 in paragraph text $1
  sed -n "s/^$2: *//p" <<<"$1" | head -1
}
header=$(awk 'BEGIN { RS = "" } NR == 1 { print; exit }' "$copyright")
[ "$(field "$header" Format)" = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  expect "the copyright file's first paragraph does not name the machine-readable format"
[ "$(field "$header" Upstream-Name)" = gyrelle ] || expect "Upstream-Name is not gyrelle"
product=$(paragraph "$copyright" "Files: *")
[ -n "$(field "$product" Copyright)" ] || expect "'Files: *' has no Copyright"
[ "$(field "$product" License)" = GPL-3.0-or-later ] || expect "'Files: *' is not under GPL-3.0-or-later"
grep -q '/usr/share/common-licenses/GPL-3' <<<"$(paragraph "$copyright" "License: GPL-3.0-or-later")" ||
  expect "no stand-alone GPL-3.0-or-later paragraph that points to /usr/share/common-licenses/GPL-3"

# Each font's paragraph: its licence as its Debian package states it.
font() {  # FILES-LINE PACKAGE
  local ours theirs
  ours=$(paragraph "$copyright" "Files: $1")
  [ -n "$ours" ] || { expect "no 'Files: $1' paragraph"; return; }
  theirs=$(paragraph "/usr/share/doc/$2/copyright" "Files: *")
  grep -q '^Copyright:' <<<"$ours" || expect "'Files: $1' has no Copyright"
  [ "$(sed -n '/^License:/,$p' <<<"$ours")" = "$(sed -n '/^License:/,$p' <<<"$theirs")" ] ||
    expect "the licence of $1 differs from /usr/share/doc/$2/copyright's"
}
font "LiberationSans-Regular.ttf LiberationSans-Bold.ttf" fonts-liberation2
font "DejaVuSans.ttf" fonts-dejavu-core
# The manual page is the renderer's --help, made at build time.
zcat "$root/usr/share/man/man1/gyrelle-render.1.gz" | grep -F 'keep\-latency' >/dev/null ||
  expect "the manual page does not describe the renderer's options"
[ -z "$(dpkg-deb -I "$deb" | grep -E '^ *(postinst|postrm|preinst|prerm) ')" ] ||
  expect "the package has maintainer scripts: $(dpkg-deb -I "$deb" | grep -E 'inst|rm ')"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  said=$(grep -v -e '^running with root privileges is not recommended!$' -e '^N: Running as root' "$work/lintian.log" || true)
  [ -z "$said" ] || expect "lintian: $said"
else
  expect "lintian is not installed (tools/packages-test.txt)"
fi
[ $fail -eq 0 ] && echo "the package holds every format, the renderer and a machine-readable copyright file; lintian is content"
exit $fail
