// Report lengths from a HID report descriptor: the bits of every input and
// output main item, summed per report number.

#include "links/instrument/transport_hid.h"

#include <algorithm>
#include <map>

// Walks the descriptor item by item, keeping the latest report size, count and number; each input
// or output item adds size times count to that report's bits. The longest report of each direction
// sets its length. A short item cut off by the end, or a descriptor without input or output, gives
// nothing.
std::optional<CapacitesHid> longueurs_rapports(const std::vector<std::uint8_t>& descripteur)
{
    std::uint32_t taille = 0, nombre = 0, numero = 0;
    std::map<std::uint32_t, std::uint64_t> bits_entree, bits_sortie;
    std::size_t i = 0;
    while (i < descripteur.size()) {
        const std::uint8_t prefixe = descripteur[i];
        if (prefixe == 0xFE) { // long item: its data size is the next byte
            if (i + 2 >= descripteur.size())
                return std::nullopt;
            // Skips the prefix, the size byte, the tag byte and the data.
            i += 3 + descripteur[i + 1];
            continue;
        }
        // The low two bits give the data size, where 3 means four bytes: 0x75 is a report size
        // with one data byte.
        const std::size_t octets = (prefixe & 3) == 3 ? 4 : (prefixe & 3);
        if (i + 1 + octets > descripteur.size())
            return std::nullopt;
        std::uint32_t valeur = 0;
        // Data is little-endian: bytes 0x00, 0x01 give 256.
        for (std::size_t k = 0; k < octets; ++k)
            valeur |= static_cast<std::uint32_t>(descripteur[i + 1 + k]) << (8 * k);
        switch (prefixe & 0xFC) {
        case 0x74: taille = valeur; break;  // report size
        case 0x94: nombre = valeur; break;  // report count
        case 0x84: numero = valeur; break;  // report id
        case 0x80: bits_entree[numero] += static_cast<std::uint64_t>(taille) * nombre; break;  // input
        case 0x90: bits_sortie[numero] += static_cast<std::uint64_t>(taille) * nombre; break;  // output
        default: break;
        }
        i += 1 + octets;
    }
    auto longueur = [](const std::map<std::uint32_t, std::uint64_t>& bits) {
        std::uint64_t plus_long = 0;
        for (const auto& [n, b] : bits)
            plus_long = std::max(plus_long, b);
        // Rounds up to bytes, then adds one for the report number: 512 bits give 65.
        return static_cast<int>(std::min<std::uint64_t>((plus_long + 7) / 8, 4096)) + 1;
    };
    if (bits_entree.empty() && bits_sortie.empty())
        return std::nullopt;
    CapacitesHid capacites;
    capacites.numerotes = numero != 0 || bits_entree.count(0) == 0 || bits_sortie.count(0) == 0;
    if (!bits_entree.empty())
        capacites.longueur_entree = longueur(bits_entree);
    if (!bits_sortie.empty())
        capacites.longueur_sortie = longueur(bits_sortie);
    return capacites;
}
