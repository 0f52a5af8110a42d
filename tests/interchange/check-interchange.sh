#!/usr/bin/env bash
# Checks that the 64-bit and the 32-bit x86 builds are interchangeable: each saves the same settings as a chunk,
# each loads both builds' chunks into the same parameter values, and the audio rendered from them agrees.
# Usage: check-interchange.sh <64-bit vantrel_interchange> <i386 vantrel_interchange> <emulator or ""> <work dir>
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 <tool-64> <tool-i386> <emulator> <work-dir>" >&2; exit 2; }
tool64=$1
tool32=$2
emulator=$3
work=$4
run64() { "$tool64" "$@"; }
run32() { if [ -n "$emulator" ]; then "$emulator" "$tool32" "$@"; else "$tool32" "$@"; fi; }

rm -rf "$work"
mkdir -p "$work"
run64 save "$work/saved-by-64"
run32 save "$work/saved-by-32"
run64 compare-chunks "$work/saved-by-64" "$work/saved-by-32"

for saver in 64 32; do
    run64 load "$work/saved-by-$saver" "$work/$saver-loaded-by-64"
    run32 load "$work/saved-by-$saver" "$work/$saver-loaded-by-32"
done

status=0
for saver in 64 32; do
    echo "chunk saved by the $saver-bit build, loaded and rendered by each build:"
    run64 compare "$work/$saver-loaded-by-64" "$work/$saver-loaded-by-32" || status=1
done
echo "chunks of the two builds, loaded and rendered by the 64-bit build:"
run64 compare "$work/64-loaded-by-64" "$work/32-loaded-by-64" || status=1
exit $status
