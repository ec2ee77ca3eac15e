// One rule for every concentration: the forced count, a forced record's
// figures and the engine's figures give the same CFU/mL for the same count,
// plated volume and dilution, and the same "not computable" mark where there
// is nothing to divide by.

#include "analysis/comptage/etapes_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/compte_force.h"
#include "model/compteur/historique_compteur.h"
#include "model/echantillons/echantillon_compteur.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Concentration, TheForcedCountTheRecordAndTheEngineAgree)
{
    struct Cas {
        int compte;
        float volume;
        CTauxDilution taux;
        float attendue;
    };
    const Cas cas[] = {
        {58, 1.0f, CTauxDilution(1, 1), 58.0f},
        {58, 0.1f, CTauxDilution(1, 10), 5800.0f},
        {7, 2.0f, CTauxDilution(1, 1), 3.5f},
        {58, 0.0f, CTauxDilution(1, 1), concentration_non_calculable},   // nothing plated
        {58, -1.0f, CTauxDilution(1, 1), concentration_non_calculable},  // not a volume
        {58, std::numeric_limits<float>::infinity(), CTauxDilution(1, 1), concentration_non_calculable},
        {std::numeric_limits<int>::max(), 1e-30f, CTauxDilution(1, 1), concentration_non_calculable},  // overflows
        // Rates that give no concentration: never a negative or infinite figure.
        {58, 1.0f, CTauxDilution(0, 1), concentration_non_calculable},
        {58, 1.0f, CTauxDilution(-1, 100), concentration_non_calculable},
        {58, 1.0f, CTauxDilution(-0.01f), concentration_non_calculable},
        {58, 1.0f, CTauxDilution(0.0f), concentration_non_calculable},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.compte << " in " << c.volume << " mL");
        CEchantillon_compteur e;
        e.m_taux_dilution = c.taux;
        e.m_parametre.m_volume_inocule = c.volume;
        e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_MANUEL;

        const float moteur = concentration_ufc(c.compte, c.volume, dilution_echantillon(e));
        EXPECT_FLOAT_EQ(moteur, c.attendue);

        CompteForce saisie;
        saisie.total = c.compte;
        applique_compte_force(e, saisie);
        EXPECT_FLOAT_EQ(e.m_concentration, moteur);

        e.m_nombre_ufc = c.compte;
        concentrations_forcees(e);
        EXPECT_FLOAT_EQ(e.m_concentration, moteur);
    }
}
