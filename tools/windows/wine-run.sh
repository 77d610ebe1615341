#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: the test runner's
# emulator for the Windows build trees.
#   tools/windows/wine-run.sh PROGRAM.exe [ARGS...]
# The Wine prefix lives in the build tree beside the program's bin/ or
# tests/ folder (WINEPREFIX overrides it) and is made once, under a lock, so
# tests that start at the same time share it. Wine's own messages are off.
# Without a DISPLAY (the Windows test presets clear it) the program gets a
# private Xvfb of its own, for the windows it opens. GYRELLE_WINE_DPI (e.g.
# 192) runs it in a prefix of its own whose display is set to that many dots
# per inch (LogPixels), as a Windows user's scaling of 200 % does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../with-xvfb.sh" "$here/wine-run.sh" "$@"
fi
program=$1
if [ -z "${WINEPREFIX:-}" ]; then
  tree=$(cd "$(dirname "$program")/.." && pwd)
  export WINEPREFIX=$tree/wine-prefix${GYRELLE_WINE_DPI:+-dpi$GYRELLE_WINE_DPI}
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.made" ]; then
      wineboot -i >/dev/null 2>&1 || true
      if [ -n "${GYRELLE_WINE_DPI:-}" ]; then
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$GYRELLE_WINE_DPI" /f >/dev/null 2>&1
      fi
      wineserver -w
      touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
