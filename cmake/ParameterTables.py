#!/usr/bin/env python3
"""Expands an applet's parameter list into the tables its library is compiled from.

Each capability owns a table (Parameters.toml beside its code) that declares each SDK parameter it
serves once: handlers, description, tree node and configuration row. An applet's own
Parameters.toml is the ordered list of the capability tables it is made of, its category tree and
the rows where it differs from a capability (overrides). From these this script writes, into the
output folder:

  SdkParameters.def   KALT_SDK_PARAMETER rows in registry order (the n-th is parameter index n)
  ParameterTree.def   KALT_TREE_* rows in creation order
  ConfigRows.def      KALT_CONFIG_ROW rows, comma-separated, in table order
  StoredValues.inc    the members of the applet's stored values, each with its start value
  HxParameters.def    KALT_HX rows of the design parameters, in the applet's resolution order

and the applet's four sources that every applet makes alike from these (cmake/applet/*.cpp.in):
<Name>Applet.cpp, Info.cpp, ParameterTree.cpp and ConfigMapping.cpp.

Every order follows from the one list of tables: the registry takes the tables' rows as listed;
the configuration table takes the rows that have a configuration column in the same order; the
tree is built depth first, each category holding first its subcategories (in the order the applet
lists them) and then its parameters in registry order. The SDK ids come from the one id table.
"""

import argparse
import os
import re
import string
import sys
import tomllib

NODE_COLUMNS = {
    "integer": ["min", "max", "inc", "unit", "access", "variability"],
    "signed_integer": ["min", "max", "inc", "unit", "access", "variability"],
    "integer64": ["min", "max", "inc", "unit", "access", "variability"],
    "signed_integer64": ["min", "max", "inc", "unit", "access", "variability"],
    "double": ["min", "max", "inc", "unit", "access", "variability"],
    "enumeration": ["entries", "access", "variability"],
    "string": ["text", "access", "variability"],
    "integer_array": ["count", "min", "max", "access", "variability"],
}
PARAMETER_KEYS = {"name", "set", "get", "description", "unlisted", "node", "config", "stored"}
CONFIG_COLUMNS = ["kind", "saved", "loaded", "default"]


class TableError(Exception):
    pass


def read_ids(path):
    ids = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*KALT_SDK_ID\((\w+),\s*(-?\w+)\)", line)
            if m:
                ids[m.group(1)] = m.group(2)
    return ids


def table_id(path):
    # applets/common/roi/Parameters.toml is "roi"; framework/wrapper/DebugParameters.toml "debug".
    base = os.path.basename(path)
    if base == "Parameters.toml":
        return os.path.basename(os.path.dirname(os.path.abspath(path)))
    return base[: -len("Parameters.toml")].lower()


def load(path):
    with open(path, "rb") as f:
        try:
            return tomllib.load(f)
        except tomllib.TOMLDecodeError as e:
            raise TableError(f"{path}: {e}")


def read_tables(paths):
    groups = {}
    design = {}
    for path in paths:
        tid = table_id(path)
        for group, rows in load(path).items():
            if group == "design":
                for name, entries in rows.items():
                    for entry in entries:
                        if set(entry) != {"name", "access"} or entry["access"] not in ("GET", "SET", "GETSET"):
                            raise TableError(f"{path}: design group {name}: a row is name and access (GET, SET, GETSET)")
                    design[f"{tid}.{name}"] = (path, entries)
                continue
            if not isinstance(rows, list):
                raise TableError(f"{path}: '{group}' is not a list of parameters")
            for row in rows:
                unknown = set(row) - PARAMETER_KEYS
                if unknown:
                    raise TableError(f"{path}: {row.get('name')}: unknown keys {sorted(unknown)}")
            groups[f"{tid}.{group}"] = (path, rows)
    return groups, design


