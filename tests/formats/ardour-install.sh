#!/usr/bin/env bash
# What a new user meets: after `cmake --install`, which formats does Debian's
# Ardour 7.3 find, and how is a VST 2 folder added? Installs into a scratch
# DESTDIR and runs Ardour's own scanner and a headless Ardour session there.
#   ardour-install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
scanner=/usr/lib/ardour7/ardour-vst-scanner
[[ -x $scanner ]] && command -v ardour7-lua >/dev/null || { echo "missing Ardour 7 (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The install rule writes to the configured folders (~/.vst, ~/.lv2 by
# default); under DESTDIR they land below $work, which becomes the home.
DESTDIR=$work "$cmake" --install "$build" --component user >/dev/null
home=$work$HOME
[[ -f $home/.vst/gyrelle-stereo.so && -f $home/.lv2/gyrelle.lv2/manifest.ttl ]] || {
  echo "cmake --install did not put the plug-ins in ~/.vst and ~/.lv2"; find "$work"; exit 1; }

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share
# Ardour lists only what its scanner has indexed, in a cache newer than the file.
sleep 1
for lib in gyrelle-mono.so gyrelle-stereo.so; do
  LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f "$home/.vst/$lib" >/dev/null 2>&1
done
# The VST 3 bundle, where the build makes one, goes to ~/.vst3, which Ardour searches.
vst3=
if [[ -d $home/.vst3/Gyrelle.vst3 ]]; then
  LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$home/.vst3/Gyrelle.vst3" \
    >/dev/null 2>&1
  vst3=$'\nVST3 Gyrelle'
fi

cat >"$work/list.lua" <<'LUA'
AudioEngine:set_backend("None (Dummy)", "", "")
create_session(os.getenv("GYRELLE_SESSION"), "s", 48000)
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if string.find(p.name, "Gyrelle") then
    -- Both VST 2 libraries carry the effect name; their files tell them apart.
    if p.type == ARDOUR.PluginType.LXVST then
      print("FOUND VST2 " .. p.path:match("[^/]+$"))
    elseif p.type == ARDOUR.PluginType.LV2 then
      print("FOUND LV2 " .. p.name)
    elseif p.type == ARDOUR.PluginType.VST3 then
      print("FOUND VST3 " .. p.name)
    else
      print("FOUND other " .. p.name)
    end
  end
end
close_session()
LUA
found() {  # what Ardour lists, one "FORMAT NAME" per line
  rm -rf "$work/session"
  GYRELLE_SESSION=$work/session timeout 120 ardour7-lua "$work/list.lua" 2>/dev/null | sed -n 's/^FOUND //p' | sort
}
expect() {  # expect DESCRIPTION EXPECTED ACTUAL
  if [[ "$2" != "$3" ]]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3"
    exit 1
  fi
  echo "$1: as documented"
}
lv2=$'LV2 Gyrelle v1.4\nLV2 Gyrelle v1.4 MONO'
both=$'LV2 Gyrelle v1.4\nLV2 Gyrelle v1.4 MONO\nVST2 gyrelle-mono.so\nVST2 gyrelle-stereo.so'$vst3
lv2=$lv2$vst3

# Ardour reads LXVST_PATH and its preferences for VST 2, not ~/.vst.
expect "nothing configured: the LV2 bundle in ~/.lv2 and the VST 3 bundle in ~/.vst3, no VST 2" "$lv2" "$(unset LXVST_PATH VST_PATH; found)"
expect "VST_PATH is not Ardour's variable" "$lv2" "$(unset LXVST_PATH; VST_PATH=$home/.vst found)"
expect "LXVST_PATH=~/.vst" "$both" "$(unset VST_PATH; LXVST_PATH=$home/.vst found)"
mkdir -p "$XDG_CONFIG_HOME/ardour7"
cat >"$XDG_CONFIG_HOME/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config><Option name="plugin-path-lxvst" value="$home/.vst"/></Config></Ardour>
XML
expect "~/.vst added in the preferences" "$both" "$(unset LXVST_PATH VST_PATH; found)"
