#!/usr/bin/env bash
# check_compile_fail.py fails, naming the line, on a block line it cannot
# read: such a block would otherwise be neither compiled nor listed.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '[]' > "$work/compile_commands.json"
refused() {
  local text=$1 expected=$2
  printf 'int f() { return 0; }\n#if ECRIT == 1 // read-only\nint g;\n#endif\n%b\n' "$text" > "$work/probe.cpp"
  if out=$(python3 "$check" "$work/compile_commands.json" "$work/probe.cpp"); then
    echo "let through: $text"; exit 1
  fi
  grep -qF "$expected" <<<"$out" || { echo "missing from the finding: $expected"; echo "$out"; exit 1; }
}
refused '#if ECRIT==19\nint h;\n#endif' 'line 5: #if ECRIT==19'
refused '#if ECRIT == 19\nint h;\n#endif' 'line 5: #if ECRIT == 19'
refused '#if ECRIT == 19 // anything\nint h;\n#endif' 'line 5: #if ECRIT == 19 // anything'
refused '#ifdef ECRIT\nint h;\n#endif' 'line 5: #ifdef ECRIT'
refused '#if ECRIT == 1 // private\nint h;\n#endif' 'line 5: #if ECRIT == 1 // private'
refused '#  if defined(ECRIT) && ECRIT > 3\nint h;\n#endif' 'line 5:'
refused '#if ECRIT == 19 // read-only\nint h;' 'no plain #endif closes it'
# Readable blocks get as far as the build's command.
printf 'int f() { return 0; }\n#if ECRIT == 1 // read-only\nint g;\n#endif\n' > "$work/probe.cpp"
out=$(python3 "$check" "$work/compile_commands.json" "$work/probe.cpp") && { echo "passed with no build"; exit 1; }
grep -qF "the control was not built" <<<"$out" || { echo "$out"; exit 1; }
