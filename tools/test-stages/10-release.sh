#!/usr/bin/env bash
# The release build, every test.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset release
