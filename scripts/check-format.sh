#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what .clang-format says it should look like.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --style=file --dry-run -Werror
