#!/usr/bin/env bash
# libFuzzer build (clang): each fuzz target runs for its share of a bounded
# time (GYRELLE_FUZZ_SECONDS, 100 by default) from its committed seeds; any
# crash, leak, sanitizer report, broken oracle or timeout fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset fuzz
