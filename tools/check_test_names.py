#!/usr/bin/env python3
"""Keeps the test list readable and stable: every name ctest lists is printable ASCII, names no
parameter by its bytes, and appears once.

  tools/check_test_names.py BUILD_DIR    lists BUILD_DIR's tests (ctest -N) and checks them
  tools/check_test_names.py --self-test  checks the rules themselves on a made-up list
"""
import re
import subprocess
import sys

# What gtest prints for a parameter it cannot name: "GetParam() = 32-byte object <A0-1F ...>".
RAW_VALUE = re.compile(r"GetParam\(\)|-byte object|<[0-9A-F]{2}(-[0-9A-F]{2})+")
LINE = re.compile(r"^\s*Test\s+#\d+: (.*)$")


def problems(listing):
    found, seen = [], {}
    for line in listing.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        name = m.group(1)
        if any(not (32 <= ord(c) < 127) for c in name):
            found.append(f"not printable ASCII: {name!r}")
        if RAW_VALUE.search(name):
            found.append(f"a parameter's bytes in the name: {name}")
        seen[name] = seen.get(name, 0) + 1
    found += [f"listed {n} times: {name}" for name, n in seen.items() if n > 1]
    return found, len(seen)


def self_test():
    good = "Test project /b\n  Test  #1: A.B\n  Test  #2: Cases/C.D/OneName\n\nTotal Tests: 2\n"
    bad = ("  Test  #1: A.B\n  Test  #2: A.B\n  Test  #3: C/D.E/0  # GetParam() = 4-byte object <01-00 00-00>\n"
           "  Test  #4: F.G/caf\u00e9\n")
    ok = problems(good)[0] == [] and len(problems(bad)[0]) == 3
    if not ok:
        print("the name rules did not tell a good list from a bad one:", problems(good)[0], problems(bad)[0])
    return 0 if ok else 1


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    if len(argv) != 1:
        print(__doc__)
        return 2
    run = subprocess.run(["ctest", "--test-dir", argv[0], "-N"], capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        print(run.stdout + run.stderr)
        return 1
    found, count = problems(run.stdout)
    for p in found:
        print(p)
    if count == 0:
        print("ctest listed no tests in", argv[0])
        return 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
