#!/usr/bin/env bash
# ThreadSanitizer build: the tests labelled tsan.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset tsan
