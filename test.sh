#!/usr/bin/env bash
# Installs what it needs and this machine lacks (setup.sh), then configures,
# builds and runs every test (unit, end-to-end, short fuzz runs).
# BUILD_DIR names the build tree (default: build); FUZZ_SECONDS the time of each
# fuzz run (default: 10).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh test
build=${BUILD_DIR:-build}
fuzz_seconds=${FUZZ_SECONDS:-10}
fuzz=OFF
if command -v clang++ >/dev/null 2>&1; then fuzz=ON; fi

cmake -S . -B "$build" -G Ninja -DQUILL_BENCH=ON >/dev/null
ninja -C "$build"

# The fuzz targets need clang; they are built in a tree of their own, with the
# libraries instrumented too so that the fuzzer sees their coverage.
if [ "$fuzz" = ON ]; then
  cmake -S . -B "$build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_FUZZ=ON \
    -DQUILL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
  targets=$(ninja -C "$build-fuzz" -t targets all | sed -n 's/^\(fuzz_[a-z_0-9]*\):.*/\1/p' | sort -u)
  if [ -n "$targets" ]; then
    # shellcheck disable=SC2086
    ninja -C "$build-fuzz" $targets
  fi
  for name in $targets; do
    f="$build-fuzz/fuzz/$name"
    [ -x "$f" ] || continue
    corpus="fuzz/corpus/${name#fuzz_}"
    mkdir -p "$build-fuzz/corpus-$name"
    echo "fuzzing $name for $fuzz_seconds s"
    "$f" -max_total_time="$fuzz_seconds" -timeout=5 -rss_limit_mb=2048 "$build-fuzz/corpus-$name" \
      $( [ -d "$corpus" ] && echo "$corpus" ) >"$build-fuzz/$name.log" 2>&1 \
      || { tail -n 40 "$build-fuzz/$name.log"; exit 1; }
  done
fi

ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
