#!/usr/bin/env bash
# The main job: installs the Debian packages that building the product needs
# (tools/packages.txt) when they are missing, builds the plug-ins in every
# format and the renderer (the product preset, in build/: no tests, tools or
# benchmark), renders the built-in demo through the stereo build into a WAV
# file and a spectrogram of input and output, and says where everything is.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
tools/setup.sh
cmake --preset product >/dev/null
cmake --build --preset product
mkdir -p out
# Speed 0.8 (about 1.24 Hz) lets the picture show several turns of the cycle.
build/bin/gyrelle-render --plugin build/bin/gyrelle-stereo.so --set speed=0.8 \
  --demo out/demo.wav --spectrogram out/demo-spectrogram.png
echo "plug-ins built:"
echo "  VST 2:  $root/build/bin/gyrelle-mono.so, gyrelle-stereo.so"
echo "  LV2:    $root/build/lv2/gyrelle.lv2"
echo "  VST 3:  $root/build/vst3/Gyrelle.vst3"
echo "  CLAP:   $root/build/clap/Gyrelle.clap"
echo "  (cmake --install build copies them where hosts look: ~/.vst, ~/.lv2, ~/.vst3, ~/.clap)"
echo "renderer:         $root/build/bin/gyrelle-render"
echo "demo rendered:    $root/out/demo.wav"
echo "its spectrogram:  $root/out/demo-spectrogram.png"
