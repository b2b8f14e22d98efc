#!/usr/bin/env python3
"""Fetches the open Chinese text the sample word-pair table is counted from,
and counts it.

    scripts/fetch_corpus.py [cache folder] [pinyin_simp.dict.yaml]

The packages named in scripts/corpus_packages.txt are downloaded with
`apt-get download` into <cache>/debs (never read from the machine's installed
files, so every machine counts the same text) and unpacked with `dpkg-deb -x`
into a fresh folder of their own; nothing of theirs is run. From each package
it takes the msgstr texts of the .mo catalogues under zh_CN (or zh-CN), the
strings of the zh-CN language packs (.xpi: .ftl, .properties, .dtd) and the
zh_CN manual pages with their markup stripped; it keeps the lines that hold a
Han character, once each, in <cache>/text/<package>.txt.

The text is cut into runs of Han characters, each run segmented with a unigram
Viterbi over the dictionary's words and weights, and the words and adjacent
word pairs counted, the run's start and end counting as pairs with the
sentence boundaries <s> and </s>. <cache>/counts/words.tsv and pairs.tsv hold
the counts, and public_suffix_list.dat the suffixes of Debian's publicsuffix
(fetched the same way) for the address table; <cache>/packages.tsv each package's version, text checksum and
licences. Everything already in the cache is reused; one progress line a
package.

Every fourth line of one package (HELDOUT_PACKAGE) is held out: it is not
counted, and its Han runs of 4 to 20 characters become the held-out set
<cache>/counts/heldout.tsv, one "pinyin<TAB>reference" a line, the pinyin
typed without separators and spelled from each word's most weighted reading
in the dictionary (the runs segmented as above), at most 63 letters.
"""
import gzip
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGE_LIST = os.path.join(ROOT, "scripts", "corpus_packages.txt")
DEFAULT_DICT = "/usr/share/rime-data/pinyin_simp.dict.yaml"
MAX_WORD = 10  # the longest system word
# The held-out text: every HELDOUT_EVERY-th line of this package's text.
HELDOUT_PACKAGE = "libreoffice-l10n-zh-cn"
HELDOUT_EVERY = 4
HELDOUT_MIN_CHARS = 4
HELDOUT_MAX_CHARS = 20
HELDOUT_MAX_LETTERS = 63  # the engine's input limit
# Spellings of the dictionary that the engine's syllable table writes otherwise.
SPELLING = {"lue": "lve", "nue": "nve"}
HAN = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")
HAN_RUN = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]+")
ROFF_ESCAPE = re.compile(r"\\f(\[[^\]]*\]|\(..|.)|\\\((..)|\\\[[^\]]*\]|\\s[-+]?\d+|\\\*(\(..|\[[^\]]*\]|.)|\\[-&e|^ 0~c:%]")


def read_packages():
    names = []
    with open(PACKAGE_LIST, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                names.append(line)
    return names


def run(argv, cwd=None):
    """Runs a program with an argument vector (never a shell); its output."""
    done = subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        hint = " (are the package lists there? apt-get update)" if argv[0] == "apt-get" else ""
        raise SystemExit("fetch_corpus: %s failed%s:\n%s" % (" ".join(argv), hint,
                                                              done.stderr.decode("utf-8", "replace").strip()))
    return done.stdout


def find_deb(debs, name):
    for f in sorted(os.listdir(debs)):
        if f.startswith(name + "_") and f.endswith(".deb"):
            return os.path.join(debs, f)
    return None


def mo_strings(data):
    """The translations of a .mo catalogue, plural forms split."""
    if len(data) < 28:
        return []
    magic = struct.unpack_from("<I", data, 0)[0]
    order = "<" if magic == 0x950412DE else ">" if magic == 0xDE120495 else None
    if order is None:
        return []
    n, orig, trans = struct.unpack_from(order + "III", data, 8)
    charset = "utf-8"
    out = []
    for i in range(n):
        at = trans + 8 * i
        if at + 8 > len(data):
            break
        length, offset = struct.unpack_from(order + "II", data, at)
        raw = data[offset:offset + length]
        if i == 0 or not raw:
            m = re.search(rb"charset=([-\w]+)", raw)
            if m and not out:
                charset = m.group(1).decode("ascii", "replace")
        if len(raw) != length:
            continue
        # Entry 0 is the catalogue's header, not a translation.
        oat = orig + 8 * i
        if oat + 8 <= len(data) and struct.unpack_from(order + "I", data, oat)[0] == 0:
            continue
        try:
            text = raw.decode(charset)
        except (LookupError, UnicodeDecodeError):
            text = raw.decode("utf-8", "replace")
        out.extend(text.split("\0"))
    return out


def properties_unescape(line):
    return re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), line)


