// The lanes record a batch keeps in the data folder ("lanes.dat"): whatever
// it holds, what is read writes a text that reads back the same, and the
// lanes chosen from it stay within what the machine allows.

#include "fuzz/fuzz_target.h"
#include "model/compteur/releve_voies.h"

#include <cstdlib>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    const ReleveVoies releve = ReleveVoies::lit(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string texte = releve.texte();
    if (ReleveVoies::lit(texte).texte() != texte)
        std::abort();
    for (const int plafond : {1, 3, 8, 64})
        for (const std::size_t plaques : {std::size_t{1}, std::size_t{10}, std::size_t{1000}}) {
            const int voies = releve.choisit(plafond, plaques);
            if (voies < 1 || voies > plafond)
                std::abort();
        }
}

ZENT_FUZZ_SEEDS()
{
    ReleveVoies releve;
    releve.note(4, 4e6, 1.0);
    releve.note(2, 4e6, 1.5);
    return {zent_fuzz::bytes_of(releve.texte()), zent_fuzz::bytes_of("lanes\n3\n1 nan 2\n2 1e308 -4\n9999999999 1 1\n")};
}
