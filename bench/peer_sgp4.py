#!/usr/bin/env python3
"""Positions per CPU-second of python3-sgp4's array API for one satellite.

    peer_sgp4.py LINE1 LINE2 COUNT

Propagates the element set to COUNT instants one second apart from its epoch
with Satrec.sgp4_array (one call), best of three, and prints the rate.
Exits 77 when the sgp4 package or numpy cannot be imported.
"""
import sys
import time

try:
    import numpy as np
    from sgp4.api import Satrec
except ImportError:
    sys.exit(77)

line1, line2, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
sat = Satrec.twoline2rv(line1, line2)
jd = np.full(count, sat.jdsatepoch)
fr = sat.jdsatepochF + np.arange(count) / 86400.0
best = float('inf')
for _ in range(3):
    t0 = time.process_time()
    e, r, v = sat.sgp4_array(jd, fr)
    best = min(best, time.process_time() - t0)
print('%.6g' % (count / best))
