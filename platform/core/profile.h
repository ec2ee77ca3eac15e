#pragma once
// Settings files with the rules of the Windows private profile functions:
// "[section]" lines, "key=value" lines; sections and keys match without
// regard to case, values are trimmed and lose one pair of surrounding quotes,
// an absent key or file gives the default. "[General]" is a section like any
// other. Lines starting with ';' are comments.
//
// Files are read as UTF-16 (with its byte-order mark), UTF-8 (with or
// without mark) or Windows-1252 (bytes that are not UTF-8). A file is
// rewritten whole through a temporary file: UTF-16LE files stay UTF-16LE
// with their mark, every other file is written as UTF-8 (lossless, and what
// the editors of the lab's administrators expect).
//
// A file is parsed once into an index of its sections and keys (time linear
// in the file) and kept while it stays as it was; each lookup then costs no
// more than a look at the file's status. A file larger than
// PROFILE_MAX_BYTES is not read at all: every value is the default, and
// nothing writes to it (the program tells the user, see profile_too_large).

#include "platform/core/cstring.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest settings file read: 1 MiB, far above any real one.
inline constexpr std::size_t PROFILE_MAX_BYTES = std::size_t{1} << 20;

// True when `path` is a file larger than PROFILE_MAX_BYTES (refused).
bool profile_too_large(const CString& path);

// The parsed form of one settings file, what every lookup uses. The
// functions below on a path read the file (through its cache, under its
// lock for a write) and answer from this; on bytes already in memory these
// give the same answers.
class ParsedProfile {
public:
    // Parses the bytes of a file (any size: the limit is the reader's).
    static std::shared_ptr<const ParsedProfile> parse(std::string_view bytes);
    virtual ~ParsedProfile() = default;
    // The value as it stands in the file (trimmed, quotes kept) of the first
    // `key` of the first `section`; null when absent.
    virtual const CString* value(const CString& section, const CString& key) const = 0;
    // What profile_section_names and profile_key_names give.
    virtual std::vector<CString> section_names() const = 0;
    virtual std::vector<CString> key_names(const CString& section) const = 0;
    // The file's bytes once WritePrivateProfileString(section, key, value)
    // has changed them (the size limit is the writer's); nothing when a name
    // cannot be stored.
    virtual std::optional<std::string> written(const char16_t* section, const char16_t* key,
                                               const char16_t* value) const = 0;
    // What GetPrivateProfileString and GetPrivateProfileInt give.
    CString string(const char16_t* section, const char16_t* key, const char16_t* default_value,
                   int size = 4096) const;
    int integer(const char16_t* section, const char16_t* key, int default_value) const;
};

// The value, cut to size - 1 characters (the platform's buffer of `size`
// characters); the default, without its trailing blanks, when the section,
// the key or the file is absent. A null section or key gives the default.
CString GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* default_value,
                                const CString& path, int size = 4096);

// The decimal integer at the start of the value: leading blanks, an optional
// sign, then digits ("12abc" is 12, "abc" is 0); the default when the key is
// absent or its value empty. Larger values wrap around as on the platform.
int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int default_value, const CString& path);

// Sets a value (creating the file, section or key as needed), deletes the key
// when value is null, the whole section when key is null. The file keeps its
// line ends; a change that would make it larger than PROFILE_MAX_BYTES is
// not written (the user is told once). False when the file cannot be read
// or written or a name cannot be stored (a section name
// with ']' or a line break, a key with '=' or a line break); line breaks in a
// value become blanks so that a value can never add lines of its own.
bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const CString& path);

// A change set: while one is open, WritePrivateProfileString keeps its
// changes in memory (every read of this program sees them) and the end of
// the outermost one writes each changed file once, whole or not at all,
// under its lock, onto the file as it is then. Start-up and exit write a
// hundred keys: one replacement of the file each instead of one a key.
class ProfileBatch {
public:
    ProfileBatch();
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
};

// Writes the changes held so far (before the file itself is copied or
// moved). False when a file could not be written.
bool flush_profile_writes();

// Why the last write of this thread that failed did: the file it could not
// use (the settings file or the lock beside it) and the cause in words
// ("it is held by process 123 (flock)", "it is a folder, ...").
struct ProfileWriteError {
    CString file;
    CString cause;
};
ProfileWriteError last_profile_write_error();

// Section names in file order, and the keys of one section.
std::vector<CString> profile_section_names(const CString& path);
std::vector<CString> profile_key_names(const CString& section, const CString& path);
