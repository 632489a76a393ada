#!/usr/bin/python3
"""Keeps docs/architecture.md true: each numbered step of its walks, "N. path: function", names a
file of the repository that holds that function's name, and each walk is numbered 1, 2, 3 ...

    architecture_walks.py REPOSITORY
"""
import os
import re
import sys

STEP = re.compile(r"^(\d+)\. ([\w./-]+): (\w+)\s*$")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as document:
        lines = document.read().splitlines()
    failures = []
    walks = 0
    expected = 1
    for number, line in enumerate(lines, 1):
        match = STEP.match(line)
        if not match:
            if line.strip():
                expected = 1  # a walk ends where its list does
            continue
        step, path, function = int(match.group(1)), match.group(2), match.group(3)
        if step == 1:
            walks += 1
        if step != expected:
            failures.append(f"line {number}: step {step} where {expected} was due")
        expected = step + 1
        file = os.path.join(root, path)
        if not os.path.isfile(file):
            failures.append(f"line {number}: {path} does not exist")
            continue
        with open(file, encoding="utf-8", errors="replace") as source:
            if not re.search(r"\b" + re.escape(function) + r"\b", source.read()):
                failures.append(f"line {number}: {function} is not in {path}")
    if walks < 2:
        failures.append(f"{walks} walks found, two expected")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
