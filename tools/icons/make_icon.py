#!/usr/bin/env python3
"""Draws an applet icon: the applet's white initial on a rounded square of its own colour, 32 x 32
pixels, RGBA, edges smoothed by 4 x 4 supersampling. Standard library only.

    make_icon.py APPLET OUTPUT      (APPLET: kestrel, plover, merlin, avocet, godwit)
"""
import math
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4  # per axis and pixel

LETTER_COLOUR = (255, 250, 240)
CORNER_RADIUS = 6.0


def inside_rounded_square(x, y):
    """The tile: the whole image with its corners rounded off."""
    r = CORNER_RADIUS
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_segment(x, y, ax, ay, bx, by, half_width):
    """Within half_width of the segment from (ax, ay) to (bx, by)."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= half_width


def letter_k(x, y):
    """A K of three strokes: the stem, the upper arm and the leg."""
    stem = 9.0 <= x <= 13.5 and 6.0 <= y <= 26.0
    arm = near_segment(x, y, 12.0, 17.0, 22.5, 7.0, 2.2)
    leg = near_segment(x, y, 14.5, 15.0, 23.0, 25.0, 2.2)
    return stem or arm or leg


def letter_a(x, y):
    """An A of three strokes: the two legs meeting at the apex and the bar."""
    left = near_segment(x, y, 8.5, 25.5, 16.0, 6.5, 2.2)
    right = near_segment(x, y, 16.0, 6.5, 23.5, 25.5, 2.2)
    bar = 11.5 <= x <= 20.5 and 17.5 <= y <= 20.5
    return left or right or bar


def letter_p(x, y):
    """A P: the stem and a bowl, a ring closed against the stem."""
    stem = 9.0 <= x <= 13.5 and 6.0 <= y <= 26.0
    ring = abs(math.hypot(x - 15.5, y - 11.75) - 4.5) <= 2.2 and x >= 11.0
    return stem or ring


def letter_m(x, y):
    """An M: two stems joined by a V that reaches down to the middle."""
    left = 7.0 <= x <= 11.0 and 6.0 <= y <= 26.0
    right = 21.0 <= x <= 25.0 and 6.0 <= y <= 26.0
    down = near_segment(x, y, 9.5, 7.5, 16.0, 18.0, 2.0)
    up = near_segment(x, y, 16.0, 18.0, 22.5, 7.5, 2.0)
    return left or right or down or up


def letter_g(x, y):
    """A G: an open ring with the gap at the upper right and a bar turned in from its lower end."""
    dx, dy = x - 16.0, y - 16.0
    ring = abs(math.hypot(dx, dy) - 8.0) <= 2.2 and not (dx > 0 and dy < -1.0 and -dy > dx * 0.4)
    bar = 16.0 <= x <= 24.2 and 15.0 <= y <= 19.0
    return ring or bar


# Per applet: the colour of the tile and the initial.
APPLETS = {
    "kestrel": ((166, 82, 40), letter_k),  # the kestrel's rust-brown back
    "plover": ((92, 110, 84), letter_p),  # the plover's grey-green back
    "merlin": ((70, 86, 112), letter_m),  # the male merlin's slate-blue back
    "avocet": ((38, 38, 44), letter_a),  # the avocet's black wing bars
    "godwit": ((178, 108, 62), letter_g),  # the godwit's cinnamon breeding plumage
}
BACKGROUND, inside_letter = APPLETS["kestrel"]
LETTER = LETTER_COLOUR


def pixel(px, py):
    tile = letter = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inside_rounded_square(x, y):
                tile += 1
                if inside_letter(x, y):
                    letter += 1
    if tile == 0:
        return (0, 0, 0, 0)
    mix = letter / tile
    rgb = tuple(round(b + (l - b) * mix) for b, l in zip(BACKGROUND, LETTER))
    return rgb + (round(255 * tile / SAMPLES**2),)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8 bits per channel, RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    global BACKGROUND, inside_letter
    if len(sys.argv) != 3 or sys.argv[1] not in APPLETS:
        sys.exit(__doc__)
    BACKGROUND, inside_letter = APPLETS[sys.argv[1]]
    target = sys.argv[2]
    with open(target, "wb") as out:
        out.write(png())


if __name__ == "__main__":
    main()
