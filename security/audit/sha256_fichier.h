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

// A SHA-256 computed step by step, whose state can be copied and kept: the
// digest of a file that only grows, or is cut back to a point whose state
// was kept, is brought up to date from the bytes written since.
class Sha256Progressif {
public:
    Sha256Progressif();
    Sha256Progressif(const Sha256Progressif& autre);
    Sha256Progressif& operator=(const Sha256Progressif& autre);
    ~Sha256Progressif();

    // False when the state is no longer usable (a failure of the library).
    bool ajoute(std::span<const std::uint8_t> octets);
    // The digest of what was added so far, as sha256_octets gives it; the
    // state is left as it was, more can be added. Empty on a failure.
    std::string valeur() const;

private:
    void* m_etat;  // the library's context
    bool m_bon;
};
