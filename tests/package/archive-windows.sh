#!/usr/bin/env bash
# The Windows release archive as a user gets it, unpacked into a fresh folder:
#   archive-windows.sh DIST VERSION SOURCE_DIR
# - each DLL exports its format's entry points alone and imports only DLLs
#   that every Windows has (tools/windows/check-dll.sh);
# - our hosts of each format, Windows programs of build-win64/ and
#   build-win32/ run under Wine, load every plug-in from the unpacked folder,
#   with no other DLL beside it, and reproduce the recorded cases.
# Exit 77 (skipped) when DIST holds no archive of VERSION: tools/release.sh makes it.
set -euo pipefail
dist=$1 version=$2 source=$3
archive=$dist/gyrelle-$version-windows.zip
[ -f "$archive" ] || { echo "no $archive: tools/release.sh makes it"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && unzip -q "$archive")
top=$work/gyrelle-$version-windows
fail=0
expect() { echo "FAIL: $*"; fail=1; }
system_dlls=(KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll)
for half in win64 win32; do
  objdump=x86_64-w64-mingw32-objdump
  [ $half = win32 ] && objdump=i686-w64-mingw32-objdump
  dir=$top/$half
  for dll in vst/gyrelle-mono.dll vst/gyrelle-stereo.dll; do
    "$source/tools/windows/check-dll.sh" "$objdump" "$dir/$dll" "${system_dlls[@]}" || expect "$half/$dll"
  done
  vst3=$dir/vst3/Gyrelle.vst3/Contents/x86_64-win/Gyrelle.vst3
  [ $half = win32 ] && vst3=$dir/vst3/Gyrelle.vst3/Contents/x86-win/Gyrelle.vst3
  "$source/tools/windows/check-dll.sh" --exports GetPluginFactory "$objdump" "$vst3" "${system_dlls[@]}" ||
    expect "$half's VST 3 module"
  "$source/tools/windows/check-dll.sh" --exports clap_entry "$objdump" "$dir/clap/Gyrelle.clap" "${system_dlls[@]}" ||
    expect "$half/clap/Gyrelle.clap"
  # Nothing but the plug-ins beside them.
  others=$(find "$dir" -type f ! -name 'gyrelle-*.dll' ! -name Gyrelle.clap ! -path '*/Gyrelle.vst3/*')
  [ -z "$others" ] || expect "other files beside the plug-ins: $others"
  hosts=$source/build-$half/tests/package_archive_hosts.exe
  if [ $half = win32 ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "this kernel does not run 32-bit x86 programs: the win32 plug-ins' tables only"
    continue
  fi
  [ -f "$hosts" ] || { expect "no $hosts (cmake --build --preset $half builds it)"; continue; }
  GYRELLE_ARCHIVE_ROOT="Z:$dir" "$source/tools/windows/wine-run.sh" "$hosts" --gtest_brief=1 ||
    expect "our Windows hosts could not run the $half plug-ins from the archive"
done
[ $fail -eq 0 ] && echo "the Windows archive's plug-ins import only system DLLs and load and play from the unpacked copy"
exit $fail
