// The zone record dialog's working copy: what is typed stays in it, the
// record's traced history reaches it.

#include "model/antibio/saisie_fiche_antibio.h"

#include "model/antibio/fiche_antibio.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

namespace {

CEchantillon_antibio fiche(bool supprime)
{
    CEchantillon_antibio e;
    e.m_numero = supprime ? u"X20X" : u"20";
    e.m_supprime = supprime;
    e.m_commentaire = u"OK";
    e.m_champ_mm = 90.0f;
    e.m_largeur_image = e.m_hauteur_image = 1000;
    e.m_parametre.m_nombre_antibiotiques = 2;
    e.m_nombre_zones = 2;
    for (int i = 0; i < 2; ++i) {
        e.m_disques[i].x = 100 + 50 * i;
        e.m_rayons_zones[i] = 12.0f;
    }
    e.m_historique.resize(1);
    e.m_historique[0].m_texte = u"Analysed";
    e.m_nombre_modifications = 1;
    return e;
}

} // namespace

// A comment added while the dialog is open is a traced edit of the record:
// the working copy takes the record's history and keeps what was typed and
// dragged, which stays unkept until the dialog keeps the copy.
TEST(SaisieFicheAntibio, TheCopyTakesTheRecordsHistoryAndKeepsItsTyping)
{
    RecordingUi ui(true);
    CEchantillon_antibio fiche_session = fiche(false);
    CEchantillon_antibio copie = fiche_session;
    prend_saisie_fiche(copie, u"21", u"checked");
    ASSERT_TRUE(applique_rayon_zone(copie, 1, 40.0));
    const CEchantillon_antibio tapee = copie;

    CEntree_historique m;
    m.m_utilisateur = u"alice";
    RecordingAudit audit;
    ASSERT_TRUE(ajoute_entrees_historique(fiche_session, {u"plate re-read"}, m, audit));
    prend_historique_fiche(copie, fiche_session);

    EXPECT_EQ(copie.m_numero, u"21");
    EXPECT_EQ(copie.m_commentaire, u"checked");
    EXPECT_EQ(copie.m_rayons_zones[1], tapee.m_rayons_zones[1]);
    EXPECT_EQ(copie.m_nombre_modifications, 2);
    ASSERT_EQ(copie.m_historique.size(), 2u);
    EXPECT_EQ(copie.m_historique[1].m_texte, u"plate re-read");
    // The record holds nothing of the typing.
    EXPECT_EQ(fiche_session.m_numero, u"20");
    EXPECT_EQ(fiche_session.m_rayons_zones[1], 12.0f);
}

// The page printed before saving shows what was typed; the record does not
// take it.
TEST(SaisieFicheAntibio, ThePageTakesTheTypingNotTheRecord)
{
    const CEchantillon_antibio e = fiche(false);
    const CEchantillon_antibio page = page_fiche(e, u"21", u"to check");
    EXPECT_EQ(page.m_numero, CString(u"21"));
    EXPECT_EQ(page.m_commentaire, CString(u"to check"));
    EXPECT_TRUE(e.est_egal(fiche(false)));
    CEchantillon_antibio sans_saisie = page;
    prend_saisie_fiche(sans_saisie, e.m_numero, e.m_commentaire);
    EXPECT_TRUE(sans_saisie.est_egal(e));
}
