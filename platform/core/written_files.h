#pragma once
// The files this process wrote and reads back later (the sample pictures),
// each known by what it was once written: its device, inode, size and times
// of modification and change. A read takes only that file: another one put
// at its name since (renamed over it, a link, the file cut or rewritten in
// place) is refused, and so is a name this process never wrote in this run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

// After this process wrote the regular file `path`: `written` is what
// fstat said on the descriptor it wrote through, once the file stood at
// its name. A later write at the same name takes its place.
void note_written_file(const std::string& path, const struct stat& written);

// The same, from what the name holds now: for writers that place the file
// by a rename and no longer hold it. False (nothing noted) when the name
// holds no regular file of `size` bytes.
bool note_written_file(const std::string& path, std::uint64_t size);

// Opens for reading the file this process wrote at `path`, never through a
// link. -1 with errno when it is not that file: ENOENT when the name is
// gone, ELOOP for a link, ESTALE when the name holds another file than the
// one written (or that one cut, rewritten or grown since), EPERM for a file
// this process never wrote at that name.
int open_written_file(const std::string& path);

// The whole of that file (at most `limit` bytes, else EFBIG), or false
// with errno in `os_error` (as open_written_file, or the read's).
bool read_written_file(const std::string& path, std::vector<std::uint8_t>& bytes, int& os_error,
                       std::size_t limit);
