"""gravity's report against the same force from JPL DE405 (tools/force_vs_de405.py):
the accuracy the README, the manual page and gravity_force's docstring state."""

import importlib
import math
import sys

import pytest

pytest.importorskip("casacore.tables", reason="python3-casacore is not installed")
pytest.importorskip("erfa", reason="python3-erfa is not installed")

ARCSEC = math.pi / 648000


@pytest.fixture(scope="module")
def tool(source_dir):
    sys.path.insert(0, str(source_dir / "tools"))
    try:
        module = importlib.import_module("force_vs_de405")
    finally:
        sys.path.pop(0)
    if not module.DE405.is_dir():
        pytest.skip(f"DE405 is not installed ({module.DE405}; Debian package casacore-data-jpl-de405)")
    return module


@pytest.mark.parametrize("delta_t, max_relative, max_angle", [
    # The stated accuracy: DE405 at the true instant, TT = UT + Delta-T. gravity
    # evaluates its series at UT, so the Sun and the Moon lag by Delta-T (33-100 s
    # over 1960-2059): up to 5.2 arcsec in the total's direction over 600 records.
    (True, 1e-5, 6 * ARCSEC),
    # With DE405 also evaluated at TT = UT, what is left is the theories' and the
    # reductions' own error and the report's six digits: 0.55 arcsec, 2e-6.
    (False, 1e-5, 1 * ARCSEC),
], ids=["true instant", "same instant"])
def test_force_agrees_with_de405(tool, gravity_exe, delta_t, max_relative, max_angle):
    s = tool.summary(tool.compare(gravity_exe, per_site=10, seed=7, delta_t=delta_t))
    assert s["records"] == 10 * len(tool.SITES)
    assert s["max_relative_magnitude"] < max_relative, s
    assert s["max_angle_rad"] < max_angle, s
    # The constants, not the positions, make the 1% against current masses:
    # 8.004e44 and 2.953476e37 N m^2 are 0.99% and 0.87% above G M M_earth from
    # DE405's masses and CODATA 2018 G, and the Sun's pull dominates the sum.
    assert 0.9900 < s["masses_ratio_min"] <= s["masses_ratio_max"] < 0.9905, s
