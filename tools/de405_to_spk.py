#!/usr/bin/python3
"""Writes JPL DE405, as Debian's casacore table holds it, as an SPK kernel of
segment type 2 (Chebyshev position) for a span of dates.

usage: de405_to_spk.py FROM_MJD TO_MJD OUTPUT [--big-endian]

The span is widened to whole 32-day records of the table (TDB). Segments, all
in the J2000 frame (1): bodies 1, 2, 4..9 (planetary barycentres) and 10 (the
Sun) against the solar-system barycentre 0; 3 (Earth-Moon barycentre) against
0; 301 (the Moon) and 399 (the Earth) against 3, from the table's geocentric
Moon split by the Earth-Moon mass ratio. Positions in km, times in TDB seconds
from J2000.0. The file layout follows JPL's public description of DAF files:
1024-byte records, a file record, one summary record, one name record, then
the segments' doubles.
"""
import struct
import sys

import numpy as np
from casacore.tables import table

DE405 = "/usr/share/casacore/data/ephemerides/DE405"
RECORD = 1024
DOUBLES_PER_RECORD = 128
# The validation string that shows whether a file passed through a text-mode
# transfer unharmed.
FTP = b"FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP"
# Column of the table's pointer array for each body code.
COLUMNS = {1: 0, 2: 1, 3: 2, 4: 3, 5: 4, 6: 5, 7: 6, 8: 7, 9: 8, 10: 10}
MOON_COLUMN = 9


def body_records(rows, mjd, column, pointers, scale=1.0):
    """The body's Chebyshev records as type 2 rows (MID, RADIUS, X, Y, Z coefficients)."""
    offset, ncoef, nsub = (int(pointers[column + 13 * k]) for k in range(3))
    length = 32.0 / nsub  # days per sub-interval
    out = []
    for start, x in zip(mjd, rows):
        for s in range(nsub):
            first = offset - 3 + s * 3 * ncoef
            coef = np.asarray(x[first:first + 3 * ncoef]) * scale
            t0 = (start + 2400000.5 + s * length - 2451545.0) * 86400.0
            half = length * 86400.0 / 2
            out.append(np.concatenate(([t0 + half, half], coef)))
    return np.array(out), length * 86400.0, 2 + 3 * ncoef


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "--big-endian"):
        sys.exit(__doc__)
    lo, hi, output = float(argv[1]), float(argv[2]), argv[3]
    order = ">" if len(argv) == 5 else "<"
    t = table(DE405, readonly=True, ack=False)
    pointers = t.getcolkeywords("x")["Description"]
    emrat = t.getkeywords()["EMRAT"]
    mjd_all = t.getcol("MJD")
    picked = [i for i, m in enumerate(mjd_all) if m + 32 > lo and m < hi]
    if not picked:
        sys.exit("de405_to_spk: the span is outside the table (MJD %.1f..%.1f)" % (mjd_all[0], mjd_all[-1] + 32))
    mjd = [mjd_all[i] for i in picked]
    rows = [t.getcell("x", i) for i in picked]

    segments = []  # (target, center, records, interval, rsize)
    for body, column in COLUMNS.items():
        segments.append((body, 0 if body != 3 else 0) + body_records(rows, mjd, column, pointers))
    segments.append((301, 3) + body_records(rows, mjd, MOON_COLUMN, pointers, emrat / (1 + emrat)))
    segments.append((399, 3) + body_records(rows, mjd, MOON_COLUMN, pointers, -1 / (1 + emrat)))

    # Data from record 4 on: record 2 holds the summaries, record 3 their names.
    address = 3 * DOUBLES_PER_RECORD + 1  # 1-based double-word address
    data, summaries = [], []
    begin = (mjd[0] + 2400000.5 - 2451545.0) * 86400.0
    end = (mjd[-1] + 32 + 2400000.5 - 2451545.0) * 86400.0
    for target, center, records, interval, rsize in segments:
        values = np.concatenate((records.ravel(), [records[0, 0] - records[0, 1], interval, rsize, len(records)]))
        first, last = address, address + len(values) - 1
        summaries.append(struct.pack(order + "2d6i", begin, end, target, center, 1, 2, first, last))
        data.append(values)
        address = last + 1
    free = address

    nd, ni = 2, 6
    file_record = bytearray(RECORD)
    struct.pack_into(order + "8sii60siii8s", file_record, 0, b"DAF/SPK ", nd, ni,
                     b"DE405 excerpt from the casacore table".ljust(60), 2, 2, free,
                     b"BIG-IEEE" if order == ">" else b"LTL-IEEE")
    file_record[699:699 + len(FTP)] = FTP
    summary_record = bytearray(RECORD)
    struct.pack_into(order + "3d", summary_record, 0, 0.0, 0.0, float(len(summaries)))
    pos = 24
    for s in summaries:
        summary_record[pos:pos + 40] = s
        pos += 40
    name_record = bytearray(b" " * RECORD)
    for k, (target, *_rest) in enumerate(segments):
        name = ("DE405 body %d" % target).ljust(40).encode()
        name_record[k * 40:(k + 1) * 40] = name
    body = np.concatenate(data).astype(order + "f8").tobytes()
    body += b"\0" * (-len(body) % RECORD)
    with open(output, "wb") as f:
        f.write(file_record + summary_record + name_record + body)


if __name__ == "__main__":
    main(sys.argv)
