#!/usr/bin/env python3
"""The parameter-table expansion on small tables: registry, tree and configuration orders, the
override rules, and the errors that must stop a build rather than produce a wrong table."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(ROOT, "cmake", "ParameterTables.py")

IDS = """\
KALT_SDK_ID(FG_WIDTH, 100)
KALT_SDK_ID(FG_HEIGHT, 200)
KALT_SDK_ID(FG_TIMEOUT, 600)
KALT_SDK_ID(FG_FORMAT, 700)
KALT_SDK_ID(FG_PARAM_DESCR, 24114)
"""

GEOMETRY = """\
[[window]]
name = "FG_WIDTH"
set = "RW(set_FG_WIDTH)"
get = "GETTER(get_FG_WIDTH)"
description = "Width."
node = { category = "Roi", kind = "integer", display = "Width", min = 4, max = 100, inc = 4, unit = "pixel", access = 3, variability = 2 }
config = { kind = "Int32", saved = "FromStored", loaded = "StoredAndApplied", default = 64 }
stored = { type = "std::uint32_t", start = 64 }

[[window]]
name = "FG_HEIGHT"
set = "RW(set_FG_HEIGHT)"
get = "GETTER(get_FG_HEIGHT)"
description = "Height \\"lines\\"."
node = { category = "Roi", kind = "double", display = "Height", min = "0.5", max = "DOUBLE_STEP", inc = "0.5", unit = "µs", access = 7, variability = 1 }
stored = { type = "std::array<std::int32_t, kLutSize>" }

[design]
window = [
    { name = "Buffer_XLength", access = "SET" },
    { name = "Buffer_RamWidth", access = "GET" },
]
format = [{ name = "Format_Select", access = "GETSET" }]

[[format]]
name = "FG_FORMAT"
set = "RW(set_formatOf<2>)"
get = "GETTER(get_formatOf<2>)"
description = "Format."
node = { category = "Output", kind = "enumeration", display = "Format", entries = 3, access = 7, variability = 1 }
config = { kind = "Int32", saved = "FromGetter", loaded = "Applied", default = 1 }
"""

WRAPPER = """\
[[status]]
name = "FG_TIMEOUT"
set = "RO"
get = "GETTER(get_FG_TIMEOUT)"
description = "Timeout."
node = { category = "Misc", kind = "string", display = "Timeout", text = "*.x", access = 1, variability = 1 }
config = { kind = "Int32", saved = "FromStored", loaded = "NotLoaded", default = "NoDefault" }

