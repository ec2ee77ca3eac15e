// Dilution rates: the archive form (every kind and the bare denominators of
// the oldest files), the text the user types and a LIMS row's text; then
// what the program does with a rate: apply it, show it, read the shown text
// back.

#include "fuzz/archive_input.h"
#include "model/taux_dilution.h"


namespace {

void utilise(const CTauxDilution& taux)
{
    (void)taux.applique(1.0f);
    (void)taux.applique(123.5f);
    for (const char16_t separateur : {u'.', u','}) {
        const CString texte = taux.texte(separateur);
        CTauxDilution relu;
        (void)CTauxDilution::analyse(texte, false, separateur, relu);
    }
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::Input entree(data, size);
    const auto forme = entree.take<std::uint8_t>();
    const zent_fuzz::Bytes octets = entree.rest();
    CTauxDilution taux;
    if (forme % 2 == 0) {
        if (!zent_fuzz::loaded(octets, [&](CArchive& ar) { taux.Serialize(ar); }))
            return;
        zent_fuzz::check_round_trip(
            taux, [](CArchive& ar, const CTauxDilution& t) { const_cast<CTauxDilution&>(t).Serialize(ar); },
            [](CArchive& ar, CTauxDilution& t) { t.Serialize(ar); });
    } else {
        std::u16string texte;
        for (std::size_t i = 0; i + 1 < octets.size(); i += 2)
            texte += static_cast<char16_t>(octets[i] | (octets[i + 1] << 8));
        // Typed text, or a LIMS row's read from the start of each number.
        const bool lu = (forme & 4) != 0 ? CTauxDilution::analyse_pair(CString(texte), taux)
                                         : CTauxDilution::analyse(CString(texte), (forme & 2) != 0, u',', taux);
        if (!lu)
            return;
    }
    utilise(taux);
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    CTauxDilution puissance;
    (void)CTauxDilution::analyse(CString(u"2.5e-3"), true, u'.', puissance);
    for (const CTauxDilution& taux : {CTauxDilution(1, 100), CTauxDilution(0.25f), puissance}) {
        const zent_fuzz::Bytes octets =
            zent_fuzz::stored([&](CArchive& ar) { const_cast<CTauxDilution&>(taux).Serialize(ar); });
        graines.push_back(zent_fuzz::with_header(std::uint8_t{0}, octets));
    }
    for (const char* texte : {"1/10", "1e-4", "2,5e-3", "0.5", "12"}) {
        zent_fuzz::Bytes octets{1};
        for (const char* c = texte; *c; ++c) {
            octets.push_back(static_cast<std::uint8_t>(*c));
            octets.push_back(0);
        }
        graines.push_back(octets);
    }
    return graines;
}
