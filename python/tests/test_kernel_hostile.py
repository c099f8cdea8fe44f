"""A loaded kernel is the process's own: truncating or rewriting the file
during a long call changes neither the call's answers nor kills the
interpreter; special files are refused at once."""

import os
import subprocess
import sys
import textwrap
import time

import numpy as np
import pytest

import syzygy

KERNEL = "syzygy/ephem/testdata/de405-2024-01.bsp"

# The child: loads the kernel, says so, computes the tide at many instants
# over the kernel's span, and saves the answers with the call's start and end.
CHILD = textwrap.dedent("""
    import sys, time
    import numpy as np
    import syzygy
    kernel = syzygy.Ephemeris.load(sys.argv[1])
    jd = np.linspace(2460306.5, 2460366.5, int(sys.argv[3]))
    print("loaded", flush=True)
    sys.stdin.readline()
    start = time.time()
    a = syzygy.tidal_acceleration(jd, 0.7, -1.3, 120.0, terms=kernel)
    end = time.time()
    np.save(sys.argv[2], np.stack([a["up_nm_s2"], a["north_nm_s2"], a["east_nm_s2"]]))
    print(start, end, flush=True)
""")


def spoil_in_place(path):
    """Doubles every double from the fourth record on, the size kept."""
    with open(path, "r+b") as f:
        f.seek(3 * 1024)
        data = np.frombuffer(f.read(), "<f8") * 2
        f.seek(3 * 1024)
        f.write(data.tobytes())


@pytest.mark.parametrize("change", ["truncate", "rewrite in place", "copy a short file over it"])
def test_a_long_call_keeps_the_kernel_it_loaded(tmp_path, source_dir, package_env, change):
    clean = source_dir / KERNEL
    live = tmp_path / "live.bsp"
    live.write_bytes(clean.read_bytes())
    instants = 120000
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(live), str(tmp_path / "out.npy"), str(instants)],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             env=package_env)
    try:
        assert child.stdout.readline() == "loaded\n"
        child.stdin.write("go\n")
        child.stdin.flush()
        time.sleep(0.3)
        changed_at = time.time()
        if change == "truncate":
            os.truncate(live, 1000)
        elif change == "rewrite in place":
            spoil_in_place(live)
        else:
            with open(live, "wb") as f:  # as cp does: the same file, cut and written again
                f.write(clean.read_bytes()[:5000])
        out, err = child.communicate(timeout=300)
    finally:
        if child.poll() is None:
            child.kill()
    assert child.returncode == 0, err
    start, end = map(float, out.split())
    assert start < changed_at < end, "the call ended before the file was changed: give it more instants"
    got = np.load(tmp_path / "out.npy")
    jd = np.linspace(2460306.5, 2460366.5, instants)
    a = syzygy.tidal_acceleration(jd, 0.7, -1.3, 120.0, terms=syzygy.Ephemeris.load(clean))
    assert np.array_equal(got, np.stack([a["up_nm_s2"], a["north_nm_s2"], a["east_nm_s2"]]))
    with pytest.raises(syzygy.EphemerisError, match="live.bsp: "):
        syzygy.Ephemeris.load(live)  # the changed file, read again, is refused


def test_special_files_are_refused_at_once(tmp_path, package_env):
    fifo = tmp_path / "kernel.bsp"
    os.mkfifo(fifo)
    for path, kind in [(fifo, "a FIFO"), ("/dev/null", "a character device"), (tmp_path, "a folder")]:
        script = f"import syzygy\ntry:\n    syzygy.Ephemeris.load({str(path)!r})\nexcept syzygy.EphemerisError as e:\n" \
                 f"    print(e)\n"
        r = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=20,
                           env=package_env)
        assert r.returncode == 0, r.stderr
        assert r.stdout.startswith(f"{path}: not a kernel file but {kind}"), r.stdout