[[description]]
name = "FG_PARAM_DESCR"
set = "RO"
get = "DESCRIPTION"
unlisted = true
"""

APPLET = """\
tables = ["wrapper.status", "geometry.window", "geometry.format", "wrapper.description"]
design = ["geometry.format", "geometry.window"]
categories = [
    ["Misc", "ROOT", "Misc"],
    ["Roi", "Misc", "ROI"],
    ["Output", "ROOT", "Output"],
]
"""


class Expansion(unittest.TestCase):
    def run_tables(self, applet, geometry=GEOMETRY, wrapper=WRAPPER):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "geometry"))
        os.makedirs(os.path.join(self.dir, "wrapper"))
        os.makedirs(os.path.join(self.dir, "app"))
        files = {"SdkIds.def": IDS, "geometry/Parameters.toml": geometry,
                 "wrapper/Parameters.toml": wrapper, "app/Parameters.toml": applet}
        for name, text in files.items():
            with open(os.path.join(self.dir, name), "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text))
        out = os.path.join(self.dir, "out")
        result = subprocess.run(
            [sys.executable, SCRIPT, "--ids", os.path.join(self.dir, "SdkIds.def"),
             "--applet", os.path.join(self.dir, "app/Parameters.toml"), "--out-dir", out,
             os.path.join(self.dir, "geometry/Parameters.toml"),
             os.path.join(self.dir, "wrapper/Parameters.toml")],
            capture_output=True, text=True, encoding="utf-8")
        tables = {}
        if result.returncode == 0:
            for name in ("SdkParameters.def", "ParameterTree.def", "ConfigRows.def", "StoredValues.inc",
                         "HxParameters.def", "ConfigMapping.cpp"):
                with open(os.path.join(out, name), encoding="utf-8") as f:
                    tables[name] = [line for line in f.read().splitlines() if not line.startswith("//")]
        return result, tables

    def test_orders_follow_the_list_of_tables(self):
        result, t = self.run_tables(APPLET)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(t["SdkParameters.def"], [
            'KALT_SDK_PARAMETER(FG_TIMEOUT, 600, RO, GETTER(get_FG_TIMEOUT), "Timeout.")',
            'KALT_SDK_PARAMETER(FG_WIDTH, 100, RW(set_FG_WIDTH), GETTER(get_FG_WIDTH), "Width.")',
            'KALT_SDK_PARAMETER(FG_HEIGHT, 200, RW(set_FG_HEIGHT), GETTER(get_FG_HEIGHT), "Height \\"lines\\".")',
            'KALT_SDK_PARAMETER(FG_FORMAT, 700, RW(set_formatOf<2>), GETTER(get_formatOf<2>), "Format.")',
            'KALT_SDK_UNLISTED_PARAMETER(FG_PARAM_DESCR, 24114, RO, DESCRIPTION)',
        ])
        # Depth first: a category's subcategories before its own parameters.
        self.assertEqual(t["ParameterTree.def"], [
            'KALT_TREE_CATEGORY(Misc, ROOT, "Misc")',
            'KALT_TREE_CATEGORY(Roi, Misc, "ROI")',
            'KALT_TREE_INTEGER(Roi, FG_WIDTH, 100, "Width", 4, 100, 4, "pixel", 3, 2)',
            'KALT_TREE_DOUBLE(Roi, FG_HEIGHT, 200, "Height", 0.5, DOUBLE_STEP, 0.5, MICROSECONDS, 7, 1)',
            'KALT_TREE_STRING(Misc, FG_TIMEOUT, 600, "Timeout", "*.x", 1, 1)',
            'KALT_TREE_CATEGORY(Output, ROOT, "Output")',
            'KALT_TREE_ENUMERATION(Output, FG_FORMAT, 700, "Format", 3, 7, 1)',
        ])
        # Registry order; a read-only parameter names its getter only, a family member its index.
        self.assertEqual(t["ConfigRows.def"], [
            "KALT_CONFIG_ROW(FG_TIMEOUT, Int32, FromStored, NotLoaded, NoDefault, get_FG_TIMEOUT),",
            "KALT_CONFIG_ROW(FG_WIDTH, Int32, FromStored, StoredAndApplied, 64, get_FG_WIDTH, set_FG_WIDTH),",
            "KALT_CONFIG_ROW(FG_FORMAT, Int32, FromGetter, Applied, 1, template get_formatOf<2>, "
            "template set_formatOf<2>)",
        ])
        self.assertEqual(t["StoredValues.inc"], [
            "std::uint32_t FG_WIDTH = 64;",
            "std::array<std::int32_t, kLutSize> FG_HEIGHT{};",
        ])
        # The sources every applet makes alike, named after the applet's folder.
        self.assertIn("namespace app {", t["ConfigMapping.cpp"])
        self.assertTrue(os.path.exists(os.path.join(self.dir, "out", "AppApplet.cpp")))
        # Design parameters in the order the applet lists their groups.
        self.assertEqual(t["HxParameters.def"], [
            "KALT_HX(Format_Select, GETSET)", "KALT_HX(Buffer_XLength, SET)", "KALT_HX(Buffer_RamWidth, GET)",
        ])

    def test_overrides_change_replace_or_drop_a_column(self):
        applet = APPLET.replace('tables = ["wrapper.status", ', 'saves_from_getters = true\ntables = [') + """
[override.FG_WIDTH]
description = "Own width."
node = { max = 200 }
config = false
stored = { start = 8 }

[override.FG_HEIGHT]
node = { category = "Output", kind = "integer", display = "H", min = 1, max = 2, inc = 1, access = 7, variability = 1 }
config = { kind = "Int32", saved = "FromStored", loaded = "Stored", default = "NoDefault" }
stored = { type = "double" }

