#!/usr/bin/env bash
# Checks the layers of the includes, then builds and runs every test: the unit
# and JVM tests under ASan and UBSan, then each fuzz target for a fixed, seeded
# number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
python3 scripts/check_layers.py
cmake --workflow --preset asan
cmake --workflow --preset fuzz
