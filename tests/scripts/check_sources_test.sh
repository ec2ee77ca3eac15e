#!/usr/bin/env bash
# scripts/check-sources passes a clean source and refuses, naming the line,
# a resource id written as a number, a comment made only of a step number,
# a const_cast of a record or a set outside the model, and the model's or
# the tests' own switches outside them. (A window's write of a recorded
# sample is refused by the compiler: tests/compile_fail.)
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
refused 'void f(const CEchantillon_compteur& e) { const_cast<CEchantillon_compteur&>(e).m_nombre_ufc = 1; }' "const_cast of a record or a set"
refused 'auto& p = const_cast< Cparametre_antibio &>(doc.parametre());' "const_cast of a record or a set"
refused '#define ZENT_MODELE_INTERNE' "the model's or the tests' own switch"
refused 'struct RecordedSamplesAccess {};' "the model's or the tests' own switch"
# The model itself may: its records are its own.
mkdir -p model
printf '%s\n' 'void f(const CEchantillon_compteur& e) { const_cast<CEchantillon_compteur&>(e); }' > model/own.cpp
rm counter/window.cpp
python3 scripts/check-sources . || { echo "the model's own const_cast was refused"; exit 1; }
