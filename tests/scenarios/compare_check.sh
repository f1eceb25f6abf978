#!/usr/bin/env bash
# quenvar-script --compare: a run whose trace matches says so and exits 0; a run compared with
# an altered trace names the first differing line with context and exits 3.
# Usage: compare_check.sh RUNNER SCRIPT EXPECTED
set -euo pipefail
runner="$1" script="$2" expected="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

out="$("$runner" --compare "$expected" "$script")"
[ "$out" = "traces agree: $(wc -l <"$expected") lines" ] || { echo "unexpected: $out"; exit 1; }

# The fifth line changed: the report points at it.
awk 'NR == 5 { print "store bet 5"; next } { print }' "$expected" >"$work/altered"
status=0
"$runner" --compare "$work/altered" "$script" >"$work/report" || status=$?
[ "$status" -eq 3 ] || { echo "exit $status, not 3"; cat "$work/report"; exit 1; }
grep -qx "traces differ at line 5" "$work/report" || { echo "no line number:"; cat "$work/report"; exit 1; }
grep -qx "> 5: store bet 5" "$work/report" || { echo "no expected line:"; cat "$work/report"; exit 1; }
grep -qx "> 5: $(sed -n 5p "$expected")" "$work/report" || { echo "no actual line:"; cat "$work/report"; exit 1; }
echo "compare: agreement and the first difference reported"
