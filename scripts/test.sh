#!/usr/bin/env bash
# Checks the layers of the includes, then builds and runs every test: the unit
# and JVM tests under ASan and UBSan, the tests of the shared flags under
# ThreadSanitizer, the optimised build (library, tools and benchmarks, so that
# they keep building), each fuzz target for a fixed, seeded number of inputs,
# and the 64-bit and 32-bit ARM builds with their tests under qemu-user.
#
# The workflows do not depend on each other and run side by side, each with a
# share of the machine's cores; only their tests wait: for the corpus counts,
# and the ARM tests for the asan build, whose sample data tools they compare
# with their own. Each workflow's output goes to build/logs/<workflow>.log;
# the script prints a line per workflow with its test count and time, the
# failures in full, and a last line with the sum of every workflow's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
started=$(date +%s)

# Jobs for the whole machine. The six builds run at once, each with a fixed
# share, and a share's cores idle once its build is done: so the shares add up
# to half as many jobs again as there are cores, and no more than one job a GB
# of memory (a sanitized compile or link of a large test takes up to about 1 GB).
cores=$(nproc)
memory_gb=$(awk '/^MemTotal:/ { print int($2 / 1048576) }' /proc/meminfo)
jobs=$((cores * 3 / 2 < memory_gb ? cores * 3 / 2 : memory_gb))
((jobs >= 2)) || jobs=2
# A workflow's share of them in percent (the ARM builds compile the most).
share() {
  local n=$(((jobs * $1 + 50) / 100))
  ((n >= 1)) || n=1
  echo "$n"
}
# Test jobs: a share of the cores.
tests_share() {
  local n=$(((cores * $1 + 50) / 100))
  ((n >= 2)) || n=2
  echo "$n"
}

state=$logs/state
rm -rf "$state"
mkdir -p "$state"

# Waits for a step of another workflow; false when it failed.
await() {
  until [[ -e $state/$1.ok || -e $state/$1.failed ]]; do sleep 1; done
  [[ -e $state/$1.ok ]]
}

# workflow <preset> <build jobs> <test jobs, 0 for none> <steps its tests need...>
workflow() {
  local name=$1 build_jobs=$2 test_jobs=$3 t0
  shift 3
  t0=$(date +%s)
  if cmake --preset "$name" && cmake --build --preset "$name" -j "$build_jobs"; then
    touch "$state/$name-build.ok"
  else
    touch "$state/$name-build.failed"
    return 1
  fi
  echo $(($(date +%s) - t0)) >"$state/$name.build-seconds"
  ((test_jobs > 0)) || return 0
  local need
  for need in "$@"; do
    await "$need" || { echo "the tests need $need, which failed"; return 1; }
  done
  ctest --preset "$name" -j "$test_jobs"
}

# The release build: its instrumented session benchmark first, then, once the
# corpus is there so that its typing profile comes from held-out lines, the
# profile and the build that uses it (scripts/release_build.sh).
release_workflow() {
  scripts/release_build.sh instrument "$1" || return 1
  await corpus || echo "without the corpus counts the profile types the sample lines"
  scripts/release_build.sh finish "$1"
}

# Runs a stage in the background, its output in its log; its result and time
# go to the state folder.
declare -A stage_of
start_stage() {
  local name=$1
  shift
  (
    t0=$(date +%s)
    if "$@" </dev/null >"$logs/$name.log" 2>&1; then rc=0; else rc=$?; fi
    echo "$rc $(($(date +%s) - t0))" >"$state/$name.result"
    if ((rc == 0)); then touch "$state/$name.ok"; else touch "$state/$name.failed"; fi
    exit "$rc"
  ) &
  stage_of[$!]=$name
}

# The steps before the workflows, one after the other.
for step in set-up layers; do
  t0=$(date +%s)
  case $step in
    set-up) command=(scripts/setup.sh) what="the Debian packages are installed" ;;
    layers) command=(python3 scripts/check_layers.py) what="every include follows cmake/layers.txt" ;;
  esac
  if ! "${command[@]}" </dev/null >"$logs/$step.log" 2>&1; then
    report_failure "$step" $(($(date +%s) - t0))
    exit 1
  fi
  echo "$step: $what ($(duration $(($(date +%s) - t0))))"
done

# The open text and its counts (cached in build/corpus; about two minutes
# cold): the held-out sentence test, the word-pair test and the ARM builds'
# sample data read them.
start_stage corpus python3 scripts/fetch_corpus.py build/corpus
start_stage asan workflow asan "$(share 20)" "$(tests_share 60)" corpus
start_stage tsan workflow tsan "$(share 14)" "$(tests_share 15)" corpus
start_stage release release_workflow "$(share 14)"
start_stage fuzz workflow fuzz "$(share 14)" "$(tests_share 40)"
start_stage arm64 workflow arm64 "$(share 19)" "$(tests_share 25)" corpus asan-build
start_stage arm32 workflow arm32 "$(share 19)" "$(tests_share 25)" corpus asan-build

passed=0
failed=0
failures=0
trap 'kill "${!stage_of[@]}" 2>/dev/null' INT TERM
while ((${#stage_of[@]} > 0)); do
  wait -n -p done_pid "${!stage_of[@]}" || true
  name=${stage_of[$done_pid]}
  unset "stage_of[$done_pid]"
  read -r rc seconds <"$state/$name.result"
  log=$logs/$name.log
  # CTest's closing line, when the workflow ran tests.
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  if [[ $rc != 0 ]]; then
    failures=$((failures + 1))
    report_failure "$name" "$seconds"
    continue
  fi
  case $name in
    corpus) line=$(corpus_summary corpus) ;;
    release) line="library, tools and benchmarks built" ;;
    *) line="$summary" ;;
  esac
  build_seconds=
  [[ -e $state/$name.build-seconds ]] && read -r build_seconds <"$state/$name.build-seconds"
  if [[ -n $build_seconds && $name != release ]]; then
    echo "$name: $line ($(duration "$seconds"), the build $(duration "$build_seconds"))"
  else
    echo "$name: $line ($(duration "$seconds"))"
  fi
done

echo "tests: $passed passed, $failed failed, every workflow in $(duration $(($(date +%s) - started))) ($cores cores, $jobs build jobs)"
if ((failures > 0)); then
  echo "$failures stage(s) failed: their logs are in $logs/"
  exit 1
fi