def merged(base, override):
    """A column after the applet's override: false drops it, a node naming its kind or a stored
    value naming its type replaces it, anything else changes the fields it names."""
    if override is None:
        return base
    if override is False:
        return None
    if base is None or "kind" in override or "type" in override:
        return dict(override)
    result = dict(base)
    result.update(override)
    return result


def c_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    return value


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def expand(applet_path, table_paths, ids):
    applet = load(applet_path)
    unknown = set(applet) - {"tables", "design", "categories", "override", "saves_from_getters", "tree_no_unit"}
    if unknown:
        raise TableError(f"{applet_path}: unknown keys {sorted(unknown)}")
    groups, design_groups = read_tables(table_paths)
    overrides = applet.get("override", {})
    saves_from_getters = applet.get("saves_from_getters", False)

    params = []
    seen = set()
    for name in applet["tables"]:
        if name not in groups:
            raise TableError(f"{applet_path}: no table '{name}'")
        path, rows = groups[name]
        for row in rows:
            pname = row["name"]
            if pname in seen:
                raise TableError(f"{applet_path}: {pname} is listed twice")
            if pname not in ids:
                raise TableError(f"{path}: {pname} has no id in the id table")
            seen.add(pname)
            ov = overrides.get(pname, {})
            p = dict(row)
            for key in ("description", "set", "get"):
                if key in ov:
                    p[key] = ov[key]
            p["node"] = merged(row.get("node"), ov.get("node"))
            p["config"] = merged(row.get("config"), ov.get("config"))
            p["stored"] = merged(row.get("stored"), ov.get("stored"))
            params.append(p)
    unused = set(overrides) - seen
    if unused:
        raise TableError(f"{applet_path}: overrides of parameters it does not list: {sorted(unused)}")

    registry = []
    for p in params:
        n = p["name"]
        if p.get("unlisted"):
            registry.append(f"KALT_SDK_UNLISTED_PARAMETER({n}, {ids[n]}, {p['set']}, {p['get']})")
        else:
            registry.append(
                f"KALT_SDK_PARAMETER({n}, {ids[n]}, {p['set']}, {p['get']}, {c_string(p['description'])})")

    categories = applet["categories"]
    keys = [c[0] for c in categories]
    if len(set(keys)) != len(keys):
        raise TableError(f"{applet_path}: a category is listed twice")
    for key, parent, _ in categories:
        if parent != "ROOT" and parent not in keys[: keys.index(key)]:
            raise TableError(f"{applet_path}: category {key} comes before its parent {parent}")
    nodes_of = {k: [] for k in keys}
    for p in params:
        node = p["node"]
        if node is None:
            continue
        if node["category"] not in nodes_of:
            raise TableError(f"{applet_path}: {p['name']} is in category {node['category']}, not listed")
        nodes_of[node["category"]].append(p)

    tree = []

    def walk(parent):
        for key, par, display in categories:
            if par == parent:
                tree.append(f"KALT_TREE_CATEGORY({key}, {par}, {c_string(display)})")
                walk(key)
        if parent != "ROOT":
            for p in nodes_of[parent]:
                tree.append(tree_row(p))

    def tree_row(p):
        node = p["node"]
        kind = node["kind"]
        if kind not in NODE_COLUMNS:
            raise TableError(f"{p['name']}: unknown node kind {kind}")
        args = [node["category"], p["name"], ids[p["name"]], c_string(node["display"])]
        for column in NODE_COLUMNS[kind]:
            if column == "unit":
                unit = node.get("unit")
                args.append("NO_UNIT" if unit is None else "MICROSECONDS" if unit == "µs" else c_string(unit))
            elif column == "text":
                args.append(c_string(node["text"]))
            else:
                if column not in node:
                    raise TableError(f"{p['name']}: node has no {column}")
                args.append(c_text(node[column]))
        extra = set(node) - set(NODE_COLUMNS[kind]) - {"category", "kind", "display"}
        if extra:
            raise TableError(f"{p['name']}: node columns {sorted(extra)} do not belong to kind {kind}")
        return f"KALT_TREE_{kind.upper()}({', '.join(args)})"

    walk("ROOT")

    config = []
    for p in params:
        cfg = p["config"]
        if cfg is None:
            continue
        cols = [c_text(cfg[c]) for c in CONFIG_COLUMNS]
        if saves_from_getters and cols[1] == "FromStored":
            cols[1] = "FromGetter"
        handlers = [handler_member(p["get"])]
        setter = handler_member(p["set"])
        if setter:
            handlers.append(setter)
        if not handlers[0]:
            raise TableError(f"{p['name']}: a configuration row needs a getter")
        config.append(f"KALT_CONFIG_ROW({p['name']}, {', '.join(cols)}, {', '.join(handlers)})")
    stored = []
    for p in params:
        value = p["stored"]
        if value is None:
            continue
        if "start" in value:
            stored.append(f"{value['type']} {p['name']} = {c_text(value['start'])};")
        else:
            stored.append(f"{value['type']} {p['name']}{{}};")
    design = []
    listed = set()
    for name in applet.get("design", []):
        if name not in design_groups:
            raise TableError(f"{applet_path}: no design group '{name}'")
        for entry in design_groups[name][1]:
            if entry["name"] in listed:
                raise TableError(f"{applet_path}: design parameter {entry['name']} is listed twice")
            listed.add(entry["name"])
            design.append(f"KALT_HX({entry['name']}, {entry['access']})")
    return registry, tree, config, stored, design, applet


