// The read-back of a sample's JSON results file (whether the file found at
// a recorded sample's name is that sample's): any text, any sample number.
// The file the program writes for a sample always reads back as its own.

#include "fuzz/archive_input.h"
#include "model/compteur/json_echantillon.h"
#include "model/echantillons/echantillon_compteur.h"

#include <algorithm>
#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input input(data, size);
    // The number first (UTF-16LE, its length in units from the first byte), the file's text after it.
    const std::size_t longueur = input.take<std::uint8_t>() * std::size_t{2};
    const zent_fuzz::Bytes reste = input.rest();
    const std::size_t n = std::min(longueur, reste.size());
    const CString numero(from_utf16le(std::string_view(reinterpret_cast<const char*>(reste.data()), n)));
    (void)json_tient_numero(std::string_view(reinterpret_cast<const char*>(reste.data()) + n, reste.size() - n),
                            numero);

    CEchantillon_compteur echantillon;
    echantillon.m_numero = numero;
    if (!json_tient_numero(texte_json_echantillon(echantillon, 900), numero))
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    const auto graine = [](std::u16string_view numero, std::string_view texte) {
        zent_fuzz::Bytes b{static_cast<std::uint8_t>(numero.size())};
        const std::string octets = to_utf16le(numero);
        b.insert(b.end(), octets.begin(), octets.end());
        b.insert(b.end(), texte.begin(), texte.end());
        return b;
    };
    CEchantillon_compteur echantillon;
    echantillon.m_numero = u"A-0042";
    return {graine(u"A-0042", texte_json_echantillon(echantillon, 900)),
            graine(u"12", "{\r\n    \"image_id\": 123,\r\n}"), graine(u"x\"12", "\"image_id\": \"x\\\"12\"")};
}
