#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own.

The layers come from cmake/layers.txt: a row names a folder and the folders
its sources may include besides their own. Beyond the rows:
  - testsupport/ writes the images of every layer: a writer may include any
    folder, and its layer is the lowest row that admits everything it reaches
    (its own includes and those of the testsupport headers it includes);
  - tests/<folder>/ has the layer of <folder>: it may include that folder's
    admitted folders, their tests' headers and the testsupport files of those
    layers; tests/fuzz/, tests/tools/, tools/ and bench/ reach everything.

  check_layers.py                    checks the tree, prints each upward include
  check_layers.py --testsupport-layers
                                     prints "<file> <layer>" for every
                                     testsupport source (the build reads it)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "cmake", "layers.txt")
SOURCE_EXT = (".h", ".cpp", ".cc", ".inc", ".def")
TOP_FOLDERS = ("tools", "bench")
TOP_TEST_FOLDERS = ("fuzz", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table():
    order, admits = [], {}
    with open(TABLE, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            folder, below = words[0], words[1:]
            for b in below:
                if b not in admits:
                    sys.exit(f"{TABLE}:{n}: {folder} admits {b}, which is not a row above it")
            order.append(folder)
            admits[folder] = set(below) | {folder}
    return order, admits


def includes(path):
    out = []
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                out.append((n, m.group(1)))
    return out


def sources(folder):
    top = os.path.join(ROOT, folder)
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXT):
                yield os.path.relpath(os.path.join(dirpath, name), ROOT)


def testsupport_reach(order):
    """Layer folders each testsupport file reaches, through testsupport headers too."""
    direct, uses = {}, {}
    for path in sources("testsupport"):
        direct[path], uses[path] = set(), set()
        for _, inc in includes(path):
            head = inc.split("/", 1)[0]
            if head in order:
                direct[path].add(head)
            elif head == "testsupport":
                uses[path].add(inc)
    # A header brings the file that implements it into the link.
    linked = {}
    for path in direct:
        linked[path] = set(u for u in uses[path] if u in direct)
        if path.endswith(".h") and path[:-2] + ".cpp" in direct:
            linked[path].add(path[:-2] + ".cpp")
    reach = {path: set(r) for path, r in direct.items()}
    changed = True
    while changed:  # to a fixed point: headers and their files include each other
        changed = False
        for path in reach:
            for u in linked[path]:
                if not reach[u] <= reach[path]:
                    reach[path] |= reach[u]
                    changed = True
    return reach


def layer_of(reached, order, admits):
    for folder in order:
        if reached <= admits[folder]:
            return folder
    return None


def main():
    order, admits = read_table()
    reach = testsupport_reach(order)

    if sys.argv[1:] == ["--testsupport-layers"]:
        for path, r in sorted(reach.items()):
            if path.endswith(".cpp"):
                print(os.path.basename(path), layer_of(r, order, admits) or "top")
        return 0

    faults = []

    def check(path, allowed, tests_of):
        for n, inc in includes(path):
            if "/" not in inc:
                continue  # a header of the file's own folder, or a generated one
            head = inc.split("/", 1)[0]
            if head in order:
                if head not in allowed:
                    faults.append(f"{path}:{n}: includes {inc}: {head} is above the layer of this file")
            elif head == "testsupport" and tests_of is not None:
                r = reach.get(inc, set())
                if not r <= allowed:
                    above = ", ".join(sorted(r - allowed))
                    faults.append(f"{path}:{n}: includes {inc}, which reaches {above}, above the layer of this file")
            elif head == "tests" and tests_of is not None:
                parts = inc.split("/")
                if len(parts) > 2 and parts[1] in order and parts[1] not in allowed:
                    faults.append(f"{path}:{n}: includes {inc}: the tests of {parts[1]} are above this file's")

    for folder in order:
        if os.path.isdir(os.path.join(ROOT, folder)):
            for path in sources(folder):
                check(path, admits[folder], None)
        test_dir = os.path.join("tests", folder)
        if os.path.isdir(os.path.join(ROOT, test_dir)):
            for path in sources(test_dir):
                check(path, admits[folder], folder)

    known = set(order) | set(TOP_TEST_FOLDERS)
    if os.path.isdir(os.path.join(ROOT, "tests")):
        for name in sorted(os.listdir(os.path.join(ROOT, "tests"))):
            if os.path.isdir(os.path.join(ROOT, "tests", name)) and name not in known:
                faults.append(f"tests/{name}/: no row of {os.path.relpath(TABLE, ROOT)} names this folder")
    for folder in sorted(os.listdir(ROOT)):
        if folder.startswith(".") or folder in ("build",) or folder in known or folder in TOP_FOLDERS:
            continue
        if folder in ("tests", "testsupport", "cmake", "scripts", "docs", "java"):
            continue
        if os.path.isfile(os.path.join(ROOT, folder, "CMakeLists.txt")):
            faults.append(f"{folder}/: no row of {os.path.relpath(TABLE, ROOT)} names this folder")

    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layers of cmake/layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
