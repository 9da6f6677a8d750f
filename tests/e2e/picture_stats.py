#!/usr/bin/env python3
"""Reads a picture, an XWD screenshot (as xwd -root writes it), an RGB
PNG or a binary PPM (as grim -t ppm writes it), and prints what the whole-program tests check, one "name value" per
line:

  width, height     the picture's size
  background        pixels equal to the colour given as RRGGBB
  other             all other pixels
  other_colours     distinct colours among them

With LEFT TOP WIDTH HEIGHT the counts are of that rectangle only (width
and height stay the whole picture's).

usage: picture_stats.py FILE RRGGBB [LEFT TOP WIDTH HEIGHT]
"""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, _format, _depth, width, height, _xoff, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb,
     _cmap_entries, ncolors) = fields[:20]
    if bits_per_pixel not in (24, 32):
        sys.exit("picture_stats: only 24- and 32-bit XWD pixels are read, this has %d" % bits_per_pixel)
    offset = header_size + 12 * ncolors
    endian = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    (rm, rs), (gm, gs), (bm, bs) = [(m, shift(m)) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        start = offset + y * bytes_per_line
        if bits_per_pixel == 24:  # three bytes a pixel (xwd under a window manager)
            line = data[start:start + 3 * width]
            raw = [int.from_bytes(line[i:i + 3], "little" if byte_order == 0 else "big") for i in range(0, 3 * width, 3)]
        else:
            raw = struct.unpack_from(endian + "%dI" % width, data, start)
        rows.append([((p & rm) >> rs) << 16 | ((p & gm) >> gs) << 8 | ((p & bm) >> bs) for p in raw])
    return width, height, rows


def read_png(data):
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 2, 0):
                sys.exit("picture_stats: only 8-bit RGB PNGs without interlacing are read")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([line[3 * x] << 16 | line[3 * x + 1] << 8 | line[3 * x + 2] for x in range(width)])
        previous = line
    return width, height, rows


def read_ppm(data):
    fields, pos = [], 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    width, height, maxval = fields
    if maxval != 255:
        sys.exit("picture_stats: only 8-bit PPMs are read")
    pixels, stride = data[pos + 1:], width * 3
    rows = [[pixels[y * stride + 3 * x] << 16 | pixels[y * stride + 3 * x + 1] << 8 | pixels[y * stride + 3 * x + 2]
             for x in range(width)] for y in range(height)]
    return width, height, rows


def main():
    path, colour = sys.argv[1], int(sys.argv[2], 16)
    data = open(path, "rb").read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height, rows = read_png(data)
    elif data[:2] == b"P6":
        width, height, rows = read_ppm(data)
    else:
        width, height, rows = read_xwd(data)
    counted = rows
    if len(sys.argv) == 7:
        left, top, w, h = (int(v) for v in sys.argv[3:7])
        counted = [row[max(left, 0):max(left + w, 0)] for row in rows[max(top, 0):max(top + h, 0)]]
    background = sum(row.count(colour) for row in counted)
    others = set()
    for row in counted:
        others.update(p for p in row if p != colour)
    print("width", width)
    print("height", height)
    print("background", background)
    print("other", sum(len(row) for row in counted) - background)
    print("other_colours", len(others))


if __name__ == "__main__":
    main()
