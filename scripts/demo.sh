#!/usr/bin/env bash
# The main job: builds, then runs guide-demo, which writes its log and PNG snapshots to out/, and frontend-demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev
mkdir -p out
./build/dev/apps/guide-demo --out out "$@"
# Then the developer front end: login scene, area picker and main city, in out/frontend/.
./build/dev/apps/frontend-demo --out out
