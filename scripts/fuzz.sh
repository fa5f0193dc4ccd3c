#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 600), side by side on the machine's
# cores, in the sanitizer tree (scripts/sanitize.sh builds it). New inputs go to
# build-san/fuzz/corpus/<target>, apart from the committed seeds in fuzz/corpus;
# a crash, a hang (-timeout) or a memory blow-up (-rss_limit_mb, -malloc_limit_mb)
# is written to build-san/fuzz/findings/<target>/ and fails the run.
#   KAVANTO_FUZZ_TARGETS="fuzz_xls fuzz_xlsx"  only these
#   KAVANTO_FUZZ_WORKERS=2                      processes per target (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
targets=(${KAVANTO_FUZZ_TARGETS:-fuzz_xlsx fuzz_xls fuzz_report_template fuzz_report_expression fuzz_settings
  fuzz_column_layout fuzz_entry_texts})
workers="${KAVANTO_FUZZ_WORKERS:-1}"
bash scripts/install-deps.sh
KAVANTO_TARGETS="${targets[*]}" bash scripts/sanitize.sh
# The limits CTest replays the seeds with, read from fuzz/CMakeLists.txt so that
# the two never differ: the workbook targets take inputs as large as their
# hostile seeds, and time for the largest sheet the readers accept.
limits_of() { sed -n "s/^set($1 \(.*\))\$/\1/p" fuzz/CMakeLists.txt; }
read -ra limits <<< "$(limits_of KAVANTO_FUZZ_LIMITS)"
read -ra workbook_limits <<< "$(limits_of KAVANTO_FUZZ_WORKBOOK_LIMITS)"
if [ ${#limits[@]} -eq 0 ] || [ ${#workbook_limits[@]} -eq 0 ]; then
  echo "fuzz.sh: the limits are missing from fuzz/CMakeLists.txt" >&2
  exit 1
fi
out="$PWD/build-san/fuzz"
export QT_QPA_PLATFORM=offscreen
# A small quarantine, so the RSS limit measures what the program holds, not freed memory ASan keeps back.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  fork=()
  if [ "$workers" -gt 1 ]; then fork=(-fork="$workers" -ignore_crashes=0); fi
  extra=()
  case "$t" in fuzz_xls|fuzz_xlsx) extra=("${workbook_limits[@]}") ;; esac
  "$out/$t" "${limits[@]}" "${extra[@]}" "${fork[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="fuzz/dict/$t.dict" -artifact_prefix="$out/findings/$t/" \
    "$out/corpus/$t" "fuzz/corpus/$t" > "$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "$t: clean ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    status=1
    echo "$t: FINDING, see $out/$t.log and $out/findings/$t/"
  fi
done
exit $status