def xpi_strings(path):
    out = []
    with zipfile.ZipFile(path) as z:
        for name in sorted(z.namelist()):
            if not name.endswith((".ftl", ".properties", ".dtd")):
                continue
            text = z.read(name).decode("utf-8", "replace")
            if name.endswith(".properties"):
                text = properties_unescape(text)
            out.extend(text.splitlines())
    return out


def man_strings(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("gb18030", "replace")
    out = []
    for line in text.splitlines():
        if line.startswith((".\\\"", "'\\\"", ".so ")):
            continue
        if line.startswith((".", "'")):
            parts = line.split(None, 1)
            line = parts[1] if len(parts) > 1 else ""
        out.append(ROFF_ESCAPE.sub("", line))
    return out


def extract(tree):
    """The text lines of an unpacked package, in a fixed order."""
    lines = []
    for folder, dirs, files in os.walk(tree):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(folder, f)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            rel = os.path.relpath(path, tree)
            if f.endswith(".mo") and ("zh_CN" in rel or "zh-CN" in rel):
                with open(path, "rb") as h:
                    lines.extend(mo_strings(h.read()))
            elif f.startswith("langpack-zh-CN") and f.endswith(".xpi"):
                lines.extend(xpi_strings(path))
            elif rel.startswith("usr/share/man/zh_CN/") and f.endswith(".gz"):
                with gzip.open(path, "rb") as h:
                    lines.extend(man_strings(h.read()))
    kept, seen = [], set()
    for line in lines:
        for part in line.splitlines():
            part = part.strip()
            if part and HAN.search(part) and part not in seen:
                seen.add(part)
                kept.append(part)
    return kept


def licences(tree, name):
    """The licence names a package's copyright file gives."""
    doc = os.path.join(tree, "usr", "share", "doc", name)
    if os.path.islink(doc):
        # The copyright file is another package's, the one this links to.
        return "see the copyright file of " + os.path.basename(os.readlink(doc))
    path = os.path.join(doc, "copyright")
    if not os.path.isfile(path):
        for folder, _, files in os.walk(os.path.join(tree, "usr", "share", "doc")):
            if "copyright" in files:
                path = os.path.join(folder, "copyright")
                break
    if not os.path.isfile(path) or os.path.islink(path):
        return "copyright file not in the package"
    with open(path, encoding="utf-8", errors="replace") as h:
        text = h.read()
    names = []
    for m in re.finditer(r"^License:\s*(\S.*)$", text, re.M):
        v = m.group(1).strip()
        if v not in names:
            names.append(v)
    if not names:
        for key in ("GPL", "LGPL", "MPL", "GFDL", "Apache", "BSD", "MIT", "Artistic", "public domain"):
            if key.lower() in text.lower():
                names.append(key + " (named in the text)")
    return "; ".join(names) if names else "see copyright file"


def fetch(cache, names):
    debs = os.path.join(cache, "debs")
    texts = os.path.join(cache, "text")
    os.makedirs(debs, exist_ok=True)
    os.makedirs(texts, exist_ok=True)
    rows = []
    for i, name in enumerate(names, 1):
        deb = find_deb(debs, name)
        fetched = False
        if deb is None:
            run(["apt-get", "download", "--", name], cwd=debs)
            deb = find_deb(debs, name)
            fetched = True
            if deb is None:
                raise SystemExit("fetch_corpus: apt-get download left no archive for " + name)
        version = run(["dpkg-deb", "-f", "--", deb, "Version"]).decode().strip()
        text_path = os.path.join(texts, name + ".txt")
        info_path = os.path.join(texts, name + ".info")
        if not os.path.exists(text_path) or not os.path.exists(info_path) or \
                os.path.getmtime(text_path) < os.path.getmtime(deb):
            tree = os.path.join(cache, "unpack", name)
            shutil.rmtree(tree, ignore_errors=True)
            os.makedirs(tree)
            run(["dpkg-deb", "-x", "--", deb, tree])
            lines = extract(tree)
            lic = licences(tree, name)
            shutil.rmtree(tree, ignore_errors=True)
            with open(text_path + ".tmp", "w", encoding="utf-8") as h:
                h.writelines(line + "\n" for line in lines)
            os.replace(text_path + ".tmp", text_path)
            with open(info_path, "w", encoding="utf-8") as h:
                h.write(lic + "\n")
        with open(text_path, "rb") as h:
            body = h.read()
        with open(info_path, encoding="utf-8") as h:
            lic = h.read().strip()
        digest = hashlib.sha256(body).hexdigest()
        han = len(HAN.findall(body.decode("utf-8")))
        rows.append((name, version, digest, os.path.getsize(deb), body.count(b"\n"), han, lic))
        print("[%2d/%d] %s %s: %s, %d lines, %d Han characters, text sha256 %s, %s" %
              (i, len(names), name, version, "downloaded" if fetched else "cached", rows[-1][4], han, digest[:16],
               lic), flush=True)
    with open(os.path.join(cache, "packages.tsv"), "w", encoding="utf-8") as h:
        h.write("# package\tversion\ttext sha256\tarchive bytes\tlines\tHan characters\tlicences\n")
        for r in rows:
            h.write("\t".join(str(x) for x in r) + "\n")
    return rows


def load_dict(path):
    """Word -> weight summed over its readings, as the sample dictionary has them."""
    weights = {}
    body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not body:
                body = line == "..."
                continue
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 3 or not parts[2].isdigit():
                continue
            word = parts[0]
            if 1 <= len(word) <= MAX_WORD:
                weights[word] = weights.get(word, 0) + int(parts[2])
    return weights


def load_readings(path):
    """Word -> its most weighted reading (the first one on a tie), as syllables."""
    best = {}
    body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not body:
                body = line == "..."
                continue
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) < 3 or not parts[2].isdigit():
                continue
            word, weight = parts[0], int(parts[2])
            syllables = [SPELLING.get(x, x) for x in parts[1].split()]
            if len(syllables) != len(word) or not 1 <= len(word) <= MAX_WORD:
                continue
            if word not in best or weight > best[word][0]:
                best[word] = (weight, syllables)
    return {w: v[1] for w, v in best.items()}


