#pragma once
// Whether the file system under a test tells a sparse file's holes, asked of
// the system itself: a test of how the program treats holes skips only when
// the file system cannot show them, never because the program missed them.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

// True when the file system tells a hole in `file` before its end.
inline bool holes_told(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    ::close(fd);
    return end > 0 && hole >= 0 && hole < end;
}
