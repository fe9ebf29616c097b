"""Fails unless README.md quotes each host snippet of examples/ exactly, as
the whole body of one fenced code block: the snippets the package test
compiles and runs are the ones a reader copies."""

import argparse
import pathlib
import re
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--readme", required=True)
    parser.add_argument("snippets", nargs="+")
    arguments = parser.parse_args()
    blocks = re.findall(r"^```[a-z]*\n(.*?)^```$", pathlib.Path(arguments.readme).read_text(), re.S | re.M)
    missing = [name for name in arguments.snippets if pathlib.Path(name).read_text() not in blocks]
    for name in missing:
        print(f"{arguments.readme} does not quote {name} as one code block")
    if not missing:
        print(f"{len(arguments.snippets)} snippets quoted exactly")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
