"""Installs the package with the library built in the repository, when there is one.

The library goes into the package as tarnex/libtarnex.so, where the module looks
first after TARNEX_LIBRARY: TARNEX_LIBRARY names the file to take, else the
release build's (then the ci build's) is taken. Without either the package
finds the library at run time through TARNEX_LIBRARY or the library path.
"""
import os
import pathlib
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = pathlib.Path(__file__).resolve().parent


def built_library():
    explicit = os.environ.get("TARNEX_LIBRARY")
    if explicit:
        return pathlib.Path(explicit)
    for preset in ("release", "ci"):
        path = HERE.parent / "build" / preset / "libtarnex.so"
        if path.exists():
            return path
    return None


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        library = built_library()
        if library is not None:
            target = pathlib.Path(self.build_lib) / "tarnex" / "libtarnex.so"
            shutil.copyfile(library, target)  # the file itself, not the soname links


setup(cmdclass={"build_py": BuildWithLibrary})
