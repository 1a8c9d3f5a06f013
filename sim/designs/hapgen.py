#!/usr/bin/env python3
"""Turns a design description (sim/designs/FORMAT.md) into a hardware-applet image.

    hapgen.py <description> [--hap FILE] [--cpp FILE --namespace NS [--header FILE]]
              [--depfile FILE] [--dump]

--hap writes the image, --cpp a C++ source that holds it as a byte array
(kalt_design_image / kalt_design_image_size inside namespace NS), --header the matching
declarations, --depfile a Makefile-style list of every description read (for rebuilds), --dump
the parsed design as text on standard output. Errors go to standard error as
"<file>:<line>: <message>" and end the program with exit code 1.

Image layout (little-endian), version 1:
    0   8 bytes  magic "KALTHAP\\0"
    8   uint32   format version (1)
    12  uint32   board type
    16  uint32   applet id
    20  uint32   body size in bytes (everything after this 28-byte header)
    24  uint32   CRC-32 (zlib) of the body
    28  body:
        str name, str ident1, str ident2        (str: uint32 length, bytes, no terminator)
        uint32 parameter count, then per parameter:
            str path, uint8 type, uint8 access, uint8 limit flags (bit 0 min, bit 1 max),
            uint8 0, uint32 element count (arrays; 0 otherwise),
            reset (str for text, else 8 value bytes), 8 bytes min, 8 bytes max, str unit
        uint32 register count, then per register:
            str name, uint32 id, uint32 width, uint32 writable, uint64 reset
        uint32 event count, then per event: uint32 index, uint32 kind, str name
    Value bytes: int64 for int32/int64/array32, uint64 for uint32/uint64/uarray32, IEEE double.
"""

import os
import struct
import sys
import zlib

MAGIC = b"KALTHAP\0"
VERSION = 1
TEXT_LIMIT = 127  # characters a text value may hold (a 128-byte buffer with its terminator)
MAX_ARRAY = 1 << 20

# type name -> (code in the image, signed, bits) ; arrays carry ':<count>'
SCALAR_TYPES = {
    "int32": (1, True, 32),
    "uint32": (2, False, 32),
    "int64": (3, True, 64),
    "uint64": (4, False, 64),
    "double": (5, None, 64),
    "string": (6, None, 0),
}
ARRAY_TYPES = {"array32": (7, True, 32), "uarray32": (8, False, 32)}
ACCESS = {"rw": 0, "ro": 1, "wo": 2}


class DesignError(Exception):
    pass


def tokenize(line, where):
    """Splits a line into (text, quoted) tokens; '#' outside quotes ends the line."""
    tokens = []
    i, n = 0, len(line)
    while i < n:
        c = line[i]
        if c in " \t\r\n":
            i += 1
            continue
        if c == "#":
            break
        text, quoted = [], False
        while i < n and line[i] not in " \t\r\n":
            c = line[i]
            if c == "#":
                break
            if c == '"':
                quoted = True
                i += 1
                while True:
                    if i >= n:
                        raise DesignError(f"{where}: unterminated quoted text")
                    c = line[i]
                    if c == "\\":
                        if i + 1 >= n or line[i + 1] not in '"\\':
                            raise DesignError(f'{where}: only \\" and \\\\ may be escaped')
                        text.append(line[i + 1])
                        i += 2
                        continue
                    i += 1
                    if c == '"':
                        break
                    text.append(c)
                continue
            text.append(c)
            i += 1
        if text or quoted:
            tokens.append(("".join(text), quoted))
        if i < n and line[i] == "#":
            break
    return tokens


def parse_int(text, where):
    t = text.strip()
    neg = t.startswith("-")
    if t[:1] in "+-":
        t = t[1:]
    try:
        v = int(t[2:], 16) if t.lower().startswith("0x") else int(t, 10)
    except ValueError:
        raise DesignError(f"{where}: '{text}' is not an integer") from None
    return -v if neg else v


