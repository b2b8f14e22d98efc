#!/usr/bin/env bash
# Builds the release library, tools and benchmarks (build/release) from a
# typing profile:
#   instrument  builds the session benchmark instrumented (preset
#               release-profile, build/release-profile);
#   finish      has it type the held-out lines after those the release figures
#               time (or the sample lines without the corpus counts), which
#               records the profile in build/profile, then builds the preset
#               release from it, with the library and the session benchmark
#               optimised across translation units.
# Without a step it runs both. The profile is made again only when the
# instrumented build changed since it was made, and then the release build is
# compiled again from the start. scripts/release_build.sh [step] [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."

step=${1:-all}
jobs=${2:-$(nproc)}
profile=build/profile
trainer=build/release-profile/bench/conversion_bench
made=$profile/made

instrument() {
  cmake --preset release-profile
  cmake --build --preset release-profile -j "$jobs"
}

finish() {
  local fresh=()
  if [[ ! -e $made || $trainer -nt $made ]]; then
    rm -rf "$profile"
    mkdir -p "$profile"
    # The benchmark reads the corpus counts and the sample folder relative to
    # the source folder; its figures from an instrumented build mean nothing.
    VD_CONVERSION_BENCH_TRAINING=1 "$trainer" --benchmark_filter=BM_TypeLettersOnePagePerKey >/dev/null
    VD_CONVERSION_BENCH_TRAINING=1 "$trainer" --benchmark_filter=BM_OpenSession >/dev/null
    touch "$made"
    fresh=(--clean-first)
  fi
  cmake --preset release
  cmake --build --preset release -j "$jobs" "${fresh[@]}"
}

case $step in
  instrument) instrument ;;
  finish) finish ;;
  all) instrument && finish ;;
  *) echo "usage: $0 [instrument|finish] [jobs]" >&2; exit 2 ;;
esac
