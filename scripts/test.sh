#!/usr/bin/env bash
# Builds and runs every test: the unit and JVM tests under ASan and UBSan,
# then each fuzz target for a fixed, seeded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset asan
cmake --workflow --preset fuzz
