#!/usr/bin/env python3
"""Prints the table of a kestrel_bench run: the median of every benchmark, the applet/runtime
ratios, the targets and whether they hold (--markdown: as a Markdown table).

    report.py [--markdown] results.json
"""
import json
import sys

# (benchmark, what it measures)
ROWS = [
    ("create_free/flags:0", "Std_entry + Fg_FreeGrabber, flags 0 (defaults applied)"),
    ("create_free/flags:1", "Std_entry + Fg_FreeGrabber, flags 1"),
    ("set_one_write", None),  # the pairs of RATIO_TARGETS stand here
    ("get_one_read", None),
    ("set_heavy/FG_TAPGEOMETRY", "set FG_TAPGEOMETRY (sorter)"),
    ("set_heavy/FG_PROCESSING_GAMMA", "set FG_PROCESSING_GAMMA (three lookup tables)"),
    ("set_heavy/FG_TRIGGERSTATE", "set FG_TRIGGERSTATE (active <-> sync stop)"),
    ("Fg_getParameterIdByName", "Fg_getParameterIdByName"),
    ("Fg_getParameterInfoXML", "Fg_getParameterInfoXML, whole document"),
    ("Fg_saveConfig", "Fg_saveConfig"),
    ("Fg_loadConfig", "Fg_loadConfig"),
]

# Time limits in nanoseconds: benchmark -> (limit, as written)
TIME_TARGETS = {
    "create_free/flags:0": (1e6, "< 1 ms"),
    "Fg_getParameterInfoXML": (0.5e6, "< 0.5 ms"),
}
# The applet's call against the runtime's own, timed in alternating batches by one benchmark:
# (benchmark, applet label, runtime label, limit of the ratio)
RATIO_TARGETS = [
    ("set_one_write", "set FG_USEDVAL (one design write)", "runtime Fg_setParameterWithType, same design parameter", 2.0),
    ("get_one_read", "get FG_CAMERA_LINK_PIXEL_CLOCK (one design read)", "runtime Fg_getParameterWithType, same design parameter", 2.0),
]
MEMORY = [("peak_memory/instances/1/iterations:1", 1), ("peak_memory/instances/16/iterations:1", 16)]

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def human(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} us"
    return f"{ns:.1f} ns"


def table(data):
    """The rows (label, figure, target, holds) of a run and the labels of missed targets."""
    medians = {}
    counters = {}
    errors = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "failed")
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") == "iteration" and name in medians:
            continue  # a single run without aggregates: keep the first
        medians[name] = b["real_time"] * UNIT_NS[b["time_unit"]]
        counters[name] = b

    rows = []
    missed = []
    ratios = {row[0]: row[1:] for row in RATIO_TARGETS}
    for name, label in ROWS:
        if name in ratios:
            applet, runtime, limit = ratios[name]
            if name in errors:
                rows.append((applet, "FAILED", errors[name], ""))
                missed.append(applet)
                continue
            b = counters.get(name)
            if b is None:
                continue
            ok = b["ratio"] <= limit
            if not ok:
                missed.append(f"{name} ratio")
            rows.append((applet, human(b["applet_ns"]), "", ""))
            rows.append((runtime, human(b["runtime_ns"]), "", ""))
            rows.append(("  ratio applet / runtime", f"{b['ratio']:.2f}x", f"<= {limit:g}x", "yes" if ok else "NO"))
            continue
        if name in errors:
            rows.append((label, "FAILED", errors[name], ""))
            missed.append(label)
            continue
        if name not in medians:
            continue
        target, holds = "", ""
        if name in TIME_TARGETS:
            limit, target = TIME_TARGETS[name]
            ok = medians[name] < limit
            holds = "yes" if ok else "NO"
            if not ok:
                missed.append(label)
        rows.append((label, human(medians[name]), target, holds))
    for name, count in MEMORY:
        b = counters.get(name)
        if b is not None:
            rows.append((f"memory, {count} instance(s): heap in use / peak RSS",
                         f"{b['heap_KiB'] / 1024:.2f} MiB / {b['peak_rss_KiB'] / 1024:.2f} MiB", "", ""))
    return rows, missed


def main():
    markdown = "--markdown" in sys.argv[1:]
    files = [a for a in sys.argv[1:] if a != "--markdown"]
    with open(files[0]) as f:
        rows, missed = table(json.load(f))
    if markdown:
        print("| benchmark | median | target | holds |")
        print("|---|---|---|---|")
        for label, figure, target, holds in rows:
            print(f"| {label.strip()} | {figure} | {target} | {holds} |")
    else:
        print(f"{'benchmark':<58} {'median':>20}  {'target':<9} holds")
        print("-" * 95)
        for label, figure, target, holds in rows:
            print(f"{label:<58} {figure:>20}  {target:<9} {holds}".rstrip())
    print()
    print("targets missed: " + (", ".join(missed) if missed else "none"))


if __name__ == "__main__":
    main()
