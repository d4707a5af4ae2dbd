#!/usr/bin/env python3
"""Times two builds side by side, in one run on one machine, for the figures of the speed table.

    bench/compare-speed.py OLD_BIN NEW_BIN [--rounds N]

OLD_BIN and NEW_BIN are bin folders of two builds (each holding corvane-cli and FlowBench;
a corvane-cli that hands its reports over finds its other build as it does when installed).
The two builds take turns in every round, so that whatever else the machine does weighs on
both alike. Prints one table of medians: FlowBench's direct calculation (the engine's and the
whole flow's), its two 10000-trial series, corvane-cli calc as a whole process and corvane-cli
batch over 20000 box documents from a file to a file, with processor time beside wall time.
"""

import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

FLOW = [("DirectCalculation", "FlowBench direct calculation (engine), µs", 1e-3),
        ("DirectCalculationFlow", "FlowBench direct calculation (flow), µs", 1e-3),
        ("SeriesLoadMode", "FlowBench series, load mode, 10000 trials, ms", 1e-6),
        ("SeriesCompositionMode", "FlowBench series, composition mode (5 papers), 10000 trials, ms", 1e-6)]


def flow_bench(bin_dir):
    """Median real and CPU time of each FlowBench figure (ns)."""
    out = subprocess.run([os.path.join(bin_dir, "FlowBench"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            figures[b["run_name"]] = (b["real_time"] * scale, b["cpu_time"] * scale)
    return figures


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(args, stdin=None, stdout=subprocess.DEVNULL):
    """Wall and processor seconds of one run."""
    cpu = child_cpu()
    start = time.perf_counter()
    subprocess.run(args, stdin=stdin, stdout=stdout, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start, child_cpu() - cpu


def box_request(i):
    return ('{"dimensionsMm": {"length": %d, "width": 300, "height": 200}, "profile": "C", '
            '"description": "box %d", "corvane": {"netMassKg": 4.5}}' % (300 + i % 200, i))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    builds = {"old": os.path.abspath(args.old), "new": os.path.abspath(args.new)}
    calc = {k: [] for k in builds}
    batch = {k: [] for k in builds}
    flow = {k: [] for k in builds}
    with tempfile.TemporaryDirectory() as tmp:
        requests = os.path.join(tmp, "requests.jsonl")
        with open(requests, "w") as f:
            f.write("".join(box_request(i) + "\n" for i in range(20000)))
        user = ["--userdata", os.path.join(tmp, "none")]
        for r in range(args.rounds):
            for name, bin_dir in builds.items():
                cli = os.path.join(bin_dir, "corvane-cli")
                for _ in range(20):
                    calc[name].append(timed([cli, "calc"] + user))
                with open(requests) as stdin, open(os.path.join(tmp, "answers.jsonl"), "w") as stdout:
                    batch[name].append(timed([cli, "batch"] + user, stdin=stdin, stdout=stdout))
                flow[name].append(flow_bench(bin_dir))
            print(f"round {r + 1}/{args.rounds}", file=sys.stderr)

    def median(values, i):
        return statistics.median(v[i] for v in values)

    print("| Figure | before (wall / CPU) | after (wall / CPU) |")
    print("|---|---|---|")
    for key, title, scale in FLOW:
        cells = []
        for name in builds:
            runs = [f[key] for f in flow[name] if key in f]
            cells.append(f"{median(runs, 0) * scale:.2f} / {median(runs, 1) * scale:.2f}" if runs else "-")
        print(f"| {title} | {cells[0]} | {cells[1]} |")
    cells = [f"{median(calc[n], 0) * 1e3:.2f} / {median(calc[n], 1) * 1e3:.2f}" for n in builds]
    print(f"| corvane-cli calc, whole process, ms | {cells[0]} | {cells[1]} |")
    cells = [f"{20000 / median(batch[n], 0):,.0f} / {20000 / median(batch[n], 1):,.0f}" for n in builds]
    print(f"| corvane-cli batch, 20000 documents file to file, per s | {cells[0]} | {cells[1]} |")


if __name__ == "__main__":
    main()
