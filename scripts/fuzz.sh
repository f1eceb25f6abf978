#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs every one of them for SECONDS (default 180), QUENVAR_FUZZ_JOBS at a time (default:
# half the cores). Each harness first replays its kept crashing inputs (fuzz/regressions/NAME/),
# then fuzzes from its corpus (build-fuzz/corpus/NAME/, seeded from fuzz/seeds/, the tests'
# examples). Exits non-zero when any harness finds something: the input is in
# build-fuzz/findings/NAME/ and the report in build-fuzz/logs/NAME.log (QUENVAR_FUZZ_BUILD names
# another build folder).
# Usage: scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh
seconds="${1:-180}"
[ $# -gt 0 ] && shift
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;; esac
jobs="${QUENVAR_FUZZ_JOBS:-$(( (QUENVAR_JOBS + 1) / 2 ))}"
out="${QUENVAR_FUZZ_BUILD:-build-fuzz}"

# Warnings are the clang test stage's business (it builds with -Werror); fuzzing goes on regardless.
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUENVAR_SANITIZE=ON -DQUENVAR_FUZZ=ON -DQUENVAR_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" -j "$QUENVAR_JOBS" --target fuzz_all

# The seeds each harness starts from.
seeds_of() {
  case "$1" in
    answer_*|account_*) echo answer ;;
    envelope_fuzz) echo envelope ;;
    base64_fuzz) echo base64 ;;
    restore_payload_fuzz) echo restore ;;
    json_reader_fuzz) echo json ;;
    settings_file_fuzz) echo settings ;;
    script_parser_fuzz) echo script ;;
    field_cipher_fuzz) echo cipher ;;
    server_*) echo server ;;
    http_request_fuzz) echo http ;;
    credential_file_fuzz) echo credentials ;;
    bitmap_font_fuzz) echo font ;;
    jni_text_fuzz) echo text ;;
    save_file_fuzz) echo save ;;
    host_event_fuzz) echo event ;;
    *) echo "fuzz.sh: no seeds named for $1" >&2; return 1 ;;
  esac
}

if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  mapfile -t harnesses < <(find "$out/fuzz" -maxdepth 1 -name '*_fuzz' -type f -executable -printf '%f\n' | sort)
fi
[ ${#harnesses[@]} -gt 0 ] || { echo "fuzz.sh: no harnesses built" >&2; exit 1; }

root="$(pwd)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/cmake/ubsan.supp"

# One harness: replay its regressions, then fuzz. Prints one summary line.
run_one() {
  local name="$1" group corpus findings log regress
  group="$(seeds_of "$name")"
  corpus="$out/corpus/$name"
  findings="$out/findings/$name"
  log="$out/logs/$name.log"
  regress="fuzz/regressions/$name"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  cp -n fuzz/seeds/"$group"/* "$corpus"/ 2>/dev/null || true
  # The harness's own files (settings, fonts, a server's database) go in a folder of this run's,
  # removed however the harness ends (a crash or a time-out leaves its process no clean-up).
  local tmp
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/quenvar-fuzz-$name.XXXXXX")"
  if [ -d "$regress" ] && [ -n "$(ls -A "$regress")" ]; then
    if ! TMPDIR="$tmp" "$out/fuzz/$name" -runs=1 "$regress"/* >"$log.regressions" 2>&1; then
      rm -rf "$tmp"
      echo "FAIL $name: a kept regression input fails again (see $log.regressions)"
      return 1
    fi
  fi
  local rc=0
  TMPDIR="$tmp" "$out/fuzz/$name" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=131072 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || rc=$?
  rm -rf "$tmp"
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  if [ "$rc" -ne 0 ]; then
    echo "FAIL $name: exit $rc after ${runs:-?} executions; input in $findings/, report in $log"
    return 1
  fi
  echo "ok   $name: ${runs:-?} executions in ${seconds} s"
}
export -f run_one seeds_of
export out seconds

started=$SECONDS
status=0
mkdir -p "$out/logs"
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} | tee "$out/logs/summary.txt" || status=1
grep -q '^FAIL' "$out/logs/summary.txt" && status=1
echo "fuzz.sh: ${#harnesses[@]} harnesses, ${seconds} s each, $jobs at a time, $((SECONDS - started)) s in all"
exit $status
