#!/usr/bin/env bash
# The main job: builds, then runs guide-demo, which writes its log and PNG snapshots to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev
mkdir -p out
./build/dev/apps/guide-demo --out out "$@"
