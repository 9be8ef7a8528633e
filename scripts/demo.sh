#!/usr/bin/env bash
# The main job: builds the suite in Release, installs the English message texts into
# a registry store of the demo's own, starts qvn_modsurf on the bundled sample survey
# exactly as the CAD host does (headless), and prints the surface it built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/demo"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQORVEN_TESTS=OFF -DQORVEN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target qvn_modsurf qvn_texts describe_surface

job="$build/main-job"
rm -rf "$job"
mkdir -p "$job"
export QORVEN_REGISTRY="$job/registry.reg"
"$build/platform/registry/qvn_texts" en

# The surfaces folder: a copy of the sample survey, so the repository stays clean.
surfaces="$job/surfaces"
mkdir -p "$surfaces"
cp "$root"/samples/hillside.* "$surfaces"/

# Field 0 is the caller's and unused; then the surface name, the three flags that
# read the boundary, break-line and exclusion files, the folder and the longest
# triangle side in metres.
echo "qvn_modsurf \"CAD^hillside^1^1^1^$surfaces/^60\""
QT_LOGGING_RULES="default.warning=false" env -u DISPLAY -u WAYLAND_DISPLAY "$build/programs/modsurf/qvn_modsurf" "CAD^hillside^1^1^1^$surfaces/^60"
echo
"$build/examples/describe_surface" "$surfaces/hillside.dsp"
