#!/usr/bin/env bash
# scripts/check-sources refuses a window that writes a field of an
# inhibition-zone sample record, and lets the same write stand in model/: a
# change of a record is the model's, applied through the traced edit. (The
# colony-counter records are read only to the compiler: tests/compile_fail.)
set -euo pipefail
source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
mkdir -p scripts model/echantillons antibio model/antibio
cp "$source_root/scripts/check-sources" scripts/
cp "$source_root/model/echantillons/echantillon_antibio.h" model/echantillons/
write='void f(CEchantillon_antibio& e) { e.m_commentaire = "changed"; e.m_numero += "1"; }'
echo "$write" > model/antibio/change.cpp
python3 scripts/check-sources . || { echo "a write inside model/ was refused"; exit 1; }
echo "$write" > antibio/window.cpp
if out=$(python3 scripts/check-sources .); then
  echo "a window's write of a record field was let through"; exit 1
fi
for expected in "antibio/window.cpp: writes a sample record's field outside model/" "m_commentaire"; do
  grep -qF "$expected" <<<"$out" || { echo "missing from the finding: $expected"; echo "$out"; exit 1; }
done
