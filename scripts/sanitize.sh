#!/usr/bin/env bash
# The sanitizer tree: the whole program, its tests and the fuzz targets built with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer (build-san/). With
# "test" it then runs every test and replays every fuzz seed there; scripts/fuzz.sh
# builds the same tree.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVANTO_FUZZ=ON \
  ${CI:+-DCMAKE_COMPILE_WARNING_AS_ERROR=ON} \
  "${launcher[@]}" >/dev/null
cmake --build build-san -j"${KAVANTO_JOBS:-$(nproc)}" ${KAVANTO_TARGETS:+--target $KAVANTO_TARGETS}
if [ "${1:-}" = test ]; then
  supp="$PWD/fuzz/lsan.supp"
  cd build-san
  # Stop at the first fault of either kind, with the stack that led to it.
  QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$supp:print_suppressions=0" \
    ctest --output-on-failure -j"${KAVANTO_JOBS:-$(nproc)}"
fi
