#!/bin/sh
# A compiler launcher for one experiment only: it turns fused multiply-adds on
# (-ffp-contract=fast in place of -ffp-contract=off) for the library's sources,
# so that the golden test shows what the rule protects. Never for a real build.
# Usage (CMAKE_CXX_COMPILER_LAUNCHER): contract-on.sh COMPILER ARG...
library=0
for arg; do
  case "$arg" in
    */src/*.cpp) library=1 ;;
  esac
done
[ $library = 1 ] || exec "$@"
compiler=$1
shift
for arg; do
  shift
  [ "$arg" = -ffp-contract=off ] && arg=-ffp-contract=fast
  set -- "$@" "$arg"
done
exec "$compiler" "$@"
