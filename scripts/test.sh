#!/usr/bin/env bash
# Checks the layers of the includes, then builds and runs every test: the unit
# and JVM tests under ASan and UBSan, the tests of the shared flags under
# ThreadSanitizer, the optimised build (library, tools and benchmarks, so that
# they keep building), then each fuzz target for a fixed, seeded
# number of inputs, then the 64-bit and 32-bit ARM builds with their tests
# under qemu-user (after the host build, whose sample data they compare with
# their own).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
python3 scripts/check_layers.py
# The open text and its counts (cached in build/corpus; about two minutes
# cold): the held-out sentence test and the word-pair test read them.
python3 scripts/fetch_corpus.py build/corpus
cmake --workflow --preset asan
cmake --workflow --preset tsan
cmake --workflow --preset release
cmake --workflow --preset fuzz
cmake --workflow --preset arm64
cmake --workflow --preset arm32
