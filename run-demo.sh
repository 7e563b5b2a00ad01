#!/usr/bin/env bash
# Builds the program, then runs the about command on the sample drawing with the
# bundled script, printing the transcript. The drawing is saved to build/demo.
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
ninja -C "$build" quillarven >/dev/null
mkdir -p "$build/demo"
"$build/bin/quillarven" --script data/demo/about.script \
  --output "$build/demo/sample-out.dxf" data/sample.dxf about
