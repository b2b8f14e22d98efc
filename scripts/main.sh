#!/usr/bin/env bash
# Installs what is missing (set-up), fetches and counts the open Chinese text of
# the Debian packages in scripts/corpus_packages.txt once (corpus: build/corpus
# caches the downloads and the counts), builds the optimised engine, its tools
# and benchmarks from a typing profile of held-out lines (build:
# scripts/release_build.sh), builds the sample data folder from open Debian
# data (data), then starts the terminal demo over it (keys from the terminal,
# or from standard input when it is not one: see java/demo/TerminalDemo.java).
# Each stage prints one line with its time; its output is kept in
# build/logs/<stage>.log, and a failed stage prints its log's name and end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

# stage <name> <what it made> <command...>: standard input stays the demo's.
stage() {
  local name=$1 what=$2 t0
  shift 2
  t0=$(date +%s)
  if ! "$@" </dev/null >"$logs/$name.log" 2>&1; then
    report_failure "$name" $(($(date +%s) - t0))
    exit 1
  fi
  case $name in
    build) (($(grep -c '^ninja: no work to do' "$logs/$name.log") == 2)) && what="$what, up to date" ;;
    corpus) what=$(corpus_summary corpus) ;;
    data) what="$what, $(grep -c '^wrote ' "$logs/$name.log" || true) files" ;;
  esac
  echo "$name: $what ($(duration $(($(date +%s) - t0))))"
}

stage set-up "the Debian packages are installed" scripts/setup.sh
stage corpus "" python3 scripts/fetch_corpus.py build/corpus
stage build "the library, tools and benchmarks in build/release" scripts/release_build.sh
stage data "the sample data folder build/data" \
  build/release/tools/make_sample_data build/data /usr/share/rime-data/pinyin_simp.dict.yaml build/corpus/counts
echo "demo: typing through the engine's natives over build/data, the user data in build/demo_user"
echo "      (the tools to try after it: build/release/tools/lookup, convert_demo and sentence_eval)"
exec java -Djava.library.path=build/release \
  -cp build/release/java/vordaime-demo.jar:build/release/java/vordaime.jar:build/release/java/android-desktop-stub.jar \
  TerminalDemo build/data build/demo_user
