#pragma once
// SHA-256 of a file's bytes as stored, for digests the program keeps of its
// own files.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// 64 lower-case hex digits; nothing when the file cannot be read whole (a
// name that is not a regular file, a read error).
std::optional<std::string> sha256_fichier(const std::string& chemin);
// The same over bytes in memory.
std::string sha256_octets(std::span<const std::uint8_t> octets);
