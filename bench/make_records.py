#!/usr/bin/env python3
"""Writes a gravity data file of daily records for the throughput benchmark.

The site header and titles line are those of the New York example; the
records are COUNT consecutive days from START (YYYYMMDD), each at the local
hour HOUR (hh.mmss) with extra hours 0 and an illustrative index value.

usage: make_records.py OUTPUT [--count 20000] [--start 19800101] [--hour 16.00]
"""

import argparse
import datetime
import os
import sys

HEADER = "Lat 40.4251 Lon 74.0021 TZ -5 New York Stock Exchange, Wall Street\n"
TITLES = "Date\tHour\tExtra\tIndex (illustrative values, not market data)\n"


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("output")
    p.add_argument("--count", type=int, default=20000)
    p.add_argument("--start", default="19800101", help="first date, YYYYMMDD")
    p.add_argument("--hour", default="16.00", help="local hour, hh.mmss")
    a = p.parse_args(argv)
    if a.count < 0:
        p.error("--count must not be negative")
    try:
        day = datetime.datetime.strptime(a.start, "%Y%m%d").date()
        float(a.hour)
    except ValueError as e:
        p.error(str(e))
    tmp = a.output + ".tmp"
    with open(tmp, "w", newline="\n") as f:
        f.write(HEADER)
        f.write(TITLES)
        one = datetime.timedelta(days=1)
        for i in range(a.count):
            f.write(f"{day:%Y%m%d}\t{a.hour}\t0\t{10000 + 0.5 * i:.2f}\n")
            day += one
    os.replace(tmp, a.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
