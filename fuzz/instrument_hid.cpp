// The instrument's input reports over USB HID, as the reader hands them to
// the parser: each report is parsed whole, whatever its length or bytes, and
// the texts it stores are no longer than the report.

#include "fuzz/archive_input.h"
#include "links/instrument/com_zent_usb.h"

#include <cmath>
#include <cstdlib>
#include <vector>

ZENT_FUZZ_TARGET(data, size)
{
    static ValeursInstrument valeurs;
    static std::vector<unsigned> commandes;
    static CCom_Zent_Usb instrument([] {
        EnvironnementInstrument env;  // no transport: nothing is ever sent
        env.poste_commande = [](unsigned id) { commandes.push_back(id); };
        env.poste_appel = [](std::function<void()> appel) { appel(); };
        env.valeurs = []() -> ValeursInstrument& { return valeurs; };
        env.modele = [] { return CString(u"K40"); };
        env.mode_compteur = [] { return false; };
        env.pause = [](std::chrono::milliseconds) {};
        env.surveille_peripheriques = [](std::function<void(unsigned)>) {
            return std::unique_ptr<SurveillancePeripheriques>();
        };
        env.message = [](const CString&) {};
        env.lance_chargeur = [] {};
        return env;
    }());
    // Reports as the reader gives them: a length byte, then that many bytes.
    zent_fuzz::Input entree(data, size);
    zent_fuzz::Bytes reste = entree.rest();
    for (std::size_t position = 0; position < reste.size();) {
        const std::size_t longueur = std::min<std::size_t>(reste[position], reste.size() - position - 1);
        ++position;
        // An exact copy, so that a read past the report's end is seen.
        std::vector<std::uint8_t> rapport(reste.begin() + static_cast<std::ptrdiff_t>(position),
                                          reste.begin() + static_cast<std::ptrdiff_t>(position + longueur));
        commandes.clear();
        valeurs = ValeursInstrument{};
        instrument.analyse_reponse(rapport.empty() ? nullptr : rapport.data(), rapport.size());
        position += longueur;
        if (commandes.size() > 4)
            std::abort();
        for (const CString* t : {&valeurs.numero_serie, &valeurs.version_firmware, &valeurs.diametre_plaque_etalon,
                                 &valeurs.valeur_EC})
            if (static_cast<std::size_t>(t->GetLength()) > rapport.size())
                std::abort();
    }
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    zent_fuzz::Bytes b;
    for (const std::string texte : {"ETAT,LH1,LB0,C1", "SOK", "SN:ZK-0042", "VE:v3.5", "WB:120,87", "WBW:130,90",
                                    "CDW:0.00123", "CD:-1.5e-3", "PL:90.0", "EFC", "CHCA1", "EC:12", "SNW:AB12"}) {
        zent_fuzz::Bytes rapport(65, 0);
        std::copy(texte.begin(), texte.end(), rapport.begin() + 1);
        b.push_back(static_cast<std::uint8_t>(rapport.size()));
        b.insert(b.end(), rapport.begin(), rapport.end());
    }
    graines.push_back(b);
    return graines;
}
