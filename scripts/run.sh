#!/usr/bin/env bash
# Builds the program and starts it. The data folder is the program's own
# folder (build/src/app) unless KAVANTO_HOME names another.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kavanto
exec build/src/app/kavanto "$@"
