#!/usr/bin/env bash
# scripts/check-sources passes a clean source and refuses, naming the line,
# a resource id written as a number, a comment made only of a step number,
# the token const_cast in any form and a cast to a writable model type
# outside the model, security and platform, and the model's or the tests'
# own switches outside them. (A window's write of a recorded sample is
# refused by the compiler: tests/compile_fail.)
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
refused 'void f(const CEchantillon_compteur& e) { const_cast<CEchantillon_compteur&>(e).m_nombre_ufc = 1; }' "const_cast outside the model"
refused 'auto& p = const_cast< Cparametre_antibio &>(doc.parametre());' "const_cast outside the model"
# Any form: a field's own type, an alias, decltype, a template, split lines,
# a macro that pastes the token together.
refused 'const_cast<int&>(r.m_nombre_ufc) = 1;' "const_cast outside the model"
refused 'using Ecrit = CEchantillon_compteur&; const_cast<Ecrit>(e);' "const_cast outside the model"
refused 'const_cast<std::remove_const_t<decltype(e)>&>(e);' "const_cast outside the model"
refused 'template <class T> T& ecrit(const T& t) { return const_cast<T&>(t); }' "const_cast outside the model"
refused 'auto& x = const_cast   // the record' "const_cast outside the model"
refused 'COLLE(const_, cast)<int&>(x);' "const_cast outside the model"
refused '#define COLLE(x) x ## cast' "const_cast outside the model"
# C-style and reinterpret casts to a writable model type.
refused 'void f(const CEchantillon_compteur& e) { ((CEchantillon_compteur&)e).m_supprime = true; }' "cast to a writable model type"
refused 'auto* p = (Cparametre *) doc.parametre();' "cast to a writable model type"
refused 'auto* c = (CComptesUtilisateurs*)&app.comptes();' "cast to a writable model type"
refused 'auto* t = reinterpret_cast<CAuditTrail*>(adresse);' "cast to a writable model type"
refused 'auto* p = reinterpret_cast<Cparametre_antibio *>(m_combo.GetItemData(0));' "cast to a writable model type"
refused '#define ZENT_MODELE_INTERNE' "the model's or the tests' own switch"
refused 'struct RecordedSamplesAccess {};' "the model's or the tests' own switch"
refused 'struct WorkingSampleAccess { static void f(CCompteurDoc& d); };' "the model's or the tests' own switch"
# Read-only views, calls and declarations are no cast.
for text in 'auto* p = reinterpret_cast<const Cparametre*>(m_presets.GetItemData(0));' \
            'void f(CEchantillon_compteur&);' 'std::function<void(Cparametre&)> g;' \
            'auto* p = (const Cparametre*)q;' 'h(CEchantillon_compteur& e) { e.m_supprime = true; }'; do
  printf '%s\n' "$text" > counter/window.cpp
  python3 scripts/check-sources . >/dev/null || { echo "refused: $text"; exit 1; }
done
# The model, security and platform may: what they cast is their own.
for own in model security platform; do
  mkdir -p $own
  printf '%s\n' 'void f(const CEchantillon_compteur& e) { const_cast<CEchantillon_compteur&>(e); }' > $own/own.cpp
done
rm counter/window.cpp
python3 scripts/check-sources . || { echo "the model's own const_cast was refused"; exit 1; }
