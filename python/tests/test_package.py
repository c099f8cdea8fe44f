"""The package's face: its public names, its command-line help, and the
examples in its docstrings, run as doctests."""

import doctest
import subprocess
import sys

import syzygy
import syzygy.__main__ as cli


def test_only_public_names_are_shown():
    shown = dir(syzygy)
    assert shown == sorted(syzygy.__all__ + ["__version__"])
    # Every public name the module defines is listed, and nothing it imports.
    defined = {n for n in vars(syzygy) if not n.startswith("_")}
    assert defined == set(syzygy.__all__)
    for name in ("np", "os", "re", "pathlib", "dataclasses", "annotations"):
        assert not hasattr(syzygy, name), name


def test_help_is_whole(package_env, tmp_path):
    result = subprocess.run([sys.executable, "-m", "syzygy", "--help"], env=package_env, cwd=tmp_path,
                            capture_output=True, text=True)
    assert result.returncode == 0
    # The description, every sentence of it, and the three commands.
    text = " ".join(result.stdout.split())
    assert " ".join(cli.__doc__.split()) in text
    for command in ("plot", "table", "stats"):
        assert command in text


def test_docstring_examples():
    for module in (syzygy, cli):
        result = doctest.testmod(module, extraglobs={"syzygy": syzygy},
                                 optionflags=doctest.NORMALIZE_WHITESPACE)
        assert result.failed == 0, module.__name__
