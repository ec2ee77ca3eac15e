// The record validated once its LIMS row is written: the flag, its history
// entry and its trail line as one traced edit.

#include "model/compteur/ligne_validation_lims.h"

#include "model/echantillons/echantillon_compteur.h"
#include "tests/platform_core/time_zone.h"
#include "tests/support/fake_services.h"

#include "tests/support/recorded_samples.h"

#include <gtest/gtest.h>

namespace {

// Over the trail's states and a record validated before or not: the flag is
// kept only with its entry and its line; a record validated before is left
// as it was, so the count of records awaiting validation moves once.
TEST(NoteValidationLims, TheValidatedFlagIsKeptOnlyWithItsEntryAndItsLine)
{
    const struct {
        const char* nom;
        bool deja_valide;
        bool refuse;
        bool ecriture_echoue;
        bool valide;  // validated by this call
    } cas[] = {
        {"trail usable", false, false, false, true},
        {"trail refused", false, true, false, false},
        {"line fails (full disk)", false, false, true, false},
        {"validated before", true, false, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur depart;
        depart.m_numero = u"S7";
        depart.m_nombre_ufc = 58;
        depart.m_valide = c.deja_valide;
        depart.m_historique.resize(1);
        depart.m_historique[0].m_texte = u"Sample analysis";
        depart.m_nombre_modifications = 1;
        SessionOfOne un(depart);
        const CEchantillon_compteur& e = un.record();
        const CEchantillon_compteur avant = e;
        RecordingAudit audit;
        audit.refused = c.refuse;
        audit.writes_fail = c.ecriture_echoue;
        EXPECT_EQ(note_validation_lims(un.session, 0, utc_moment(2026, 7, 14, 10, 30, 5), u"ana", audit), c.valide);
        if (!c.valide) {
            EXPECT_TRUE(e.est_egal(avant));
            EXPECT_EQ(e.m_valide, c.deja_valide);
            EXPECT_EQ(e.m_historique.size(), 1u);
            EXPECT_EQ(e.m_nombre_modifications, 1);
            EXPECT_TRUE(audit.entries.empty());
            continue;
        }
        EXPECT_TRUE(e.m_valide);
        ASSERT_EQ(e.m_historique.size(), 2u);
        EXPECT_EQ(e.m_nombre_modifications, 2);
        const CEntree_historique& entree = e.m_historique.back();
        EXPECT_EQ(entree.m_texte.ToUtf8(), "Validated: results written to the LIMS");
        EXPECT_EQ(entree.m_utilisateur.ToUtf8(), "ana");
        EXPECT_EQ(entree.m_utc.tm_hour, 10);
        EXPECT_EQ(entree.m_utc.tm_min, 30);
        ASSERT_EQ(audit.entries.size(), 1u);
        EXPECT_EQ(audit.entries[0].first.ToUtf8(), "ana");
        EXPECT_EQ(audit.entries[0].second.ToUtf8(), "Sample N\xC2\xB0 S7. Validated: results written to the LIMS");
        // Nothing else of the record moves.
        CEchantillon_compteur sans = e;
        sans.m_valide = false;
        sans.m_historique = avant.m_historique;
        sans.m_nombre_modifications = avant.m_nombre_modifications;
        EXPECT_TRUE(sans.est_egal(avant));
    }
}

} // namespace
