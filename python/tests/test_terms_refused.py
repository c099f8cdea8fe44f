"""Terms pairs that are whole but wrong are refused by every entry point that
reads terms, before anything is computed: a pair shifted by one record,
another planet's block in a slot (with or without a digest file), and an
in-range change caught by the digest. A pair without its digest file is read,
after one warning saying so."""

import pathlib
import re
import shutil
import struct
import warnings

import numpy as np
import pytest

import syzygy

NAMES = ("PLANETS.NDX", "PLANETS.DAT", "PLANETS.SUM")
PACKAGE_TERMS = pathlib.Path(syzygy.__file__).resolve().parent / "terms"


def _pair(folder, ndx=None, dat=None, digest=True):
    folder.mkdir()
    for name in NAMES:
        if name != "PLANETS.SUM" or digest:
            shutil.copy(PACKAGE_TERMS / name, folder / name)
    if ndx is not None:
        (folder / "PLANETS.NDX").write_bytes(ndx)
    if dat is not None:
        (folder / "PLANETS.DAT").write_bytes(dat)
    return folder


def _earth_r0_times_095(ndx, dat):
    series = struct.unpack_from("<36h", ndx, 72 * 3)
    r0 = series[0] + sum(series[2 * s + 1] for s in range(12))
    (a,) = struct.unpack_from("<d", dat, 24 * r0)
    altered = bytearray(dat)
    struct.pack_into("<d", altered, 24 * r0, 0.95 * a)
    return bytes(altered)


@pytest.fixture
def pairs(tmp_path):
    ndx = (PACKAGE_TERMS / "PLANETS.NDX").read_bytes()
    dat = (PACKAGE_TERMS / "PLANETS.DAT").read_bytes()
    return {
        "shifted": (_pair(tmp_path / "shifted", dat=dat[24:]),
                    "PLANETS.DAT: the Earth (body 3): series L0 does not begin with its constant term"),
        "mars-is-jupiter": (_pair(tmp_path / "mars", ndx=ndx[:288] + ndx[360:432] + ndx[360:]),
                            "PLANETS.DAT: Mars (body 4): the distance at J2000.0"),
        "r0-times-0.95": (_pair(tmp_path / "r0", dat=_earth_r0_times_095(ndx, dat)),
                          "PLANETS.DAT: does not match its SHA-256 digest"),
        "mars-is-jupiter-no-digest": (
            _pair(tmp_path / "mars-nosum", ndx=ndx[:288] + ndx[360:432] + ndx[360:], digest=False),
            "PLANETS.DAT: Mars (body 4): the distance at J2000.0"),
    }


def test_every_entry_point_refuses(pairs):
    for name, (folder, message) in pairs.items():
        with pytest.raises(syzygy.TermsError, match=re.escape(str(folder / message))):
            syzygy.PlanetTerms.load(folder)
        with pytest.raises(syzygy.TermsError):
            syzygy.gravity_force(20240102, 16.0, 0.0, 40.4251, 74.0021, -5.0, terms=folder)
        with pytest.raises(syzygy.TermsError):
            syzygy.sun_apparent(2460311.5, terms=folder)


def test_pair_without_digest_is_read_after_one_warning(tmp_path):
    folder = _pair(tmp_path / "nosum", digest=False)
    notice = f"{folder}/PLANETS.SUM: no digest of the terms files; the pair is read without its SHA-256 check"
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        force = syzygy.gravity_force(20240102, 16.0, 0.0, 40.4251, 74.0021, -5.0, terms=folder)
        sun = syzygy.sun_apparent(2460311.5, terms=folder)
        venus = syzygy.PlanetTerms.load(folder).heliocentric(2, [-0.07, 0.24])
        again = syzygy.gravity_force(20240102, 16.0, 0.0, 40.4251, 74.0021, -5.0, terms=folder)
    said = [str(w.message) for w in caught if issubclass(w.category, UserWarning)]
    assert said == [notice], said
    # The same numbers as with the digest.
    np.testing.assert_array_equal(force, syzygy.gravity_force(20240102, 16.0, 0.0, 40.4251, 74.0021, -5.0,
                                                             terms=PACKAGE_TERMS))
    np.testing.assert_array_equal(again, force)
    np.testing.assert_array_equal(sun, syzygy.sun_apparent(2460311.5, terms=PACKAGE_TERMS))
    np.testing.assert_array_equal(venus, syzygy.PlanetTerms.load(PACKAGE_TERMS).heliocentric(2, [-0.07, 0.24]))


def test_warning_as_error_refuses_the_pair_without_digest(tmp_path):
    folder = _pair(tmp_path / "strict", digest=False)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(UserWarning, match="PLANETS.SUM: no digest of the terms files"):
            syzygy.PlanetTerms.load(folder)
