"""Long calls: the range cap of the event searches, Ctrl-C during a long
computation, and a data file that never ends a line."""

import signal
import subprocess
import sys
import time

import pytest

import syzygy

YEAR = 366.0


@pytest.mark.parametrize("call", [
    lambda: syzygy.phases(0.0, 1e9),
    lambda: syzygy.phases(2451545.0, 2451545.0 + YEAR * (syzygy.MAX_SPAN_YEARS + 1)),
    lambda: syzygy.seasons(0, syzygy.MAX_SPAN_YEARS),
    lambda: syzygy.seasons(-1e12, 1e12),
    lambda: syzygy.eclipses(0.0, 1e9),
    lambda: syzygy.eclipses(0.0, YEAR * (syzygy.MAX_SPAN_YEARS + 1), "lunar"),
], ids=["phases-1e9", "phases-just-past", "seasons-just-past", "seasons-huge", "eclipses-1e9",
        "eclipses-just-past"])
def test_event_searches_refuse_a_range_past_the_cap(call):
    start = time.monotonic()
    with pytest.raises(ValueError, match="longer than 20000 years"):
        call()
    assert time.monotonic() - start < 1.0  # refused before any work


def test_seasons_refuses_years_that_are_not_integers():
    for bad in [(2024.5, 2025), (2024, float("inf")), (float("nan"), 2024)]:
        with pytest.raises(ValueError, match="integers"):
            syzygy.seasons(*bad)
    assert syzygy.seasons(2024, 2023).size == 0


LONG_CALLS = {
    # Each runs for many seconds uninterrupted on two cores. (The eclipses over
    # the whole capped span take well under a second: nothing to interrupt.)
    "gravity_force": "syzygy.gravity_force(np.full(3_000_000, 20240102), 16.0, 0.0, 40.4251, 74.0021, -5.0)",
    "phases": "syzygy.phases(0.0, 366.0 * 19999)",
    "moon_position": "syzygy.moon_position(np.linspace(-10, 10, 5_000_000))",
    "rise_set_events": "syzygy.rise_set_events('moon', 2451545.0, 2451545.0 + 146000, 0.7, 0.2)",
}


@pytest.mark.parametrize("name", sorted(LONG_CALLS))
def test_ctrl_c_stops_a_long_call_promptly(name, package_env, tmp_path):
    code = ("import sys, numpy as np, syzygy\n"
            "syzygy.gravity_force(20240102, 16.0, 0.0, 40.4251, 74.0021, -5.0)  # terms read\n"
            "print('started', flush=True)\n"
            f"{LONG_CALLS[name]}\n"
            "print('finished', flush=True)\n")
    # SIGINT to its default in the child, so that Python installs its handler
    # even when this run inherited the signal ignored (a background job).
    child = subprocess.Popen([sys.executable, "-c", code], env=package_env, cwd=tmp_path,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    try:
        assert child.stdout.readline() == "started\n"
        time.sleep(0.5)  # well inside the call
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = child.communicate(timeout=30)
        elapsed = time.monotonic() - sent
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert "finished" not in out  # stopped, not completed
    assert "KeyboardInterrupt" in err and child.returncode != 0, err
    assert elapsed < 1.5, f"{name} took {elapsed:.2f} s to stop"
