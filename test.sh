#!/usr/bin/env bash
# The whole test suite, as CI runs it: installs what is missing (the
# product's packages and the tests'), then runs every stage of
# tools/test-stages in order (the "test" workflow preset: release,
# sanitizers, fuzzing, Windows, the release archives), stopping at the first
# that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
tools/setup.sh packages.txt packages-test.txt
cmake --workflow --preset test
echo "== all tests passed"