def parse_number(text, kind, where):
    if kind == "double":
        try:
            if text.lower().lstrip("+-").startswith("0x"):
                return float(parse_int(text, where))
            v = float(text)
        except ValueError:
            raise DesignError(f"{where}: '{text}' is not a number") from None
        if v != v or v in (float("inf"), float("-inf")):
            raise DesignError(f"{where}: '{text}' is not a finite number")
        return v
    return parse_int(text, where)


def int_range(signed, bits):
    return (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)


class Design:
    def __init__(self):
        self.name = None
        self.board = None
        self.applet_id = 0
        self.ident1 = ""
        self.ident2 = ""
        self.params = {}  # name -> dict, insertion order is design order
        self.registers = []
        self.events = []
        self.files = []


def parse_param(tokens, where):
    if len(tokens) < 4:
        raise DesignError(f"{where}: param needs <path> <type> <reset>")
    path = tokens[1][0]
    levels = path.split("/")
    if not path or any(not level for level in levels):
        raise DesignError(f"{where}: bad path '{path}'")
    tname = tokens[2][0]
    base, _, count_text = tname.partition(":")
    p = {"path": path, "name": "_".join(levels), "where": where, "access": 0, "unit": "",
         "min": None, "max": None, "count": 0}
    if base in SCALAR_TYPES and not count_text:
        p["type"], signed, bits = SCALAR_TYPES[base]
        p["kind"] = base
    elif base in ARRAY_TYPES and count_text:
        p["type"], signed, bits = ARRAY_TYPES[base]
        p["kind"] = base
        p["count"] = parse_int(count_text, where)
        if not 1 <= p["count"] <= MAX_ARRAY:
            raise DesignError(f"{where}: array size must be 1 to {MAX_ARRAY}")
    else:
        raise DesignError(f"{where}: unknown type '{tname}'")
    numeric = base not in ("string",)
    value_kind = "double" if base == "double" else "int"
    reset_text, reset_quoted = tokens[3]
    if base == "string":
        if len(reset_text) > TEXT_LIMIT:
            raise DesignError(f"{where}: text longer than {TEXT_LIMIT} characters")
        p["reset"] = reset_text
    else:
        if reset_quoted:
            raise DesignError(f"{where}: a {base} reset value is a number")
        p["reset"] = parse_number(reset_text, value_kind, where)
    for text, _ in tokens[4:]:
        key, eq, value = text.partition("=")
        if not eq:
            raise DesignError(f"{where}: unexpected '{text}'")
        if key in ("min", "max"):
            if not numeric:
                raise DesignError(f"{where}: a string has no limits")
            p[key] = parse_number(value, value_kind, where)
        elif key == "access":
            if value not in ACCESS:
                raise DesignError(f"{where}: access is rw, ro or wo")
            p["access"] = ACCESS[value]
        elif key == "unit":
            p["unit"] = value
        else:
            raise DesignError(f"{where}: unknown option '{key}'")
    if numeric and value_kind == "int":
        lo, hi = int_range(signed, bits)
        for key in ("reset", "min", "max"):
            if p[key] is not None and not lo <= p[key] <= hi:
                raise DesignError(f"{where}: {key} {p[key]} does not fit {base}")
    if numeric:
        if p["min"] is not None and p["max"] is not None and p["min"] > p["max"]:
            raise DesignError(f"{where}: min above max")
        if p["min"] is not None and p["reset"] < p["min"] or p["max"] is not None and p["reset"] > p["max"]:
            raise DesignError(f"{where}: reset value outside min/max")
    return p


