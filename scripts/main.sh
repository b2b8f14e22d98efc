#!/usr/bin/env bash
# Builds the optimised engine and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset release
echo "Conversion is not built yet: this runs the benchmarks of the layers that exist."
scripts/bench.sh
