"""The design generator refuses malformed descriptions, naming file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

HAPGEN = sys.argv.pop(1) if len(sys.argv) > 1 else None

HEAD = "design T\nboard 30017\n"

# (what, description, text the error message must contain)
REFUSED = [
    ("no design name", "board 30017\n", "no design name"),
    ("no board type", "design T\n", "no board type"),
    ("unknown item", HEAD + "paramx A/B int32 0\n", ":3: unknown item"),
    ("unknown type", HEAD + "param A/B int33 0\n", "unknown type"),
    ("empty path level", HEAD + "param A//B int32 0\n", "bad path"),
    ("reset outside the type", HEAD + "param A/B uint32 -1\n", "does not fit"),
    ("reset outside the limits", HEAD + "param A/B int32 5 min=0 max=4\n", "outside min/max"),
    ("min above max", HEAD + "param A/B int32 0 min=3 max=2\n", "min above max"),
    ("text too long", HEAD + 'param A/B string "' + "x" * 128 + '"\n', "longer than 127"),
    ("limits on a text", HEAD + 'param A/B string "a" max=3\n', "no limits"),
    ("bad access", HEAD + "param A/B int32 0 access=rx\n", "access is"),
    ("array without size", HEAD + "param A/B array32 0\n", "unknown type"),
    ("array too large", HEAD + "param A/B uarray32:2000000 0\n", "array size"),
    ("unterminated quote", HEAD + 'ident1 "abc\n', "unterminated"),
    ("drop of nothing", HEAD + "drop A_*\n", "matches no parameter"),
    ("register id equal to its number", HEAD + "register R 1 8 rw 0\n", "not its number"),
    ("register id too large", HEAD + "register R 1000000 8 rw 0\n", "1..999999"),
    ("register width 65", HEAD + "register R 10 65 rw 0\n", "width"),
    ("register reset too wide", HEAD + "register R 10 4 rw 16\n", "does not fit 4 bits"),
    ("register id twice", HEAD + "register R 10 4 rw 0\nregister S 10 4 rw 0\n", "used twice"),
    ("event gap", HEAD + "event 0 A 1\nevent 2 B 1\n", "without a gap"),
    ("event index 64", HEAD + "event 64 A 1\n", "0..63"),
    ("include of itself", HEAD + "include self.design\n", "included from itself"),
    ("missing include", HEAD + "include nothere.design\n", "nothere.design"),
]


class Refusals(unittest.TestCase):
    def run_hapgen(self, text, name="self.design"):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            out = os.path.join(folder, "out.hap")
            done = subprocess.run([sys.executable, HAPGEN, path, "--hap", out], capture_output=True, text=True)
            return done, os.path.exists(out)

    def test_malformed_descriptions_are_refused_with_their_place(self):
        for what, text, message in REFUSED:
            with self.subTest(what):
                done, written = self.run_hapgen(text)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertFalse(written)

    def test_comments_quotes_and_escapes(self):
        done, written = self.run_hapgen(
            HEAD + 'ident1 "a \\"quoted\\" # not a comment" # a comment\n'
            'param A/B string "x\\\\y"#comment\nparam A/C int32 0x10 unit="two words"\n')
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(written)


if __name__ == "__main__":
    unittest.main(verbosity=1)
