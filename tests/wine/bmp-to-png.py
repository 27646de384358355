#!/usr/bin/env python3
"""Turns the host's 24-bit bitmap screenshot into a PNG a person (or an image viewer) can open."""
import struct
import sys
import zlib


def main(source, target):
    data = open(source, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    row = (width * 3 + 3) // 4 * 4
    raw = bytearray()
    for y in range(abs(height)):
        line = data[offset + (abs(height) - 1 - y) * row:][: width * 3] if height > 0 else data[offset + y * row:][: width * 3]
        raw.append(0)
        for x in range(width):
            b, g, r = line[x * 3 : x * 3 + 3]
            raw += bytes((r, g, b))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, abs(height), 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(target, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
