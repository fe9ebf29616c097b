#!/usr/bin/env python3
"""Checks that every include of the tree follows the allowed arrows.

Reads ARROWS (tests/layering/allowed_arrows.txt) and scans the C and C++
sources of every folder it names. An include "a/b.h" is resolved the way the
build resolves it: against the folder of the including file first, then
against the tree's src/, tools/, tests/ and include/. An include that
resolves to a file in a folder that the including folder may not reach is an
arrow against the layers: each is printed as "FILE:LINE: FROM -> TO
(include)", and the exit status is 1. Includes that resolve to no file of the
tree (system and library headers) are not arrows.
"""
import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp"}
SEARCH_ROOTS = ("src", "tools", "tests", "include")


def read_arrows(path):
    """{from folder: [allowed targets]} in file order."""
    arrows = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        origin, sep, targets = line.partition(":")
        if not sep:
            sys.exit(f"{path}:{number}: expected 'FROM: TO ...'")
        arrows[origin.strip().rstrip("/")] = [t.rstrip("/") for t in targets.split()]
    return arrows


def owner(relative, folders):
    """The most specific folder of folders that holds relative, or None."""
    best = None
    for folder in folders:
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, source, written):
    for base in [source.parent] + [root / r for r in SEARCH_ROOTS]:
        candidate = (base / written).resolve()
        if candidate.is_file() and root in candidate.parents:
            return candidate.relative_to(root).as_posix()
    return None


def allowed(origin, target, arrows):
    """Whether a file of folder origin may include the file target."""
    if target == origin or target.startswith(origin + "/"):
        return True
    return any(target == t or target.startswith(t + "/") for t in arrows[origin])


def check(root, arrows):
    faults = []
    for origin in arrows:
        folder = root / origin
        if not folder.is_dir():
            faults.append(f"{origin}: named in the arrows but not a folder")
            continue
        for source in sorted(folder.rglob("*")):
            if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            scope = owner(relative, arrows)  # a subfolder may have a line of its own
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = resolve(root, source, match.group(1))
                if target is None or allowed(scope, target, arrows):
                    continue
                line = text.count("\n", 0, match.start()) + 1
                to = owner(target, set(arrows) | {t for ts in arrows.values() for t in ts}) or target
                faults.append(f"{relative}:{line}: {scope} -> {to} ({match.group(1)})")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, required=True, help="top of the tree")
    parser.add_argument("--arrows", type=pathlib.Path, required=True, help="the allowed arrows")
    args = parser.parse_args()
    root = args.root.resolve()
    faults = check(root, read_arrows(args.arrows))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    print("every include follows the allowed arrows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
