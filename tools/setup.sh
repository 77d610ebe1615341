#!/usr/bin/env bash
# Installs the Debian packages of the named lists in tools/ that are not
# installed yet; with --sources it also makes Debian's source packages
# reachable (a deb-src entry), from which the portable and the Windows
# builds make their FFTW and FreeType:
#   tools/setup.sh [--sources] [LIST...]   (default: packages.txt, what the product needs)
# ./run.sh installs packages.txt; ./test.sh packages.txt and packages-test.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
want_sources=0
if [ "${1:-}" = --sources ]; then
  want_sources=1
  shift
fi
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=(packages.txt)
missing=()
for list in "${lists[@]}"; do
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
  done < "$here/$list"
done
has_sources=1
if ((want_sources)) && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  has_sources=0
fi
if ((${#missing[@]} == 0 && has_sources)); then
  exit 0
fi
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install ${missing[*]:-a deb-src entry}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if ((!has_sources)); then
  # Debian's own sources, for apt-get source.
  echo "setup: adding /etc/apt/sources.list.d/gyrelle-deb-src.sources" >&2
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/gyrelle-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
"${sudo_cmd[@]}" apt-get update -qq
if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
