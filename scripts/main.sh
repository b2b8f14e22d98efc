#!/usr/bin/env bash
# Builds the optimised engine, fetches and counts the open Chinese text of the
# Debian packages in scripts/corpus_packages.txt (once: build/corpus caches the
# downloads and the counts), builds the sample data folder from open Debian
# data, converts typed lines with it, measures whole-sentence conversion on
# held-out text, and looks words up in it; then starts the terminal demo over
# the sample data (keys from the terminal, or from standard input when it is
# not one: see java/demo/TerminalDemo.java).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --workflow --preset release
python3 scripts/fetch_corpus.py build/corpus
build/release/tools/make_sample_data build/data /usr/share/rime-data/pinyin_simp.dict.yaml build/corpus/counts
echo "== typed lines and their first candidates"
printf 'nihao\nwomen\nzhongguo\nwomenyiqiqukankan\n' | build/release/tools/convert_demo build/data --count 8
echo "== whole sentences on the held-out text"
build/release/tools/sentence_eval build/data --quiet build/corpus/counts/heldout.tsv
echo "== words of a reading in the sample system dictionary"
for reading in "wo men" "shi shi" "zhong guo ren"; do
  echo "== $reading"
  # shellcheck disable=SC2086
  build/release/tools/lookup build/data $reading | head -n 5
done
echo "== syllables under zh"
build/release/tools/lookup build/data --prefix zh | head -n 12
echo "== the terminal demo: letters type, 1-9 and 0 choose, space takes the first, Backspace deletes,"
echo "== - and = turn the page, Enter commits the typed text, Ctrl-D saves and leaves"
java -Djava.library.path=build/release \
  -cp build/release/java/vordaime-demo.jar:build/release/java/vordaime.jar:build/release/java/android-desktop-stub.jar \
  TerminalDemo build/data build/demo_user
