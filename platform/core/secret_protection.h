#pragma once
// Secrets (the LIMS password, an account's password while it is typed) live
// in the process's memory; a core file or a debugger attached by another
// user would show them in clear. The program makes itself not dumpable for
// its whole run: the kernel writes no core file of it (whatever the shell's
// limit), and no other process of the user may attach to it or read its
// memory.

// Makes the process not dumpable and its core-file limit 0; true when the
// kernel took it.
bool keep_secrets_out_of_core_files();
// Whether the process may be dumped (a core file would be written).
bool process_dumpable();
