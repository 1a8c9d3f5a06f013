#!/usr/bin/env python3
"""Prints the table of an applet_bench run: one column per applet, the median of every benchmark,
the applet/runtime ratios, the targets and whether each applet meets them (--markdown: as a
Markdown table). The applets and their heavy setters come from the run's context, so that an
applet joins the table with its row in applet_bench.cpp alone.

    report.py [--markdown] results.json
"""
import json
import sys

TIME_TARGETS = {  # benchmark -> (limit in ns, as written)
    "create_free/flags:0": (1e6, "< 1 ms"),
    "Fg_getParameterInfoXML": (0.5e6, "< 0.5 ms"),
}
SAVE_LOAD_TARGET = (1.5e6, "< 1.5 ms")  # the sum of the two medians
RATIO_LIMIT = 1.5
# Loading a file saved with the defaults against applying the defaults at creation (at most this
# many times), and a file padded with lines before its port section (sizes in MB, the largest
# within the time limit).
LOAD_DEFAULTS_LIMIT = 1.5
PADDED_MB = [10, 100]
PADDED_TARGET = (2e9, "< 2 s")
# The applet's call against the runtime's own, timed in alternating batches by one benchmark:
# (benchmark, short name, applet label, runtime label)
PAIRED = [
    ("set_one_write", "set", "set `FG_USEDVAL` (one design write)",
     "runtime `Fg_setParameterWithType`, same design parameter"),
    ("get_one_read", "get", "get `FG_CAMERA_LINK_PIXEL_CLOCK` (one design read)",
     "runtime `Fg_getParameterWithType`, same design parameter"),
]
MEMORY = [1, 16]

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def human(ns):
    if ns >= 1e9:
        return f"{ns / 1e9:.2f} s"
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} us"
    return f"{ns:.1f} ns"


def load(data):
    """The medians (ns), the median entries (counters) and the errors of a run, by benchmark."""
    medians, entries, errors = {}, {}, {}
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
        entries[name] = b
    return medians, entries, errors


