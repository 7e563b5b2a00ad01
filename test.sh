#!/usr/bin/env bash
# Installs what it needs and this machine lacks (setup.sh), then configures,
# builds and runs every test (unit, end-to-end, short fuzz runs; with clang the
# tests again under sanitizers, those of threads under the thread sanitizer; with
# clang-tidy its checks).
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

# The unit and end-to-end tests in the sanitizer tree of the fuzz targets
# (address and undefined behaviour, clang): a memory fault or undefined
# behaviour fails the run.
if [ "$fuzz" = ON ]; then
  ninja -C "$build-fuzz"
  ctest --test-dir "$build-fuzz" --output-on-failure --no-tests=error -j "$(nproc)"
fi

# The tests of what runs on several threads (reading and writing a drawing in
# pieces) under the thread sanitizer, in a tree of their own: a data race fails the run.
if [ "$fuzz" = ON ]; then
  cmake -S . -B "$build-threads" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILL_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=-fsanitize=thread" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
  ninja -C "$build-threads" tests/cad_tests
  TSAN_OPTIONS=halt_on_error=1 "$build-threads/tests/cad_tests" \
    --gtest_filter='ReadRecords.*:WriteRecords.*:RecordQueue.*' --gtest_brief=1
fi

# clang-tidy with the checks of .clang-tidy over src, tests and bench (the main
# tree is configured with the benchmarks); any finding fails the run.
# TIDY_SKIP: files to leave out, an extended regular expression over the paths
# from the top (default: none).
tidy_skip=${TIDY_SKIP-}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -n "$tidy" ]; then
  tidy_files=$(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" |
    sed "s|^$PWD/||" | grep -E '^(src|tests|bench)/' | grep -Ev "${tidy_skip:-^$}" | sort -u)
  echo "clang-tidy over $(wc -l <<<"$tidy_files") files"
  if ! xargs -r -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet <<<"$tidy_files" \
      >"$build/clang-tidy.out" 2>"$build/clang-tidy.log"; then
    cat "$build/clang-tidy.out"
    echo "clang-tidy found the above (its messages: $build/clang-tidy.log)"
    exit 1
  fi
fi

# The main tree's tests last, so that their summary closes the run.
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
