#!/usr/bin/env python3
"""How much of what exiv2 reads from a file quillex shows on its pages.

Usage: bench/coverage.py [-q QUILLEX] [-v] FILE...

For every file in which exiv2 finds EXIF or XMP: the EXIF entries exiv2 lists (tag, type, count)
and the XMP properties (the last step of each key's path, as "prefix:Name"), against the rows of
quillex's pages: EXIF rows by their ID, Type and Size cells ("bytes (count)"), XMP rows by their Tag
cell. EXIF entries are counted in two groups: those of the directories every EXIF block has
(Image, Photo, GPSInfo, Iop, Thumbnail and further image directories), and the rest (maker notes;
exiv2 also lists values it unpacks from maker-note arrays, which no directory holds as entries).
Prints a line per file and the totals; -v lists what is missing. Needs exiv2 (scripts/install-deps.sh
bench) and a built quillex.
"""
import argparse
import collections
import html
import os
import re
import subprocess
import sys
import tempfile

STANDARD_GROUPS = re.compile(r"^(Image\d*|Photo|GPSInfo|Iop|Thumbnail|SubImage\d+|MpfInfo)$")
CELL = re.compile(r"<td[^>]*>(.*?)</td>")
# The namespaces of the prefixes exiv2 writes its keys with; a file may declare the same namespace
# under another prefix ("xap" for "xmp"), and its rows then carry that one.
EXIV2_NAMESPACES = {
    "xmp": "http://ns.adobe.com/xap/1.0/",
    "xmpMM": "http://ns.adobe.com/xap/1.0/mm/",
    "xmpRights": "http://ns.adobe.com/xap/1.0/rights/",
    "xmpBJ": "http://ns.adobe.com/xap/1.0/bj/",
    "xmpTPg": "http://ns.adobe.com/xap/1.0/t/pg/",
    "xmpDM": "http://ns.adobe.com/xmp/1.0/DynamicMedia/",
    "dc": "http://purl.org/dc/elements/1.1/",
    "tiff": "http://ns.adobe.com/tiff/1.0/",
    "exif": "http://ns.adobe.com/exif/1.0/",
    "exifEX": "http://cipa.jp/exif/1.0/",
    "aux": "http://ns.adobe.com/exif/1.0/aux/",
    "crs": "http://ns.adobe.com/camera-raw-settings/1.0/",
    "photoshop": "http://ns.adobe.com/photoshop/1.0/",
    "pdf": "http://ns.adobe.com/pdf/1.3/",
    "stRef": "http://ns.adobe.com/xap/1.0/sType/ResourceRef#",
    "stEvt": "http://ns.adobe.com/xap/1.0/sType/ResourceEvent#",
    "Iptc4xmpCore": "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/",
    "Iptc4xmpExt": "http://iptc.org/std/Iptc4xmpExt/2008-02-29/",
}
HEADER = re.compile(r"<th>(.*?)</th>")


def exiv2_lines(option, path):
    run = subprocess.run(["exiv2", option, path], capture_output=True, text=True, errors="replace")
    return run.stdout.splitlines()


def exiv2_exif(path):
    entries = []
    for line in exiv2_lines("-pv", path):
        fields = line.split()
        if len(fields) < 5 or not fields[0].startswith("0x"):
            continue
        entries.append((fields[1], int(fields[0], 16), fields[3], int(fields[4])))
    return entries


def exiv2_xmp(path):
    names = []
    for line in exiv2_lines("-px", path):
        key = line.split(" ", 1)[0]
        if not key.startswith("Xmp."):
            continue
        _, prefix, rest = key.split(".", 2)
        last = re.sub(r"\[\d+\]", "", rest.split("/")[-1])
        names.append(last if ":" in last else prefix + ":" + last)
    return names


def quillex_rows(quillex, path):
    """(exif multiset of (tag, type, count), set of tag cells, namespace of each declared prefix)
    over every page of the file."""
    exif = collections.Counter()
    tags = set()
    namespaces = collections.defaultdict(set)
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([quillex, path, "-o", out], capture_output=True)
        for name in os.listdir(out):
            if not name.endswith(".html") or name == "index.html":
                continue
            columns = []
            for line in open(os.path.join(out, name), encoding="utf-8", errors="replace"):
                line = line.strip()
                # The page's table header comes first; hex dumps in value cells have headers of their own.
                if line.startswith("<tr><th>"):
                    columns = columns or HEADER.findall(line)
                    continue
                if not line.startswith("<tr><td") or not columns:
                    continue
                cells = [html.unescape(c).replace("\xa0", " ").strip() for c in CELL.findall(line)]
                row = dict(zip(columns, cells))
                tag = row.get("Tag", "")
                tags.add(tag)
                if tag.startswith("xmlns:"):
                    namespaces[row.get("Value", "")].add(tag[6:])
                size = re.match(r"^\d+ \((\d+)\)$", row.get("Size", ""))
                if size and re.match(r"^[0-9A-F]{4}$", row.get("ID", "")) and row.get("Type"):
                    exif[(int(row["ID"], 16), row["Type"], int(size.group(1)))] += 1
    return exif, tags, namespaces


def xmp_shown(name, tags, namespaces):
    if name in tags:
        return True
    prefix, _, local = name.partition(":")
    uri = EXIV2_NAMESPACES.get(prefix)
    return uri is not None and any(other + ":" + local in tags for other in namespaces.get(uri, ()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-q", "--quillex", default="build/release/src/quillex")
    parser.add_argument("-v", "--verbose", action="store_true")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    totals = collections.Counter()
    for path in args.files:
        entries = exiv2_exif(path)
        xmp = exiv2_xmp(path)
        if not entries and not xmp:
            continue
        shown, tags, namespaces = quillex_rows(args.quillex, path)
        counts = collections.Counter()
        missing = []
        for group, tag, type_, count in entries:
            # exiv2's own entries for where a maker note starts and its byte order.
            if group == "MakerNote":
                continue
            kind = "exif" if STANDARD_GROUPS.match(group) else "other"
            counts[kind] += 1
            if shown[(tag, type_, count)] > 0:
                shown[(tag, type_, count)] -= 1
                counts[kind + " shown"] += 1
            else:
                missing.append("%s 0x%04x %s %d" % (group, tag, type_, count))
        for name in xmp:
            counts["xmp"] += 1
            if xmp_shown(name, tags, namespaces):
                counts["xmp shown"] += 1
            else:
                missing.append("XMP " + name)
        totals.update(counts)
        print("%-50s EXIF %3d/%3d  maker notes %3d/%3d  XMP %3d/%3d" % (
            os.path.basename(path), counts["exif shown"], counts["exif"], counts["other shown"], counts["other"],
            counts["xmp shown"], counts["xmp"]))
        if args.verbose:
            for item in missing:
                print("    missing: " + item)

    def share(kind):
        return "%d/%d (%.1f%%)" % (totals[kind + " shown"], totals[kind],
                                   100.0 * totals[kind + " shown"] / totals[kind] if totals[kind] else 100.0)
    print("EXIF entries: %s; maker-note entries: %s; XMP properties: %s" % (share("exif"), share("other"), share("xmp")))


if __name__ == "__main__":
    sys.exit(main())
