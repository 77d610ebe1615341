#!/usr/bin/env bash
# What the Windows build needs beyond tools/setup.sh: the i386 architecture
# (for Wine's 32-bit half), Debian's source packages (its libraries are
# built from them) and the packages in tools/packages-windows.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "setup-windows: need root (or sudo)" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
exec "$here/setup.sh" --sources packages-windows.txt
