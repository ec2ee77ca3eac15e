/*
 * Finds the MemAvailable line of /proc/meminfo and turns its kilobytes into bytes.
 */
#include "platform/core/system_memory.h"

#include <fstream>
#include <string>

std::size_t available_memory()
{
    std::ifstream f("/proc/meminfo");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind("MemAvailable:", 0) == 0) {
            try {
                // stoll skips the blanks and stops before "kB": 2048 gives 2097152.
                return static_cast<std::size_t>(std::stoll(ligne.substr(13))) * 1024;
            } catch (const std::exception&) {
                return 0;
            }
        }
    return 0;
}
