#!/usr/bin/env bash
# The Python module's tests, run against the module as pip installs it: a wheel
# built from python/ with the PRESET build's library inside, which must carry
# this machine's platform tag, installed offline into a fresh virtual environment
# that also sees Debian's NumPy and pytest (--system-site-packages). The
# environment, the wheel and pip's cache and temporary files stay in build/python/.
# Usage: scripts/test-python.sh [PRESET] (ci by default; the preset must be built).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "test-python: $*" >&2
  exit 1
}

preset=${1:-ci}
scripts/deps-python.sh
library=$PWD/build/$preset/libtarnex.so
tool=$PWD/build/$preset/cli/tarnex
[ -f "$library" ] && [ -x "$tool" ] ||
  fail "build/$preset has no libtarnex.so or cli/tarnex: build it first (cmake --preset $preset && cmake --build --preset $preset)"

work=$PWD/build/python
rm -rf "$work"
mkdir -p "$work/tmp"
trap 'rm -rf "$work/tmp"' EXIT
export TMPDIR=$work/tmp PIP_CACHE_DIR=$work/pip-cache PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONNOUSERSITE=1
unset PYTHONPATH TARNEX_LIBRARY TARNEX_TOOL

echo "=== python: wheel and virtual environment ($preset build)"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
python=$work/venv/bin/python
TARNEX_LIBRARY=$library "$python" -m pip wheel -q --no-build-isolation --no-deps -w "$work/wheels" ./python
wheels=("$work"/wheels/*.whl)
# The wheel carries machine code: it must not claim to suit every platform.
platform=$("$python" -c "import sysconfig; print(sysconfig.get_platform().replace('-', '_').replace('.', '_'))")
[ ${#wheels[@]} -eq 1 ] && [[ ${wheels[0]} == */tarnex-*-py3-none-$platform.whl ]] ||
  fail "expected one wheel tarnex-*-py3-none-$platform.whl, made: $(cd "$work/wheels" && echo *)"
"$python" -m pip install -q --no-build-isolation --no-deps "${wheels[0]}"
(cd "$work" && "$python" -B - "$work/venv") <<'PY'
import pathlib, sys, tarnex
from tarnex import _library
package = pathlib.Path(tarnex.__file__).resolve().parent
assert pathlib.Path(sys.argv[1]).resolve() in package.parents, f"tarnex imported from {package}"
loaded = pathlib.Path(_library.library()._name).resolve()
assert loaded == package / "libtarnex.so", f"the library loaded is {loaded}, not the one in the package"
print(f"installed: {package}, over its own {loaded.name}")
PY
echo "wheel: $(basename "${wheels[0]}")"

echo "=== python tests (installed module)"
TARNEX_INSTALLED=1 TARNEX_TOOL=$tool "$python" -m pytest -q -p no:cacheprovider python/tests
