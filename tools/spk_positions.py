#!/usr/bin/python3
"""Positions and velocities from an SPK kernel through jplephem, an independent
reader, for checking Syzygy's reader.

usage: spk_positions.py KERNEL COUNT

Prints COUNT instants spread over the kernel's span, for each the state of
every segment's target against its centre and of the Moon and the Sun against
the Earth: "jd1 jd2 target center x y z vx vy vz" (TDB; km, km/s), one line each.
"""
import sys

import numpy as np
from jplephem.spk import SPK


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    kernel = SPK.open(argv[1])
    count = int(argv[2])
    pairs = {(s.center, s.target): s for s in kernel.segments}
    start = max(s.start_jd for s in kernel.segments)
    end = min(s.end_jd for s in kernel.segments)
    rng = np.random.default_rng(405)
    days = np.sort(rng.uniform(0, end - start, count))
    days[0], days[-1] = 0, end - start  # both ends of the span
    base = np.floor(start)
    for d in days:
        jd1, jd2 = base, start - base + d
        rows = []
        for (center, target), seg in pairs.items():
            p, v = seg.compute_and_differentiate(jd1, jd2)
            rows.append((target, center, p, v / 86400.0))
        if (3, 301) in pairs and (3, 399) in pairs:
            pm, vm = pairs[3, 301].compute_and_differentiate(jd1, jd2)
            pe, ve = pairs[3, 399].compute_and_differentiate(jd1, jd2)
            rows.append((301, 399, pm - pe, (vm - ve) / 86400.0))
            if (0, 10) in pairs and (0, 3) in pairs:
                ps, vs = pairs[0, 10].compute_and_differentiate(jd1, jd2)
                pb, vb = pairs[0, 3].compute_and_differentiate(jd1, jd2)
                rows.append((10, 399, ps - pb - pe, (vs - vb - ve) / 86400.0))
        for target, center, p, v in rows:
            print("%.1f %.17g %d %d %.17g %.17g %.17g %.17g %.17g %.17g" % ((jd1, jd2, target, center) + tuple(p) + tuple(v)))


if __name__ == "__main__":
    main(sys.argv)
