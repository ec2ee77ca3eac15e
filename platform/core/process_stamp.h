#pragma once
// A running process told apart from every other one of the machine, past and
// future: the boot, the process id and the moment the process started (a
// process id comes back after its process ended; the pair with the start
// does not, within one boot).

#include <string>

// This process's stamp, "<boot id>/<pid>/<start>"; the same for the whole run.
std::string current_process_stamp();

// True when the process of `stamp` still runs on this machine. A stamp of
// another boot, an empty or unreadable one is of a process that ended.
bool process_stamp_alive(const std::string& stamp);