class Table:
    """Rows of (label, target, one cell per applet); the missed targets and the failures."""

    def __init__(self, data):
        context = data.get("context", {})
        self.applets = [a for a in context.get("applets", "").split(",") if a]
        # applet -> [(parameter, what it computes and its two values)], in the applet's order
        self.heavy = {}
        for applet in self.applets:
            legend = context.get(f"heavy:{applet}", "")
            self.heavy[applet] = [tuple(item.split(": ", 1)) for item in legend.split("; ") if item]
        self.medians, self.entries, self.errors = load(data)
        self.rows = []
        self.missed = []
        self.failures = []

    def ran(self, applet, bench):
        name = f"{applet}/{bench}"
        return name in self.errors or name in self.medians

    def failed(self, applet, bench):
        name = f"{applet}/{bench}"
        if name in self.errors:
            if (name, self.errors[name]) not in self.failures:
                self.failures.append((name, self.errors[name]))
            return True
        return False

    def row(self, label, target, cell):
        """cell(applet) -> text, or None where the applet has no such benchmark ("-"); a row that no
        applet has drops."""
        cells = [cell(applet) for applet in self.applets]
        if any(c is not None for c in cells):
            self.rows.append((label, target, ["-" if c is None else c for c in cells]))

    def judged(self, applet, what, figure, ok):
        if not ok:
            self.missed.append(f"{applet} {what}")
        return f"{figure} ({'yes' if ok else 'NO'})"

    def timed(self, bench, label, target=None):
        def cell(applet):
            if self.failed(applet, bench):
                if target is not None:
                    self.missed.append(f"{applet} {bench} FAILED")
                return "FAILED"
            ns = self.medians.get(f"{applet}/{bench}")
            if ns is None:
                return None
            if target is None:
                return human(ns)
            return self.judged(applet, bench, human(ns), ns < target[0])

        self.row(label, target[1] if target else "", cell)

    def paired(self, bench, short, label, runtime_label):
        def part(key, judge):
            def cell(applet):
                if self.failed(applet, bench):
                    if judge:
                        self.missed.append(f"{applet} {bench} FAILED")
                    return "FAILED"
                b = self.entries.get(f"{applet}/{bench}")
                if b is None:
                    return None
                if not judge:
                    return human(b[key])
                return self.judged(applet, f"{short} ratio", f"{b['ratio']:.2f}x", b["ratio"] <= RATIO_LIMIT)

            return cell

        self.row(label, "", part("applet_ns", False))
        self.row(runtime_label, "", part("runtime_ns", False))
        self.row(f"ratio applet / runtime, {short}", f"<= {RATIO_LIMIT:g}x", part("ratio", True))

    def save_and_load(self):
        def cell(applet):
            save, load_ = "Fg_saveConfig", "Fg_loadConfig"
            if not (self.ran(applet, save) or self.ran(applet, load_)):
                return None
            if self.failed(applet, save) or self.failed(applet, load_):
                self.missed.append(f"{applet} save + load FAILED")
                return "FAILED"
            total = self.medians[f"{applet}/{save}"] + self.medians[f"{applet}/{load_}"]
            return self.judged(applet, "save + load", human(total), total < SAVE_LOAD_TARGET[0])

        self.row("`Fg_saveConfig` + `Fg_loadConfig`", SAVE_LOAD_TARGET[1], cell)

    def load_against_defaults(self):
        bench = "Fg_loadConfig_vs_defaults"

        def counter(key, judge=False):
            def cell(applet):
                if self.failed(applet, bench):
                    if judge:
                        self.missed.append(f"{applet} load / defaults FAILED")
                    return "FAILED"
                b = self.entries.get(f"{applet}/{bench}")
                if b is None:
                    return None
                if not judge:
                    return human(b[key] * 1e3)
                return self.judged(applet, "load / defaults", f"{b['ratio']:.2f}x",
                                   0 < b["ratio"] <= LOAD_DEFAULTS_LIMIT)

            return cell

        self.row("`Fg_loadConfig` of a file saved with the defaults", "", counter("load_us"))
        self.row("applying the defaults at creation (flags 0 less flags 1)", "", counter("defaults_us"))
        self.row("ratio load / defaults", f"<= {LOAD_DEFAULTS_LIMIT:g}x", counter("ratio", True))

    def padded_loads(self):
        def bench(mb):
            return f"Fg_loadConfig_padded_MB/{mb}"

        for mb in PADDED_MB:
            target = PADDED_TARGET if mb == max(PADDED_MB) else None
            self.timed(bench(mb), f"`Fg_loadConfig`, {mb} MB of lines before the port section", target)

        def per_mb(applet):
            figures = []
            for mb in PADDED_MB:
                if self.failed(applet, bench(mb)):
                    return "FAILED"
                ns = self.medians.get(f"{applet}/{bench(mb)}")
                if ns is None:
                    return None
                figures.append(ns / mb)
            return " / ".join(human(f) for f in figures)

        self.row("  per MB, " + " / ".join(f"{mb} MB" for mb in PADDED_MB), "", per_mb)

    def build(self):
        self.timed("create_free/flags:0", "`Std_entry` + `Fg_FreeGrabber`, flags 0 (defaults applied)",
                   TIME_TARGETS["create_free/flags:0"])
        self.timed("create_free/flags:1", "`Std_entry` + `Fg_FreeGrabber`, flags 1")
        for paired in PAIRED:
            self.paired(*paired)
        # One row per heavy setter, in the order the applets list them; empty where an applet
        # has no such setter.
        setters = []
        for applet in self.applets:
            for parameter, _ in self.heavy[applet]:
                if parameter not in setters:
                    setters.append(parameter)
        for parameter in setters:
            self.timed(f"set_heavy/{parameter}", f"set `{parameter}` (heavy, see below)")
        self.timed("Fg_getParameterIdByName", "`Fg_getParameterIdByName`")
        self.timed("Fg_getParameterInfoXML", "`Fg_getParameterInfoXML`, whole document",
                   TIME_TARGETS["Fg_getParameterInfoXML"])

        def document(applet):
            b = self.entries.get(f"{applet}/Fg_getParameterInfoXML")
            return None if b is None else f"{b['document_bytes'] / 1000:.0f} KB"

        self.row("  document size", "", document)
        self.timed("Fg_saveConfig", "`Fg_saveConfig`")
        self.timed("Fg_loadConfig", "`Fg_loadConfig`")
        self.save_and_load()
        self.load_against_defaults()
        self.padded_loads()
        for count in MEMORY:
            bench = f"peak_memory/instances/{count}/iterations:1"

            def memory(applet, bench=bench):
                if self.failed(applet, bench):
                    return "FAILED"
                b = self.entries.get(f"{applet}/{bench}")
                if b is None:
                    return None
                return f"{b['heap_KiB'] / 1024:.2f} / {b['peak_rss_KiB'] / 1024:.2f} MiB"

            self.row(f"memory, {count} instance(s): heap in use / peak RSS", "", memory)
        return self


def main():
    markdown = "--markdown" in sys.argv[1:]
    files = [a for a in sys.argv[1:] if a != "--markdown"]
    with open(files[0]) as f:
        table = Table(json.load(f)).build()
    applets = table.applets
    if markdown:
        print("| benchmark | target | " + " | ".join(applets) + " |")
        print("|---|---|" + "---|" * len(applets))
        for label, target, cells in table.rows:
            print(f"| {label.strip()} | {target} | " + " | ".join(cells) + " |")
    else:
        width = 22
        print(f"{'benchmark':<62} {'target':<9}" + "".join(f" {a:>{width}}" for a in applets))
        print("-" * (72 + (width + 1) * len(applets)))
        for label, target, cells in table.rows:
            print(f"{label.replace('`', ''):<62} {target:<9}" + "".join(f" {c:>{width}}" for c in cells))
    bullet = "- " if markdown else "  "
    legend = [f"{bullet}{applet} {parameter}: {what}" for applet in applets
              for parameter, what in table.heavy[applet] if table.ran(applet, f"set_heavy/{parameter}")]
    if legend:
        print()
        print("Heavy setters, alternating between two values:")
        print("\n".join(legend))
    if table.failures:
        print()
        print("Failed:")
        for name, message in table.failures:
            print(f"{bullet}{name}: {message}")
    print()
    print("targets missed: " + (", ".join(dict.fromkeys(table.missed)) if table.missed else "none"))


if __name__ == "__main__":
    main()
