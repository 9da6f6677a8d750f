#!/usr/bin/env python3
"""Checks that a screenshot is made of N x N blocks of one colour each,
aligned at (0, 0), as a picture enlarged nearest-neighbour by N is. Prints
"mixed_blocks K": how many blocks hold more than one colour.

usage: pixel_blocks.py FILE N      (FILE an XWD screenshot or a binary PPM)
"""
import sys

import picture_stats


def main():
    path, n = sys.argv[1], int(sys.argv[2])
    data = open(path, "rb").read()
    read = picture_stats.read_ppm if data[:2] == b"P6" else picture_stats.read_xwd
    width, height, rows = read(data)
    mixed = 0
    for by in range(0, height - height % n, n):
        for bx in range(0, width - width % n, n):
            first = rows[by][bx]
            if any(rows[by + dy][bx + dx] != first for dy in range(n) for dx in range(n)):
                mixed += 1
    print("mixed_blocks", mixed)


if __name__ == "__main__":
    main()
