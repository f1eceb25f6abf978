#!/usr/bin/env bash
# clang-tidy with the project's checks (.clang-tidy) over C++ sources, warnings being errors.
# Usage: scripts/tidy.sh [changed|all|since REV] [BUILD_DIR]
#   changed (default): the .cpp files changed against main (on main itself: by the last commit),
#                      and for each changed header the .cpp file beside it, or (a header of its
#                      own, such as a test fixture) one compiled .cpp file that includes it
#   since REV:         the same for every change after REV (each of those commits may be the
#                      last one when CI runs)
#   all:               every .cpp file of the tree (some minutes)
# BUILD_DIR (default build-tidy/) is only configured, with clang++, for its compile commands.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/env.sh
scope="${1:-changed}"
base=""
if [ "$scope" = since ]; then
  base="${2:?tidy.sh since needs a revision}"
  shift
fi
dir="${2:-build-tidy}"

cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

sources=()
if [ "$scope" = all ]; then
  mapfile -t sources < <(git ls-files '*.cpp')
else
  if [ -n "$base" ]; then
    :
  elif [ "$(git rev-parse --abbrev-ref HEAD)" = main ] || ! git rev-parse -q --verify main >/dev/null; then
    base="HEAD~1"
  else
    base="$(git merge-base HEAD main)"
  fi
  git rev-parse -q --verify "$base" >/dev/null || base="$(git rev-list --max-parents=0 HEAD)"
  mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
  for f in "${changed[@]}"; do
    case "$f" in
      *.cpp) sources+=("$f") ;;
      *.h)
        if [ -f "${f%.h}.cpp" ]; then
          sources+=("${f%.h}.cpp")
        else
          # clang-tidy reports a header's faults in the files that include it (HeaderFilterRegex).
          for user in $(git grep -l -F "$(basename "$f")\"" -- '*.cpp'); do
            if grep -q "\"file\": \"$PWD/$user\"" "$dir/compile_commands.json"; then sources+=("$user"); break; fi
          done
        fi ;;
    esac
  done
fi
# Only files the build compiles (fixtures and stand-alone folders are not in it).
checked=()
for f in $(printf '%s\n' "${sources[@]}" | sort -u); do
  grep -q "\"file\": \"$PWD/$f\"" "$dir/compile_commands.json" && checked+=("$PWD/$f")
done
if [ ${#checked[@]} -eq 0 ]; then
  echo "tidy.sh: no compiled C++ file changed"
  exit 0
fi
echo "tidy.sh: ${#checked[@]} files"
run-clang-tidy -p "$dir" -j "$QUENVAR_JOBS" -quiet "${checked[@]}" >"$dir/tidy.log" 2>&1 || true
if grep -q "warning:\|error:" "$dir/tidy.log"; then
  grep -A3 "warning:\|error:" "$dir/tidy.log" >&2
  echo "tidy.sh: clang-tidy found faults (full output in $dir/tidy.log)" >&2
  exit 1
fi
echo "tidy.sh: clean"
