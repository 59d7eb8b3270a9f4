#!/usr/bin/env bash
# Runs every test: the suite, the suite again under ASan+UBSan, then each fuzzer for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"

bash scripts/install-deps.sh
bash scripts/check-format.sh

bash scripts/build.sh dev
ctest --test-dir build/dev -j "$jobs" --output-on-failure --timeout 300

bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 600

if [ -f fuzz/CMakeLists.txt ]; then
  bash scripts/build.sh fuzz
  bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi
echo "all test stages passed"
