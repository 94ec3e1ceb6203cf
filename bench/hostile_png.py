#!/usr/bin/env python3
"""Writes PNG files made to cost a reader time and memory, for measuring
(docs/PERFORMANCE.md) and, small, as fuzz seeds (fuzz/seeds/):

  hostile_png.py text FILE COUNT BYTES    a 320 x 182 indexed picture after
                                          COUNT zTXt chunks, each inflating
                                          to BYTES bytes
  hostile_png.py surplus FILE MIB         a 320 x 182 indexed picture whose
                                          pixel data goes on for MIB MiB of
                                          zeros after the rows
"""
import struct
import sys
import zlib


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def picture(before, stream):
    ihdr = struct.pack(">IIBBBBB", 320, 182, 8, 3, 0, 0, 0)
    out = [b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", ihdr), chunk(b"PLTE", b"\x20" * 6), before]
    for at in range(0, len(stream), 1 << 16):
        out.append(chunk(b"IDAT", stream[at:at + (1 << 16)]))
    out.append(chunk(b"IEND", b""))
    return b"".join(out)


ROWS = b"".join(b"\0" + b"\1" * 320 for _ in range(182))


def with_zeros_after(rows, mib):
    # One MiB of zeros deflated between full flushes names nothing before
    # it, so its blocks can be repeated; the checksum is of the whole.
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    head = z.compress(rows) + z.flush(zlib.Z_FULL_FLUSH)
    zeros = bytes(1 << 20)
    block = z.compress(zeros) + z.flush(zlib.Z_FULL_FLUSH)
    tail = z.flush(zlib.Z_FINISH)
    total = zlib.adler32(rows)
    for _ in range(mib):
        total = zlib.adler32(zeros, total)
    return b"\x78\xda" + head + block * mib + tail + struct.pack(">I", total)


def main(argv):
    if len(argv) == 5 and argv[1] == "text":
        count, size = int(argv[3]), int(argv[4])
        text = chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"x" * size, 9))
        data = picture(text * count, zlib.compress(ROWS))
    elif len(argv) == 4 and argv[1] == "surplus":
        data = picture(b"", with_zeros_after(ROWS, int(argv[3])))
    else:
        sys.exit(__doc__)
    with open(argv[2], "wb") as f:
        f.write(data)


main(sys.argv)
