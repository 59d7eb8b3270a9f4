#!/usr/bin/env bash
# Configures and builds one preset (default: dev).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
if [ "$preset" = fuzz ]; then
  # Only the harnesses (and what they link) are built with clang.
  cmake --build --preset fuzz -j "$(nproc)" --target fuzzers
else
  cmake --build --preset "$preset" -j "$(nproc)"
fi
