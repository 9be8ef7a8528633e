#!/usr/bin/env bash
# Times the surface builder's whole run on a million random points, without and
# with constraints (two boundaries and 10,000 break-line segments), and prints its
# time and peak memory per point beside the triangulation of a million points alone
# (bench/triangulation_bench, with CGAL when it was built with it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORVEN_TESTS=OFF -DQORVEN_BENCHMARKS=ON
cmake --build "$build" --target qvn_modsurf triangulation_bench

work="$build/builder-bench"
points=1000000
for case in plain constrained; do
  if [[ ! -f "$work/$case/random.xyz" ]]; then
    flags=()
    [[ $case == constrained ]] && flags=(--constraints)
    python3 "$root/scripts/make_bench_survey.py" "$work/$case" random "$points" "${flags[@]}"
  fi
done

export QT_QPA_PLATFORM=offscreen QORVEN_REGISTRY="$work/registry.reg"
# Runs a command and prints its wall time and its peak resident memory per point.
measure() {
  python3 - "$points" "$@" <<'PY'
import resource, subprocess, sys, time
points, command = int(sys.argv[1]), sys.argv[2:]
start = time.monotonic()
subprocess.run(command, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
seconds = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
print(f"{seconds:8.2f} s  {peak / points:6.0f} bytes/point")
PY
}

for case in plain constrained; do
  printf '%-42s' "qvn_modsurf, $case:"
  measure "$build/programs/modsurf/qvn_modsurf" "CAD^random^1^1^1^$work/$case/^1000000"
done
for name in random_1e6 random_1e6_breaklines_1e4; do
  # One case per process, so that each reports its own peak memory.
  "$build/bench/triangulation_bench" --benchmark_filter="/$name/" 2>/dev/null | grep -E "^(Triangulator|CGAL)/"
done
