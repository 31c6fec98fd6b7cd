#!/usr/bin/env python3
"""Keeps steady frames off the heap: runs a full-shop benchmark of toyshop_bench and fails when a
steady frame (one that makes no object) allocated, printing where each allocation came from.

  tools/check_steady_allocations.py BENCH_BINARY [BENCHMARK_REGEX]

BENCHMARK_REGEX defaults to the full default shop with all staff (BM_FullShopFrameWithStaff/).
The call stacks come from the benchmark's own notes (TOYSHOP_ALLOC_SITES); each frame is named
with addr2line when it is installed (a build with -g adds file and line).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

DEFAULT_BENCHMARK = "^BM_FullShopFrameWithStaff/"
COUNTER = "allocs_in_steady_frames"


def symbolise(sites_text):
    """The sites file names each frame as "<module> 0x<offset>"; turn those into function names."""
    if not shutil.which("addr2line"):
        return sites_text
    out = []
    for line in sites_text.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[1].startswith("0x") and os.path.exists(parts[0]):
            result = subprocess.run(["addr2line", "-f", "-C", "-i", "-e", parts[0], parts[1]],
                                    capture_output=True, text=True)
            names = result.stdout.splitlines()
            for i in range(0, len(names) - 1, 2):
                out.append(f"    {names[i]}  {names[i + 1]}")
            if not names:
                out.append(line)
        else:
            out.append(line)
    return "\n".join(out)


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__)
        return 2
    binary = argv[1]
    pattern = argv[2] if len(argv) > 2 else DEFAULT_BENCHMARK
    with tempfile.TemporaryDirectory() as tmp:
        sites = os.path.join(tmp, "sites.txt")
        env = dict(os.environ, TOYSHOP_ALLOC_SITES=sites)
        run = subprocess.run([binary, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                             capture_output=True, text=True, env=env)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print(f"check_steady_allocations: {binary} failed with exit code {run.returncode}")
            return 1
        try:
            benchmarks = json.loads(run.stdout)["benchmarks"]
        except (ValueError, KeyError) as e:
            print(run.stdout + run.stderr)
            print(f"check_steady_allocations: no benchmark results to read ({e})")
            return 1
        if not benchmarks:
            print(f"check_steady_allocations: no benchmark matches {pattern}")
            return 1
        failed = False
        for b in benchmarks:
            if COUNTER not in b:
                print(f"{b['name']}: reports no {COUNTER}")
                failed = True
                continue
            allocations = int(b[COUNTER])
            frames = b.get("iterations", 0)
            print(f"{b['name']}: {allocations} allocations in the steady frames of {frames} frames "
                  f"({b.get('steady_frames_pct', 0):.1f}% steady)")
            failed = failed or allocations != 0
        if failed:
            if os.path.exists(sites):
                print("Where they came from (most frequent first):")
                with open(sites) as f:
                    print(symbolise(f.read()))
            print("check_steady_allocations: a steady frame allocated")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