def read_description(path, design, stack=()):
    path = os.path.abspath(path)
    if path in stack:
        raise DesignError(f"{path}: included from itself")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
    except OSError as e:
        raise DesignError(f"{path}: {e.strerror}") from None
    design.files.append(path)
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        tokens = tokenize(line, where)
        if not tokens:
            continue
        word = tokens[0][0]
        args = [t[0] for t in tokens[1:]]

        def need(n):
            if len(args) != n:
                raise DesignError(f"{where}: {word} takes {n} argument(s)")

        if word == "design":
            need(1)
            design.name = args[0]
        elif word == "board":
            need(1)
            design.board = parse_int(args[0], where)
            if not 0 < design.board <= 0xFFFFFFFF:
                raise DesignError(f"{where}: bad board type")
        elif word == "appletid":
            need(1)
            design.applet_id = parse_int(args[0], where)
            if not 0 <= design.applet_id <= 0x7FFFFFFF:
                raise DesignError(f"{where}: bad applet id")
        elif word in ("ident1", "ident2"):
            need(1)
            setattr(design, word, args[0])
        elif word == "include":
            need(1)
            read_description(os.path.join(os.path.dirname(path), args[0]), design, stack + (path,))
        elif word == "param":
            p = parse_param(tokens, where)
            design.params[p["name"]] = p  # a later row replaces the earlier one in place
        elif word == "drop":
            need(1)
            target = args[0]
            if target.endswith("*"):
                names = [n for n in design.params if n.startswith(target[:-1])]
            else:
                names = [target] if target in design.params else []
            if not names:
                raise DesignError(f"{where}: drop '{target}' matches no parameter")
            for n in names:
                del design.params[n]
        elif word == "register":
            need(5)
            name = args[0]
            rid, width = parse_int(args[1], where), parse_int(args[2], where)
            if args[3] not in ("rw", "ro"):
                raise DesignError(f"{where}: register access is rw or ro")
            reset = parse_int(args[4], where)
            number = len(design.registers) + 1
            if not 1 <= rid <= 999999 or rid == number:
                raise DesignError(f"{where}: register id must be 1..999999 and not its number {number}")
            if not 1 <= width <= 64:
                raise DesignError(f"{where}: register width must be 1..64")
            if not 0 <= reset < (1 << width):
                raise DesignError(f"{where}: reset value does not fit {width} bits")
            if any(r["name"] == name or r["id"] == rid for r in design.registers):
                raise DesignError(f"{where}: register name or id used twice")
            design.registers.append({"name": name, "id": rid, "width": width,
                                     "writable": args[3] == "rw", "reset": reset})
        elif word == "event":
            need(3)
            index, kind = parse_int(args[0], where), parse_int(args[2], where)
            if not 0 <= index <= 63:
                raise DesignError(f"{where}: event index must be 0..63")
            if not 0 <= kind <= 0xFFFFFFFF:
                raise DesignError(f"{where}: bad event kind")
            if any(e["index"] == index or e["name"] == args[1] for e in design.events):
                raise DesignError(f"{where}: event index or name used twice")
            design.events.append({"index": index, "name": args[1], "kind": kind})
        else:
            raise DesignError(f"{where}: unknown item '{word}'")


def check(design, path):
    if not design.name:
        raise DesignError(f"{path}: no design name")
    if design.board is None:
        raise DesignError(f"{path}: no board type")
    for key in ("name", "ident1", "ident2"):
        if len(getattr(design, key)) > TEXT_LIMIT:
            raise DesignError(f"{path}: {key} longer than {TEXT_LIMIT} characters")
    indices = sorted(e["index"] for e in design.events)
    if indices != list(range(len(indices))):
        raise DesignError(f"{path}: event indices must run from 0 without a gap")
    design.events.sort(key=lambda e: e["index"])


def pack_str(text):
    data = text.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def pack_value(p, value):
    if value is None:
        return bytes(8)
    if p["kind"] == "double":
        return struct.pack("<d", value)
    if p["kind"] in ("int32", "int64", "array32"):
        return struct.pack("<q", value)
    return struct.pack("<Q", value)


