#pragma once
// Names that are not regular files, made inside a test's own temporary
// folder: a device node of its own (never a link to the machine's /dev), a
// named pipe, a socket, a folder and links to each. What the program must
// never read, write or replace; and a bound that makes a test blocked on a
// pipe fail instead of hanging.

#include <filesystem>
#include <string>
#include <vector>

enum class OutsideKind {
    regular,
    link_to_regular,
    folder,
    fifo,
    link_to_fifo,
    socket,
    device,
    link_to_device,
    dangling_link,
};

// Every kind but `regular`, for tables.
std::vector<OutsideKind> non_regular_kinds();
std::string kind_name(OutsideKind kind);

// Makes `path` of that kind; links point at a sibling named path + ".target"
// (a regular file holding `content` for link_to_regular). False, with the
// reason in `why`, when the machine does not allow it (a device node needs
// the right to make one): the caller skips that case.
bool make_outside_name(OutsideKind kind, const std::filesystem::path& path, const std::string& content,
                       std::string& why);

// True while the name is still of the kind it was made (a device still a
// device, a link still a link to the same kind...).
bool outside_name_intact(OutsideKind kind, const std::filesystem::path& path);

// While alive: a code path that blocks on opening or reading one of the
// given pipes is released after `seconds` (the pipes are opened from the
// other end, so the blocked call returns) and fired() turns true. A test
// asserts !fired(): a blocking open then fails the test instead of hanging
// it. Nothing waits when nothing blocks.
class PipeBlockBound {
public:
    PipeBlockBound(std::vector<std::filesystem::path> pipes, unsigned seconds = 20);
    ~PipeBlockBound();
    PipeBlockBound(const PipeBlockBound&) = delete;
    PipeBlockBound& operator=(const PipeBlockBound&) = delete;
    bool fired() const;
};
