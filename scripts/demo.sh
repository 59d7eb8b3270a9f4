#!/usr/bin/env bash
# The main job: builds, then runs guide-demo, which writes its log and PNG snapshots to out/, and frontend-demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev
mkdir -p out
./build/dev/apps/guide-demo --out out "$@"
# A second player against a front server of its own: stopped at a city step, then resumed by a new game
# process, which starts at the step the server held (out/second-player/).
./build/dev/server/front-server --port 0 --http-port 0 > out/front-server.txt 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^front-server port' out/front-server.txt && break; sleep 0.1; done
PORT=$(sed -n 's/^front-server port \([0-9]*\).*/\1/p' out/front-server.txt)
./build/dev/apps/guide-demo --out out/second-player/first --server "127.0.0.1:$PORT" --user second \
    --stop-at UPGRADE_BARRACK
./build/dev/apps/guide-demo --out out/second-player/second --server "127.0.0.1:$PORT" --user second
kill "$SERVER" 2>/dev/null || true
# Then the developer front end: login scene, area picker and main city, in out/frontend/.
./build/dev/apps/frontend-demo --out out
