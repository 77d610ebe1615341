#!/usr/bin/env bash
# Each format switch off configures and generates: the tree with one of
# GYRELLE_BUILD_VST2, VST3, CLAP or LV2 off, with the tests where the other
# formats can hold them, and with the tests off; configuring only (a few
# seconds each), in scratch folders.
#   build-switches.sh CMAKE CTEST SOURCE_DIR
set -euo pipefail
cmake=$1 ctest=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# configure NAME EXPECTED... -- OPTIONS...: configures with OPTIONS and
# checks that each expected target (test:NAME, test) is there and each
# !target (!test:NAME) is not.
configure() {
  local name=$1; shift
  local targets=()
  while [[ $1 != -- ]]; do targets+=("$1"); shift; done
  shift
  if ! "$cmake" -S "$source" -B "$work/$name" -G Ninja "$@" >"$work/$name.log" 2>&1; then
    echo "FAIL $name: configuring failed"; tail -20 "$work/$name.log"; failed=1; return
  fi
  local listed before=$failed
  listed=$("$cmake" --build "$work/$name" --target help | sed -n 's/^\([^:]*\): .*/\1/p'
           "$ctest" --test-dir "$work/$name" -N | sed -n 's/^ *Test *#[0-9]*: \(.*\)$/test:\1/p')
  for target in "${targets[@]}"; do
    if [[ $target == '!'* ]]; then
      if grep -qx "${target#!}" <<<"$listed"; then echo "FAIL $name: ${target#!} is made"; failed=1; fi
    elif ! grep -qx "$target" <<<"$listed"; then
      echo "FAIL $name: no $target"; failed=1
    fi
  done
  if [[ $failed == "$before" ]]; then echo "ok $name"; fi
}

configure vst3-off gyrelle-bench fuzz_clap_seeds '!gyrelle_vst3' '!fuzz_vst3_seeds' -- -DGYRELLE_BUILD_VST3=OFF
configure clap-off gyrelle-bench fuzz_vst3_seeds '!gyrelle_clap' '!fuzz_clap_seeds' -- -DGYRELLE_BUILD_CLAP=OFF
configure lv2-off gyrelle-bench clap_host_test '!gyrelle_lv2_dsp' '!fuzz_lv2_seeds' '!test:package_contents' \
  -- -DGYRELLE_BUILD_LV2=OFF
configure tests-off gyrelle-bench gyrelle_vst3_test_host '!gyrelle_test_main' -- -DGYRELLE_BUILD_TESTS=OFF
configure vst2-off-tests-off gyrelle_vst3 gyrelle_clap gyrelle_lv2_dsp '!gyrelle_stereo' '!gyrelle-bench' \
  -- -DGYRELLE_BUILD_VST2=OFF -DGYRELLE_BUILD_TESTS=OFF

# The tests compare every format with the VST 2 libraries: without them the
# configuration says so and stops.
if "$cmake" -S "$source" -B "$work/vst2-off" -G Ninja -DGYRELLE_BUILD_VST2=OFF >"$work/vst2-off.log" 2>&1; then
  echo "FAIL vst2-off: the tests were configured without the VST 2 libraries"; failed=1
elif ! grep -q 'GYRELLE_BUILD_TESTS needs GYRELLE_BUILD_VST2' "$work/vst2-off.log"; then
  echo "FAIL vst2-off: no message saying why"; cat "$work/vst2-off.log"; failed=1
else
  echo "ok vst2-off: refused with the tests on, as it says"
fi
exit $failed
