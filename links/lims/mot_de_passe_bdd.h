#pragma once
// The stored LIMS password: AES-128 in CBC mode with an all-zero IV and
// PKCS #7 padding over the password's UTF-16LE code units, kept as upper-case
// hexadecimal text. The key is a setting; its default is the key the stored
// values of earlier installations were made with.

#include "platform/core/cstring.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using Octets = std::vector<std::uint8_t>;
using CleAes = std::array<std::uint8_t, 16>;

inline constexpr const char16_t* CLE_MOT_DE_PASSE_DEFAUT = u"QOVMADRUsefkpyow";

// The key from its setting: exactly 16 ASCII characters; nothing otherwise.
std::optional<CleAes> prepare_cle(const CString& texte);
// The enciphered password; nothing when the cipher fails.
std::optional<Octets> chiffre(const CString& mot_de_passe, const CleAes& cle);
// The password; nothing when the bytes do not decipher (length, padding,
// odd byte count).
std::optional<CString> dechiffre(const Octets& octets, const CleAes& cle);
// Two upper-case hexadecimal digits per byte.
CString octets_vers_hex(const Octets& octets);
// One byte per two digits (either case), an odd last digit ignored; nothing
// when a digit is not hexadecimal.
std::optional<Octets> hex_vers_octets(const CString& hex);