def is_heldout(name, index):
    return name == HELDOUT_PACKAGE and index % HELDOUT_EVERY == HELDOUT_EVERY - 1


def heldout_rows(lines, cost, unknown, readings):
    """The held-out set: (pinyin, reference) of each distinct Han run that the
    dictionary can spell, in text order."""
    rows, seen = [], set()
    for line in lines:
        for run_text in HAN_RUN.findall(line):
            if not HELDOUT_MIN_CHARS <= len(run_text) <= HELDOUT_MAX_CHARS or run_text in seen:
                continue
            seen.add(run_text)
            syllables = []
            for w in segment(run_text, cost, unknown):
                r = readings.get(w)
                if r is None:
                    syllables = None
                    break
                syllables.extend(r)
            if syllables is None:
                continue
            typed = "".join(syllables)
            if len(typed) <= HELDOUT_MAX_LETTERS:
                rows.append((typed, run_text))
    return rows


def segment(run_text, cost, unknown):
    n = len(run_text)
    best = [0.0] + [math.inf] * n
    back = [0] * (n + 1)
    for i in range(n):
        base = best[i]
        for j in range(i + 1, min(n, i + MAX_WORD) + 1):
            c = cost.get(run_text[i:j])
            if c is None:
                if j != i + 1:
                    continue
                c = unknown
            if base + c < best[j]:
                best[j] = base + c
                back[j] = i
    words = []
    j = n
    while j > 0:
        words.append(run_text[back[j]:j])
        j = back[j]
    words.reverse()
    return words


