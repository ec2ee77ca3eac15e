#pragma once
// Memory the machine has free for new work, for sizing the lanes of a batch.

#include <cstddef>

// Bytes available without swapping ("MemAvailable" of /proc/meminfo); 0
// when the system does not tell.
std::size_t available_memory();
