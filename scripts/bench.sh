#!/usr/bin/env bash
# Builds the benchmarks in Release (no sanitizers) and runs them all, or those whose
# names match the first argument (a Google Benchmark filter).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORVEN_TESTS=OFF -DQORVEN_BENCHMARKS=ON
cmake --build "$build"
for program in "$build"/bench/*_bench; do
  "$program" --benchmark_filter="${1:-.}"
done
