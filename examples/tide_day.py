"""A day of tides at a gravimeter site, drawn to examples/tide-day.png:
the tide-generating acceleration's up component (the Sun's, the Moon's and
their sum) and its horizontal components, rigid Earth, every 5 minutes.

usage: PYTHONPATH=build/release/python /usr/bin/python3 examples/tide_day.py [OUTPUT.png]
"""

import math
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import syzygy

LAT, LON, HEIGHT = 48.33, 8.33, 589.0  # degrees north, east; metres (a Black Forest valley)
START = syzygy.julian_day(2024, 4, 8.0)  # 2024-04-08 0h UT, a new moon


def main(output="examples/tide-day.png"):
    jd = START + np.arange(0, 24 * 60 + 1, 5) / 1440
    t = syzygy.tidal_acceleration(jd, math.radians(LAT), math.radians(LON), HEIGHT)
    hours = (jd - START) * 24
    fig, (up, hor) = plt.subplots(2, 1, sharex=True, figsize=(7, 4.8), dpi=72)
    up.plot(hours, t["up_nm_s2"], color="black", lw=1.4, label="up, Sun + Moon")
    up.plot(hours, t["moon_up_nm_s2"], color="tab:blue", lw=1, label="Moon")
    up.plot(hours, t["sun_up_nm_s2"], color="tab:orange", lw=1, label="Sun")
    up.set_ylabel("nm/s²")
    up.legend(fontsize=8, ncol=3, loc="upper right")
    up.set_title(f"Tide-generating acceleration, {LAT}°N {LON}°E {HEIGHT:.0f} m, 2024-04-08 UT (rigid Earth)",
                 fontsize=9)
    hor.plot(hours, t["north_nm_s2"], color="tab:green", lw=1, label="north")
    hor.plot(hours, t["east_nm_s2"], color="tab:purple", lw=1, label="east")
    hor.set_ylabel("nm/s²")
    hor.set_xlabel("hours (UT)")
    hor.legend(fontsize=8, ncol=2, loc="lower left")
    for ax in (up, hor):
        ax.grid(True, alpha=0.3)
    hor.set_xticks(range(0, 25, 3))
    fig.tight_layout()
    fig.savefig(output, format="png")
    print(f"{output}: up from {t['up_nm_s2'].min():.1f} to {t['up_nm_s2'].max():.1f} nm/s^2")


if __name__ == "__main__":
    main(*sys.argv[1:])
