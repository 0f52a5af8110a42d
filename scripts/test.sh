#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
# Usage: scripts/test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build"
cd "$here/build"
ctest --output-on-failure -j "$(nproc)"
"$here/scripts/test-i386.sh"
"$here/scripts/test-sanitizers.sh"