def build_image(design):
    body = pack_str(design.name) + pack_str(design.ident1) + pack_str(design.ident2)
    body += struct.pack("<I", len(design.params))
    for p in design.params.values():
        flags = (1 if p["min"] is not None else 0) | (2 if p["max"] is not None else 0)
        body += pack_str(p["path"]) + struct.pack("<BBBBI", p["type"], p["access"], flags, 0, p["count"])
        body += pack_str(p["reset"]) if p["kind"] == "string" else pack_value(p, p["reset"])
        body += pack_value(p, p["min"]) + pack_value(p, p["max"]) + pack_str(p["unit"])
    body += struct.pack("<I", len(design.registers))
    for r in design.registers:
        body += pack_str(r["name"]) + struct.pack("<IIIQ", r["id"], r["width"], int(r["writable"]), r["reset"])
    body += struct.pack("<I", len(design.events))
    for e in design.events:
        body += struct.pack("<II", e["index"], e["kind"]) + pack_str(e["name"])
    header = MAGIC + struct.pack("<IIIII", VERSION, design.board, design.applet_id, len(body),
                                 zlib.crc32(body) & 0xFFFFFFFF)
    return header + body


def cpp_source(image, namespace, header_name):
    lines = ["// Generated by sim/designs/hapgen.py; do not edit.", "#include <cstddef>"]
    if header_name:
        lines.append(f'#include "{header_name}"')
    lines += ["", f"namespace {namespace} {{", "",
              "extern const unsigned char kalt_design_image[];",
              "extern const std::size_t kalt_design_image_size;", "",
              f"alignas(16) const unsigned char kalt_design_image[{len(image)}] = {{"]
    for i in range(0, len(image), 20):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in image[i:i + 20]) + ",")
    lines += ["};", f"const std::size_t kalt_design_image_size = {len(image)};", "",
              f"}} // namespace {namespace}", ""]
    return "\n".join(lines)


def header_source(namespace):
    return "\n".join([
        "// Generated by sim/designs/hapgen.py; do not edit.", "#pragma once", "#include <cstddef>", "",
        f"namespace {namespace} {{", "// The hardware-applet image of the design and its size in bytes.",
        'extern "C++" const unsigned char kalt_design_image[];',
        'extern "C++" const std::size_t kalt_design_image_size;', f"}} // namespace {namespace}", ""])


def write_file(path, data):
    data = data.encode("utf-8") if isinstance(data, str) else data
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def dump(design):
    print(f"design {design.name} board {design.board} appletid {design.applet_id}")
    print(f"ident1 {design.ident1!r} ident2 {design.ident2!r}")
    for p in design.params.values():
        print(f"param {p['name']} {p['kind']} reset={p['reset']!r} min={p['min']} max={p['max']}")
    for r in design.registers:
        print(f"register {r['name']} id={r['id']} width={r['width']} writable={r['writable']}")
    for e in design.events:
        print(f"event {e['index']} {e['name']} kind={e['kind']}")


def main(argv):
    args = {"--hap": None, "--cpp": None, "--namespace": None, "--header": None, "--depfile": None}
    positional, show = [], False
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in args and i + 1 < len(argv):
            args[a] = argv[i + 1]
            i += 2
            continue
        if a == "--dump":
            show = True
        elif a.startswith("--"):
            print(f"hapgen: unknown option {a}", file=sys.stderr)
            return 2
        else:
            positional.append(a)
        i += 1
    if len(positional) != 1 or (args["--cpp"] and not args["--namespace"]):
        print(__doc__, file=sys.stderr)
        return 2
    design = Design()
    try:
        read_description(positional[0], design)
        check(design, positional[0])
    except DesignError as e:
        print(f"hapgen: {e}", file=sys.stderr)
        return 1
    image = build_image(design)
    if show:
        dump(design)
    if args["--hap"]:
        write_file(args["--hap"], image)
    if args["--header"]:
        write_file(args["--header"], header_source(args["--namespace"] or "kalt_design"))
    if args["--cpp"]:
        header = os.path.basename(args["--header"]) if args["--header"] else None
        write_file(args["--cpp"], cpp_source(image, args["--namespace"], header))
    if args["--depfile"]:
        first = args["--hap"] or args["--cpp"] or args["--header"]
        deps = " ".join(f.replace(" ", "\\ ") for f in design.files)
        write_file(args["--depfile"], f"{first}: {deps}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
