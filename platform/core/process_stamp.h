#pragma once
// A running process told apart from every other one of the machine, past and
// future: the boot, the process id and the moment the process started (a
// process id comes back after its process ended; the pair with the start
// does not, within one boot).

#include <string>

// This process's stamp, "<boot id>/<pid>/<start>", followed by "/<run>" once
// the program has started a run of its application in this process: a run
// that ended is over even while its process goes on (a later start in the
// same process is another program run).
std::string current_process_stamp();

// A new run of the application begins in this process: the stamps given
// from now on are told apart from those of the earlier runs.
void begin_process_run();

// True when the process of `stamp` still runs on this machine (for a stamp
// of this process, when it is of the current run). A stamp of
// another boot, an empty or unreadable one is of a process that ended.
bool process_stamp_alive(const std::string& stamp);
