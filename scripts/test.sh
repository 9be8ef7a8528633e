#!/usr/bin/env bash
# Sets up what is missing on a fresh Debian 12 machine, builds the whole suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test, the
# programs' tests a second time under LC_ALL=es_ES.UTF-8.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQORVEN_SANITIZE=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 1200 -j "$(nproc)"
# Once more the programs' tests as the suite's users run the programs: in a locale
# with decimal commas, which QApplication makes the process locale.
LC_ALL=es_ES.UTF-8 ctest --test-dir "$build" --output-on-failure --timeout 1200 -j "$(nproc)" -L programs
