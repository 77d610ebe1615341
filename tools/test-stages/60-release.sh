#!/usr/bin/env bash
# The release files: tools/release.sh makes them in dist/ (the portable Linux
# tree, the Windows plug-ins, the Debian package); then the checks of the
# archives as a user gets them run from the release tree (label
# release-archive): they load every plug-in from the unpacked copies, on
# Linux and under Wine, and pack them again to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/release.sh
ctest --test-dir build -L release-archive --output-on-failure
