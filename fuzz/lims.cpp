// A row the LIMS answers for a sample, as the link reads it (text columns
// as UTF-8 bytes, a time stamp as calendar fields, numbers as the driver
// gives them) and as the counter uses it: the parameter code trimmed and
// looked up, the dilution text read as a rate and shown, the volume applied.

#include "fuzz/archive_input.h"
#include "links/lims/valeurs_lims.h"
#include "model/taux_dilution.h"

#include <string>

namespace {

std::string texte(zent_fuzz::Input& entree)
{
    const auto longueur = entree.take<std::uint8_t>();
    std::string t;
    for (int i = 0; i < longueur; ++i)
        t += static_cast<char>(entree.take<std::uint8_t>());
    return t;
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input entree(data, size);
    CString code = texte_lims(texte(entree));
    code.TrimRight();
    (void)code.ToUtf8();
    const CString dilution = texte_lims(texte(entree));
    const float volume = entree.take<float>();
    const auto annee = entree.take<std::int16_t>();
    int champs[5];
    for (int& c : champs)
        c = entree.take<std::uint16_t>();
    const CTime temps = temps_lims(annee, champs[0], champs[1], champs[2], champs[3], champs[4]);
    (void)temps.GetTime();

    if (!dilution.IsEmpty()) {
        const CTauxDilution taux(dilution, true);
        for (const char16_t separateur : {u'.', u','}) {
            const CString montre = taux.texte(separateur);
            CTauxDilution relu;
            (void)CTauxDilution::analyse(montre, false, separateur, relu);
        }
        (void)taux.applique(volume);
    }
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    for (const auto& [code, dilution] : {std::pair{"PCA 48h  ", "1e-3"}, std::pair{"TSA", "1/100"},
                                         std::pair{"Gel\xC3\xA9", "2.5e-4"}, std::pair{"", "0.5"}}) {
        zent_fuzz::Bytes b;
        for (const std::string& t : {std::string(code), std::string(dilution)}) {
            b.push_back(static_cast<std::uint8_t>(t.size()));
            b.insert(b.end(), t.begin(), t.end());
        }
        const float volume = 0.1f;
        const auto* v = reinterpret_cast<const std::uint8_t*>(&volume);
        b.insert(b.end(), v, v + sizeof volume);
        for (const std::uint16_t champ : {2024, 3, 14, 15, 9, 26}) {
            b.push_back(static_cast<std::uint8_t>(champ & 0xFF));
            b.push_back(static_cast<std::uint8_t>(champ >> 8));
        }
        graines.push_back(b);
    }
    return graines;
}
