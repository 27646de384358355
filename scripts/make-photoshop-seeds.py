#!/usr/bin/env python3
"""Writes the small hand-built fuzz seeds of the Photoshop and XMP readers:
fuzz/seeds/photoshop/ (PSD files, JPEG files with APP13 block lists) and fuzz/seeds/xmp/ (JPEG files
with main and extended XMP packets). Run from the repository root."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def block(rid, data, name=b"", sig=b"8BIM"):
    out = sig + struct.pack(">HB", rid, len(name)) + name
    if len(name) % 2 == 0:
        out += b"\0"
    out += struct.pack(">I", len(data)) + data
    if len(data) % 2:
        out += b"\0"
    return out


def unicode_string(text):
    return struct.pack(">I", len(text)) + text.encode("utf-16-be")


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def jpeg(*segments):
    # A tiny frame and scan so the walk sees a whole file.
    frame = segment(0xDB, bytes([0]) + bytes(range(1, 65))) + segment(0xC0, bytes([8, 0, 8, 0, 8, 1, 1, 0x11, 0]))
    scan = segment(0xDA, bytes([1, 1, 0, 0, 63, 0])) + bytes([0x12, 0x34, 0x56]) + b"\xFF\xD9"
    return b"\xFF\xD8" + b"".join(segments) + frame + scan


XMP = (b"<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
       b"<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
       b"<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/jpeg'>"
       b"<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Caf\xC3\xA9</rdf:li></rdf:Alt></dc:title>"
       b"</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")

RAW_THUMB = struct.pack(">IIIIIIHH", 0, 2, 2, 8, 16, 16, 24, 1) + bytes([255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 9, 9, 9, 0, 0])


def blocks():
    return b"".join([
        block(1005, struct.pack(">hHhhhHhh", 72, 0x8000, 1, 2, 72, 0, 1, 1)),
        block(1030, struct.pack(">hhhB", 8, 257, 1, 0)),
        block(10000, struct.pack(">HBBIh", 1, 1, 0, 2580, 2)),
        block(1057, struct.pack(">IB", 1, 1) + unicode_string("Adobe Photoshop") + unicode_string("") + struct.pack(">I", 1)),
        block(1061, bytes(range(16)), b"digest"),
        block(1006, b"\x05Alpha\x04Beta"),
        block(1045, unicode_string("Alpha\0")),
        block(1036, RAW_THUMB),
        block(1033, RAW_THUMB, b"abc"),
        block(1058, b"MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0"),
        block(1060, XMP),
        block(2500, b"path"),
        block(7, b"x", sig=b"PHUT"),
    ])


def psd(resources, colour=b""):
    head = b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, 2, 2, 8, 3)
    return head + struct.pack(">I", len(colour)) + colour + struct.pack(">I", len(resources)) + resources


def app13_parts(data, chunk):
    return [segment(0xED, b"Photoshop 3.0\0" + data[i:i + chunk]) for i in range(0, len(data), chunk)]


def extended(guid, full, offset, data):
    return segment(0xE1, b"http://ns.adobe.com/xmp/extension/\0" + guid + struct.pack(">II", full, offset) + data)


def main():
    photoshop = os.path.join(ROOT, "fuzz", "seeds", "photoshop")
    xmp = os.path.join(ROOT, "fuzz", "seeds", "xmp")
    os.makedirs(photoshop, exist_ok=True)
    os.makedirs(xmp, exist_ok=True)
    seeds = {
        os.path.join(photoshop, "blocks.psd"): psd(blocks(), bytes(12)),
        os.path.join(photoshop, "empty.psd"): psd(b""),
        os.path.join(photoshop, "app13-one.jpg"): jpeg(segment(0xED, b"Photoshop 3.0\0" + blocks())),
        os.path.join(photoshop, "app13-straddling.jpg"): jpeg(*app13_parts(blocks(), 97)),
        os.path.join(photoshop, "app13-old.jpg"): jpeg(
            segment(0xED, b"Adobe_Photoshop2.5:" + struct.pack(">HHHH", 72, 1, 72, 2) + block(1028, b"\x1c\x02\x00\x00\x02\x00\x04"))),
        os.path.join(xmp, "main.jpg"): jpeg(segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0" + XMP)),
    }
    guid1, guid2 = b"0123456789ABCDEF0123456789ABCDEF", b"FEDCBA9876543210FEDCBA9876543210"
    third = (len(XMP) + 2) // 3
    parts = [(i, XMP[i:i + third]) for i in range(0, len(XMP), third)]
    seeds[os.path.join(xmp, "extended.jpg")] = jpeg(
        segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0" + XMP),
        *[extended(guid1, len(XMP), off, data) for off, data in (parts[2], parts[0], parts[1])],
        *[extended(guid2, len(XMP), off, data) for off, data in parts],
        extended(guid1, 0xFFFFFFF0, 0xF0000000, b"far away"))
    for path, data in seeds.items():
        with open(path, "wb") as f:
            f.write(data)
        print(path, len(data), hex(zlib.crc32(data)))


if __name__ == "__main__":
    main()