[override.FG_FORMAT]
node = false
"""
        result, t = self.run_tables(applet)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn('KALT_SDK_PARAMETER(FG_WIDTH, 100, RW(set_FG_WIDTH), GETTER(get_FG_WIDTH), "Own width.")',
                      t["SdkParameters.def"])
        self.assertIn('KALT_TREE_INTEGER(Roi, FG_WIDTH, 100, "Width", 4, 200, 4, "pixel", 3, 2)', t["ParameterTree.def"])
        self.assertIn('KALT_TREE_INTEGER(Output, FG_HEIGHT, 200, "H", 1, 2, 1, NO_UNIT, 7, 1)', t["ParameterTree.def"])
        self.assertFalse(any("FG_FORMAT" in row for row in t["ParameterTree.def"]))
        self.assertEqual(t["ConfigRows.def"], [
            "KALT_CONFIG_ROW(FG_HEIGHT, Int32, FromGetter, Stored, NoDefault, get_FG_HEIGHT, set_FG_HEIGHT),",
            "KALT_CONFIG_ROW(FG_FORMAT, Int32, FromGetter, Applied, 1, template get_formatOf<2>, "
            "template set_formatOf<2>)",
        ])

    def test_mistakes_stop_the_expansion_and_name_the_parameter(self):
        cases = [
            ("an unknown table", APPLET.replace("geometry.format", "geometry.nothing"), GEOMETRY, "no table"),
            ("a name without an id", APPLET, GEOMETRY.replace('"FG_FORMAT"', '"FG_NOSUCH"'), "FG_NOSUCH"),
            ("a parameter listed twice", APPLET.replace('"wrapper.description"', '"geometry.window"'), GEOMETRY,
             "FG_WIDTH is listed twice"),
            ("a category not listed", APPLET.replace('["Output", "ROOT", "Output"],', ''), GEOMETRY, "FG_FORMAT"),
            ("a child before its parent", APPLET.replace('["Misc", "ROOT", "Misc"],\n    ["Roi", "Misc", "ROI"],',
                                                         '["Roi", "Misc", "ROI"],\n    ["Misc", "ROOT", "Misc"],'),
             GEOMETRY, "before its parent"),
            ("an override of a parameter not listed", APPLET + '\n[override.FG_NOSUCH]\ndescription = "x"\n', GEOMETRY,
             "FG_NOSUCH"),
            ("a column of another kind", APPLET, GEOMETRY.replace("entries = 3,", "entries = 3, min = 1,"), "FG_FORMAT"),
            ("a missing column", APPLET, GEOMETRY.replace("inc = 4, ", ""), "FG_WIDTH"),
            ("an unknown design group", APPLET.replace('"geometry.format", "geometry.window"]', '"geometry.nothing"]'),
             GEOMETRY, "no design group"),
            ("a design parameter listed twice", APPLET, GEOMETRY.replace('"Format_Select"', '"Buffer_XLength"'),
             "Buffer_XLength is listed twice"),
            ("a design access that is not one", APPLET, GEOMETRY.replace('"GETSET"', '"PUT"'), "access"),
            ("an unknown key", APPLET, GEOMETRY.replace('name = "FG_WIDTH"', 'name = "FG_WIDTH"\nstart = 3'),
             "unknown keys"),
        ]
        for what, applet, geometry, message in cases:
            with self.subTest(what):
                result, _ = self.run_tables(applet, geometry)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)


class TheFiveApplets(unittest.TestCase):
    """The applets' own tables, expanded as the build does: the counts of their trees and
    configuration tables, so that a table edit that loses or adds rows is seen."""

    # categories, parameters; configuration rows saved, stored on load, applied on load, defaulted
    EXPECTED = {
        "kestrel": (31, 152, 91, 84, 74, 75),
        "plover": (30, 164, 121, 106, 94, 94),
        "merlin": (29, 147, 88, 81, 71, 72),
        "avocet": (31, 166, 121, 106, 94, 94),
        "godwit": (30, 149, 88, 81, 71, 72),
    }

    def test_counts(self):
        tables = [os.path.join(ROOT, "framework", "wrapper", f) for f in ("Parameters.toml", "DebugParameters.toml")]
        common = os.path.join(ROOT, "applets", "common")
        tables += sorted(os.path.join(common, d, "Parameters.toml") for d in os.listdir(common)
                         if os.path.exists(os.path.join(common, d, "Parameters.toml")))
        for folder, expected in self.EXPECTED.items():
            with self.subTest(folder):
                out = tempfile.mkdtemp()
                result = subprocess.run(
                    [sys.executable, SCRIPT, "--ids", os.path.join(ROOT, "framework", "wrapper", "SdkIds.def"),
                     "--applet", os.path.join(ROOT, "applets", folder, "Parameters.toml"), "--out-dir", out] + tables,
                    capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(os.path.join(out, "ParameterTree.def"), encoding="utf-8") as f:
                    tree = [line for line in f if line.startswith("KALT_TREE_")]
                with open(os.path.join(out, "ConfigRows.def"), encoding="utf-8") as f:
                    rows = [line.split(", ") for line in f if line.startswith("KALT_CONFIG_ROW(")]
                categories = sum(line.startswith("KALT_TREE_CATEGORY(") for line in tree)
                saved = sum(row[2] != "NotSaved" for row in rows)
                stored = sum(row[3] in ("Stored", "StoredAndApplied") for row in rows)
                applied = sum(row[3] in ("Applied", "StoredAndApplied") for row in rows)
                defaults = sum(row[4] != "NoDefault" for row in rows)
                self.assertEqual((categories, len(tree) - categories, saved, stored, applied, defaults), expected)


if __name__ == "__main__":
    unittest.main()
