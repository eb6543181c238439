"""Installs the package with the library built in the repository, when there is one.

The library goes into the package as tarnex/libtarnex.so, where the module looks
first after TARNEX_LIBRARY: TARNEX_LIBRARY names the file to take, else the
release build's (then the ci build's) is taken. Without either the package
finds the library at run time through TARNEX_LIBRARY or the library path.

A wheel that carries the library holds machine code, so it is tagged for this
platform (py3-none-linux_x86_64 on x86-64 Linux); without it the wheel is pure.
Inside the repository setuptools builds under build/python/, not in python/.
"""
import os
import pathlib
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # setuptools before 70.1 has it from the wheel package
    try:
        from wheel.bdist_wheel import bdist_wheel
    except ImportError:
        bdist_wheel = None

HERE = pathlib.Path(__file__).resolve().parent
REPOSITORY = HERE.parent


def built_library():
    explicit = os.environ.get("TARNEX_LIBRARY")
    if explicit:
        return pathlib.Path(explicit)
    for preset in ("release", "ci"):
        path = REPOSITORY / "build" / preset / "libtarnex.so"
        if path.exists():
            return path
    return None


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        # The prototypes come from the export manifest, which the package carries beside itself.
        manifest = REPOSITORY / "src" / "resources" / "exports.json"
        if manifest.exists():
            shutil.copyfile(manifest, pathlib.Path(self.build_lib) / "tarnex" / "exports.json")
        library = built_library()
        if library is not None:
            target = pathlib.Path(self.build_lib) / "tarnex" / "libtarnex.so"
            shutil.copyfile(library, target)  # the file itself, not the soname links


commands = {"build_py": BuildWithLibrary}
if bdist_wheel is not None:
    class PlatformWheel(bdist_wheel):
        def finalize_options(self):
            super().finalize_options()
            self.root_is_pure = built_library() is None

        def get_tag(self):
            python, abi, platform = super().get_tag()
            if self.root_is_pure:
                return python, abi, platform
            # ctypes loads the library: any Python 3 will do, only the machine matters.
            return "py3", "none", platform

    commands["bdist_wheel"] = PlatformWheel

options = {}
if (REPOSITORY / "CMakeLists.txt").exists():
    work = REPOSITORY / "build" / "python"
    work.mkdir(parents=True, exist_ok=True)  # egg_info wants its folder to exist
    options = {"build": {"build_base": str(work / "setuptools")}, "egg_info": {"egg_base": str(work)}}

setup(cmdclass=commands, options=options)
