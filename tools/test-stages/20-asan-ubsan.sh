#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer build, every test that can run under them.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset asan-ubsan
