#!/usr/bin/env bash
# Installs what the build needs and this machine lacks (setup.sh), builds the
# program, then runs the block replacement on the sample drawing with the
# bundled script (every Porte becomes a Fenetre, with an X scale override and
# the door numbers copied), printing the transcript. Nothing the repository
# ships is changed: the result goes to $BUILD_DIR/demo/sample-replaced.dxf, a
# picture of each dialog shown (and of each `look`) to $BUILD_DIR/demo/snapshots/.
# The scripts of the other demos that write beside themselves (the extraction
# and the re-insertion, with the data file they share) are copied to
# $BUILD_DIR/demo/, where README's commands run them.
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD_DIR:-build}
./setup.sh demo
cmake -S . -B "$build" -G Ninja >/dev/null
ninja -C "$build" quillarven >/dev/null
rm -rf "$build/demo/snapshots"
mkdir -p "$build/demo/snapshots" "$build/demo/exchange"
cp data/demo/extract.script data/demo/reinsert.script "$build/demo/"
cp data/demo/exchange/portes.txt "$build/demo/exchange/"
"$build/bin/quillarven" --script data/demo/replace.script --locale . \
  --snapshots "$build/demo/snapshots" \
  --output "$build/demo/sample-replaced.dxf" data/sample.dxf replace
echo "The resulting drawing is $build/demo/sample-replaced.dxf"
