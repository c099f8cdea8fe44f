#!/usr/bin/env python3
"""Writes a gravity data file for the throughput benchmark or the text check.

The site header and titles line are those of the New York example. By
default the records are COUNT consecutive days from START (YYYYMMDD), each at
the local hour HOUR (hh.mm) with extra hours 0 and an illustrative index value.

With --check, the file for comparing two builds' reports instead: daily
records from 1980 to 4717 and hourly ones from 2000 to 2114 (about 2,000,000
in all); the years 1980-1999 alternate the long (YYYYMMDD) and the short
(YYMMDD) date form, the hours step through the day and every other record has
extra hours, of either sign, up to 36.

usage: make_records.py OUTPUT [--count 20000] [--start 19800101] [--hour 16.00]
       make_records.py OUTPUT --check
"""

import argparse
import datetime
import os
import sys

HEADER = "Lat 40.4251 Lon 74.0021 TZ -5 New York Stock Exchange, Wall Street\n"
TITLES = "Date\tHour\tExtra\tIndex (illustrative values, not market data)\n"


def daily(f, day, count, hour):
    one = datetime.timedelta(days=1)
    for i in range(count):
        f.write(f"{day:%Y%m%d}\t{hour}\t0\t{10000 + 0.5 * i:.2f}\n")
        day += one


def date_text(day, i):
    """Short form on every other record of 1980-1999, long form otherwise."""
    if day.year < 2000 and i % 2:
        return f"{day:%y%m%d}"
    return f"{day:%Y%m%d}"


def extra_text(i):
    """0 on even records; otherwise a quarter-hour step in [-36, 36]."""
    if i % 2 == 0:
        return "0"
    return f"{((i * 7919) % 289 - 144) * 0.25:g}"


def check_records(f):
    i = 0
    day, last = datetime.date(1980, 1, 1), datetime.date(4717, 12, 31)
    one = datetime.timedelta(days=1)
    while day <= last:
        hour = f"{i % 24}.{(i * 37) % 60:02d}"
        f.write(f"{date_text(day, i)}\t{hour}\t{extra_text(i)}\t{i}\n")
        day += one
        i += 1
    day, last = datetime.date(2000, 1, 1), datetime.date(2114, 12, 31)
    while day <= last:
        text = date_text(day, i)
        for h in range(24):
            f.write(f"{text}\t{h}.{(i * 13) % 60:02d}\t{extra_text(i)}\t{i}\n")
            i += 1
        day += one


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("output")
    p.add_argument("--count", type=int, default=20000)
    p.add_argument("--start", default="19800101", help="first date, YYYYMMDD")
    p.add_argument("--hour", default="16.00", help="local hour, hh.mm")
    p.add_argument("--check", action="store_true", help="the ~2,000,000-record file for comparing reports")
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
        if a.check:
            check_records(f)
        else:
            daily(f, day, a.count, a.hour)
    os.replace(tmp, a.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
