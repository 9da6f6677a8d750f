#!/usr/bin/env python3
"""Reads an XWD screenshot (as xwd -root writes it) and prints what the
whole-program tests check, one "name value" per line:

  width, height     the picture's size
  background        pixels equal to the colour given as RRGGBB
  other             all other pixels
  other_colours     distinct colours among them

usage: xwd_stats.py FILE RRGGBB
"""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, _format, _depth, width, height, _xoff, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb,
     _cmap_entries, ncolors) = fields[:20]
    if bits_per_pixel != 32:
        sys.exit("xwd_stats: only 32-bit pixels are read, this has %d" % bits_per_pixel)
    offset = header_size + 12 * ncolors
    endian = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(red_mask, shift(red_mask)), (green_mask, shift(green_mask)), (blue_mask, shift(blue_mask))]
    rows = []
    for y in range(height):
        start = offset + y * bytes_per_line
        raw = struct.unpack_from(endian + "%dI" % width, data, start)
        rows.append([((p & rm) >> rs) << 16 | ((p & gm) >> gs) << 8 | ((p & bm) >> bs)
                     for p in raw
                     for (rm, rs), (gm, gs), (bm, bs) in [shifts]])
    return width, height, rows


def main():
    path, colour = sys.argv[1], int(sys.argv[2], 16)
    width, height, rows = read_xwd(path)
    background = sum(row.count(colour) for row in rows)
    others = set()
    for row in rows:
        others.update(p for p in row if p != colour)
    print("width", width)
    print("height", height)
    print("background", background)
    print("other", width * height - background)
    print("other_colours", len(others))


if __name__ == "__main__":
    main()
