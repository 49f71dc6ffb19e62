#!/usr/bin/env bash
# Sets everything up (packages, assets, build) and starts the game.
# Arguments are passed to the game, e.g. ./run.sh --now 2027-01-01T09:00:00
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
[ -x scripts/assets.sh ] && scripts/assets.sh
cmake --preset release >/dev/null
cmake --build --preset release -- -j"$(nproc)" tessly
exec build/release/tessly "$@"
