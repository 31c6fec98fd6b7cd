#!/usr/bin/env bash
# Fuzzes every target (or the ones named) for MINUTES minutes each, side by side, with libFuzzer
# under the address and undefined-behaviour sanitizers. Inputs that crash land in
# fuzz/crashes/<target>/ to be kept in the repository; new interesting inputs collect in
# build/fuzz/corpus/<target>/, and with FUZZ_MERGE=1 the ones that add coverage are merged into
# fuzz/corpus/<target>/. Prints each target's executions, coverage and corpus size.
# Usage: tools/fuzz.sh [MINUTES] [TARGET...]   (default: 10 minutes, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
minutes="${1:-10}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(SceneTextFuzz SceneEditFuzz SaveFuzz)

tools/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/logs" "fuzz/crashes/$t"
  (
    cd "build/fuzz/corpus/$t"
    "$root/build/fuzz/fuzz/$t" -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$root/fuzz/crashes/$t/" \
      "$root/build/fuzz/corpus/$t" "$root/fuzz/corpus/$t" >"$root/build/fuzz/logs/$t.log" 2>&1
  ) &
done

status=0
for job in $(jobs -p); do wait "$job" || status=1; done

for t in "${targets[@]}"; do
  log="build/fuzz/logs/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+\/[0-9]+[a-zA-Z]*).*/\1/p' <<<"$last")
  verdict=clean
  grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|==[0-9]+== ?ERROR' "$log" && verdict="FAILED (see $log)"
  echo "fuzz: $t: ${runs:-?} executions in $minutes min, cov ${cov:-?}, features ${ft:-?}, corpus ${corp:-?}: $verdict"
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "build/fuzz/fuzz/$t" -merge=1 "fuzz/corpus/$t" "build/fuzz/corpus/$t" >>"$log" 2>&1
  fi
done
exit $status
