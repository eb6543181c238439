#!/usr/bin/env bash
# Builds the tarnex tool, runs every function on the shipped examples and draws
# one picture per function of them into docs/pictures/ (shown in the README and docs/tool.md).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/own-tmpdir.sh

scripts/deps.sh
cmake --preset release -DTARNEX_BUILD_PLOT=ON >/dev/null   # the pictures are what it draws
cmake --build --preset release --target tarnex_cli tarnex_example_cpp
tool=build/release/cli/tarnex

# heading TEXT: what the next results are, underlined.
heading() {
  echo "== $1"
}

run() {
  echo "\$ tarnex $*"
  "$tool" "$@"
  echo
}

# Each example folder's run.sh says which commands to show.
for f in examples/*/run.sh; do
  . "$f"
done

# The C++ example (examples/cpp): a day of one-second samples through tarnex.hpp.
heading "C++: a day of one-second samples through tarnex.hpp"
echo "\$ build/release/examples/cpp/day_of_samples"
build/release/examples/cpp/day_of_samples
echo

# The pictures of README.md and docs/tool.md: --plot beside the same commands (their output is shown above).
heading "The pictures"
pictures=docs/pictures
mkdir -p "$pictures"
picture() {
  local name=$1
  shift
  "$tool" "$@" --plot "$pictures/$name.svg" >/dev/null
  echo "wrote $pictures/$name.svg"
}
picture frequency frequency examples/frequency/data.csv examples/frequency/bins.csv
picture diagonalize diagonalize examples/diagonalize/matrix.csv
picture polycurvefit polycurvefit --header examples/polycurvefit/time.csv examples/polycurvefit/height.csv --degree 2
picture cubicsplines cubicsplines examples/spline/x.csv examples/spline/y.csv
picture calcspline calcspline examples/spline/x.csv examples/spline/table.csv --at-file examples/spline/grid.csv
picture smoothsg smoothsg examples/smooth/noisy.csv --window 3 --order 1
picture smoothweights smoothweights examples/smooth/noisy.csv examples/smooth/weights.csv --divisor 9