def count(cache, names, dict_path, stamp):
    counts = os.path.join(cache, "counts")
    stamp_path = os.path.join(counts, "stamp")
    if os.path.exists(stamp_path):
        with open(stamp_path, encoding="utf-8") as h:
            if h.read() == stamp:
                print("counts: cached in " + counts, flush=True)
                return
    weights = load_dict(dict_path)
    total = float(sum(weights.values()))
    cost = {w: -math.log(max(v, 0.5) / total) for w, v in weights.items()}
    unknown = -math.log(0.5 / total)
    words, pairs = {}, {}
    han = 0
    heldout = []
    for name in names:
        with open(os.path.join(cache, "text", name + ".txt"), encoding="utf-8") as h:
            for index, line in enumerate(h):
                if is_heldout(name, index):
                    heldout.append(line)
                    continue
                for run_text in HAN_RUN.findall(line):
                    han += len(run_text)
                    seq = segment(run_text, cost, unknown)
                    for w in seq:
                        words[w] = words.get(w, 0) + 1
                    seq = ["<s>"] + seq + ["</s>"]
                    for a, b in zip(seq, seq[1:]):
                        pairs[(a, b)] = pairs.get((a, b), 0) + 1
    os.makedirs(counts, exist_ok=True)
    with open(os.path.join(counts, "words.tsv"), "w", encoding="utf-8") as h:
        for w in sorted(words):
            h.write("%s\t%d\n" % (w, words[w]))
    with open(os.path.join(counts, "pairs.tsv"), "w", encoding="utf-8") as h:
        for (a, b) in sorted(pairs):
            h.write("%s\t%s\t%d\n" % (a, b, pairs[(a, b)]))
    rows = heldout_rows(heldout, cost, unknown, load_readings(dict_path))
    with open(os.path.join(counts, "heldout.tsv"), "w", encoding="utf-8") as h:
        for typed, ref in rows:
            h.write("%s\t%s\n" % (typed, ref))
    with open(stamp_path, "w", encoding="utf-8") as h:
        h.write(stamp)
    print("counts: %d Han characters, %d distinct words, %d distinct pairs, in %s" %
          (han, len(words), len(pairs), counts), flush=True)
    print("held out: every %dth line of %s, %d lines, %d runs in %s" %
          (HELDOUT_EVERY, HELDOUT_PACKAGE, len(heldout), len(rows), os.path.join(counts, "heldout.tsv")), flush=True)


SUFFIX_PACKAGE = "publicsuffix"
SUFFIX_FILE = "usr/share/publicsuffix/public_suffix_list.dat"


def fetch_suffixes(cache):
    """The public suffix list of Debian's publicsuffix (MPL-2.0), downloaded
    like the text packages, copied into <cache>/counts for the address table."""
    debs = os.path.join(cache, "debs")
    deb = find_deb(debs, SUFFIX_PACKAGE)
    if deb is None:
        run(["apt-get", "download", "--", SUFFIX_PACKAGE], cwd=debs)
        deb = find_deb(debs, SUFFIX_PACKAGE)
        if deb is None:
            raise SystemExit("fetch_corpus: apt-get download left no archive for " + SUFFIX_PACKAGE)
    version = run(["dpkg-deb", "-f", "--", deb, "Version"]).decode().strip()
    tree = os.path.join(cache, "unpack", SUFFIX_PACKAGE)
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    run(["dpkg-deb", "-x", "--", deb, tree])
    with open(os.path.join(tree, SUFFIX_FILE), "rb") as h:
        body = h.read()
    shutil.rmtree(tree, ignore_errors=True)
    target = os.path.join(cache, "counts", os.path.basename(SUFFIX_FILE))
    with open(target + ".tmp", "wb") as h:
        h.write(body)
    os.replace(target + ".tmp", target)
    print("%s %s: %d bytes, sha256 %s, MPL-2.0, in %s" %
          (SUFFIX_PACKAGE, version, len(body), hashlib.sha256(body).hexdigest()[:16], target), flush=True)


def main():
    cache = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "corpus")
    dict_path = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_DICT
    if len(sys.argv) > 3 or cache.startswith("-"):
        raise SystemExit("usage: fetch_corpus.py [cache folder] [pinyin_simp.dict.yaml]")
    names = read_packages()
    rows = fetch(os.path.abspath(cache), names)
    with open(dict_path, "rb") as h:
        dict_digest = hashlib.sha256(h.read()).hexdigest()
    stamp = "dict %s\nheld out %s %d\n" % (dict_digest, HELDOUT_PACKAGE, HELDOUT_EVERY) + "".join("%s %s\n" % (r[0], r[2]) for r in rows)
    count(os.path.abspath(cache), names, dict_path, stamp)
    fetch_suffixes(os.path.abspath(cache))


if __name__ == "__main__":
    main()
