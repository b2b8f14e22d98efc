#!/usr/bin/env bash
# Runs every benchmark program of the release build (build it first with
# scripts/release_build.sh). Extra arguments go to each program.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for b in build/release/bench/*_bench; do
  echo "== ${b##*/}"
  "$b" "$@"
done
