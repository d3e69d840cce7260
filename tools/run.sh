#!/usr/bin/env bash
# Installs what is needed, builds, and starts Tarvesta on the pool files beside build/tarvesta.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
exec build/tarvesta
