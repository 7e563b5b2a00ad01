#!/usr/bin/env bash
# Builds the program, then runs the block replacement on the sample drawing with the
# bundled script (every Porte becomes a Fenetre, with an X scale override and the
# door numbers copied), printing the transcript. The sample itself is left alone:
# the result goes to build/demo/sample-replaced.dxf, a picture of each dialog shown
# to build/demo/snapshots/.
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
ninja -C "$build" quillarven >/dev/null
mkdir -p "$build/demo/snapshots"
"$build/bin/quillarven" --script data/demo/replace.script --locale . \
  --snapshots "$build/demo/snapshots" \
  --output "$build/demo/sample-replaced.dxf" data/sample.dxf replace
echo "The resulting drawing is $build/demo/sample-replaced.dxf"
