# Sourced by scripts/main.sh and scripts/test.sh. A stage writes everything
# it prints to build/logs/<stage>.log; the scripts print one line a stage with
# its time, and for a failed stage the log's name and what failed in it.
logs=build/logs
mkdir -p "$logs"

# Seconds as "42s" or "3m05s".
duration() {
  local s=$1
  if ((s >= 60)); then printf '%dm%02ds' $((s / 60)) $((s % 60)); else printf '%ds' "$s"; fi
}

# What failed in a log: the output of every test that did not pass and CTest's
# closing lines, else the build's first failed command onwards, else the last
# lines.
failure_excerpt() {
  local log=$1
  if grep -qE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Not Run)' "$log"; then
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { show = ($0 !~ / Passed +[0-9.]+ sec$/) }
         /^[0-9]+% tests passed/ { show = 1 }
         show' "$log"
  elif grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log" | head -n 200
  else
    tail -n 30 "$log"
  fi
}

# The line of a failed stage and its excerpt.
report_failure() {
  local name=$1 seconds=$2 log=$logs/$1.log
  echo "$name: FAILED after $(duration "$seconds"); log $log, its end:"
  failure_excerpt "$log" | sed 's/^/  | /'
}

# A one-line account of the corpus stage's log.
corpus_summary() {
  local log=$logs/$1.log packages cached
  packages=$(grep -cE '^\[ *[0-9]+/[0-9]+\] ' "$log" || true)
  cached=$(grep -cE '^\[ *[0-9]+/[0-9]+\] .*: cached, ' "$log" || true)
  if [[ $packages -gt 0 && $packages == "$cached" ]]; then
    echo "$packages Debian packages and their counts, cached in build/corpus"
  else
    echo "$packages Debian packages ($cached of them cached) fetched and counted into build/corpus"
  fi
}
