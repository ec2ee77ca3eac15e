#!/usr/bin/env bash
# scripts/check-sources passes a clean source and refuses, naming the line,
# a resource id written as a number and a comment made only of a step
# number. (A window's write of a recorded sample is refused by the compiler:
# tests/compile_fail.)
set -euo pipefail
source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
mkdir -p scripts counter
cp "$source_root/scripts/check-sources" scripts/
echo 'int f() { return IDS_ATTENTION; }  // the warning title' > counter/clean.cpp
python3 scripts/check-sources . || { echo "a clean source was refused"; exit 1; }
refused() {
  local text=$1 expected=$2
  printf '%s\n' "$text" > counter/window.cpp
  if out=$(python3 scripts/check-sources .); then
    echo "let through: $text"; exit 1
  fi
  grep -qF "counter/window.cpp:1: $expected" <<<"$out" || { echo "missing from the finding: $expected"; echo "$out"; exit 1; }
}
refused 'int f() { return 57012; }' "resource id by number"
refused '    // 3. and 4.' "step number without its reason"
refused '// as in step 11 of the procedure' "step number without its reason"