def handler_member(column):
    # RW(set_X), GETTER(get_X), TEXT(get_X), LUT(set_X, ...): the member a configuration row calls,
    # with "template" before a member that serves a family (get_gpoSelect<3>).
    m = re.match(r"\w+\((\w+(<[^>]*>)?)", column)
    if not m:
        return None
    return ("template " if m.group(2) else "") + m.group(1)


HEADER = "// Generated from {src} and its capability tables by cmake/ParameterTables.py: edit those.\n"


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--ids", required=True)
    ap.add_argument("--applet", required=True)
    ap.add_argument("--out-dir", required=True)
    ap.add_argument("tables", nargs="+")
    args = ap.parse_args()
    try:
        registry, tree, config, stored, design, applet = expand(args.applet, args.tables, read_ids(args.ids))
    except TableError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    os.makedirs(args.out_dir, exist_ok=True)
    head = HEADER.format(src=os.path.relpath(args.applet, os.path.dirname(os.path.dirname(args.applet))))
    write(os.path.join(args.out_dir, "SdkParameters.def"), head + "\n".join(registry) + "\n")
    write(os.path.join(args.out_dir, "ParameterTree.def"), head + "\n".join(tree) + "\n")
    write(os.path.join(args.out_dir, "ConfigRows.def"), head + ",\n".join(config) + "\n")
    write(os.path.join(args.out_dir, "StoredValues.inc"), head + "\n".join(stored) + "\n")
    write(os.path.join(args.out_dir, "HxParameters.def"), head + "\n".join(design) + "\n")
    folder = os.path.basename(os.path.dirname(os.path.abspath(args.applet)))
    fields = {"folder": folder, "Name": folder.capitalize(), "no_unit": ""}
    if "tree_no_unit" in applet:
        fields["no_unit"] = f"\n#define KALT_TREE_NO_UNIT {c_string(applet['tree_no_unit'])}"
    templates = os.path.join(os.path.dirname(os.path.abspath(__file__)), "applet")
    for source in ("Applet.cpp", "Info.cpp", "ParameterTree.cpp", "ConfigMapping.cpp"):
        with open(os.path.join(templates, source + ".in"), encoding="utf-8") as f:
            text = string.Template(f.read()).substitute(fields)
        name = fields["Name"] + source if source == "Applet.cpp" else source
        write(os.path.join(args.out_dir, name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
