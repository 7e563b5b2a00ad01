#!/usr/bin/env bash
# Configures, builds and runs every test (unit, end-to-end, short fuzz runs).
set -euo pipefail
cd "$(dirname "$0")"
build=${BUILD_DIR:-build}
fuzz=OFF
if command -v clang++ >/dev/null 2>&1; then fuzz=ON; fi

cmake -S . -B "$build" -G Ninja -DQUILL_BENCH=ON >/dev/null
ninja -C "$build"

# The fuzz targets need clang; they are built in a tree of their own.
if [ "$fuzz" = ON ]; then
  cmake -S . -B "$build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_FUZZ=ON \
    -DQUILL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
  ninja -C "$build-fuzz" $(ninja -C "$build-fuzz" -t targets all | sed -n 's/^\(fuzz_[a-z_0-9]*\):.*/\1/p' | sort -u)
  for f in "$build-fuzz"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="fuzz/corpus/${name#fuzz_}"
    mkdir -p "$build-fuzz/corpus-$name"
    echo "fuzzing $name for 10 s"
    "$f" -max_total_time=10 -timeout=5 -rss_limit_mb=2048 "$build-fuzz/corpus-$name" \
      $( [ -d "$corpus" ] && echo "$corpus" ) >"$build-fuzz/$name.log" 2>&1 \
      || { tail -n 40 "$build-fuzz/$name.log"; exit 1; }
  done
fi

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
