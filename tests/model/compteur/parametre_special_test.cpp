// The plater's special set through the counter sets' commands: created with
// its file and the line an editor writes for a new set, or not at all; the
// values a message prepares in it stay the sample's, never the file's, by
// whichever route the set is written later.

#include "model/compteur/enregistrement.h"
#include "model/compteur/jeux_compteur.h"
#include "model/reglages/audit_parametres.h"
#include "model/reglages/champs_decrits_parametre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/model/reglages/machine_temporaire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

struct ParametreSpecialTest : ::testing::Test {
    ParametreSpecialTest()
    {
        app.definit_nb_comptes(2);
        app.definit_nom_utilisateur(u"anna");
        std::filesystem::create_directories(to_fs_path(chemin_parametres(app)).parent_path());
        auto set = std::make_unique<Cparametre>();
        set->m_nom = u"PCA";
        set->m_sensibilite = 77;
        set->m_diametre_boite = 90.0f;
        liste.ajoute(std::move(set));
        EXPECT_TRUE(enregistre_parametres(app, liste));
    }
    std::string fichier() const { return read_file(to_fs_path(chemin_parametres(app))); }
    // The special set as the file holds it (none: a default set named "").
    Cparametre special_du_fichier() const
    {
        CFile f(chemin_parametres(app), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        Cliste_parametre lue;
        EXPECT_TRUE(lue.serialise(ar, true));
        const int i = lue.cherche_nom(NOM_PARAMETRE_GYRELLO);
        return i < 0 ? Cparametre() : *lue.element(i);
    }
    ContexteParametres contexte() { return {app, audit, u"anna"}; }
    // The special set created and prepared from a message naming PCA.
    const Cparametre& prepare()
    {
        const ParametreSpecial s = jeux.assure_special(contexte());
        EXPECT_EQ(s.indice, 0);
        EXPECT_TRUE(jeux.prepare_special(0, champs_ensemenceur(u"S1;PCA;1/10;250;2;3;1"), CTauxDilution(1, 10)));
        audit.entries.clear();
        const Cparametre& special = *liste.element(0);
        EXPECT_EQ(special.m_sensibilite, 77);  // PCA's
        return special;
    }

    MachineTemporaire machine;
    CReglages_application app;
    RecordingAudit audit;
    Cliste_parametre liste;
    JeuxCompteur jeux{liste};
};

TEST_F(ParametreSpecialTest, ItIsCreatedWithItsFileAndLineOrNotAtAll)
{
    const Cparametre nouveau;
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "trail refused" : "trail usable");
        audit.refused = refuse;
        const std::string avant = fichier();
        const ParametreSpecial s = jeux.assure_special(contexte());
        if (refuse) {
            EXPECT_EQ(s.indice, -1);
            EXPECT_FALSE(s.ajoute);
            EXPECT_EQ(liste.GetCount(), 1);
            EXPECT_EQ(indice_parametre_special(liste), -1);
            EXPECT_EQ(fichier(), avant);
            EXPECT_TRUE(audit.entries.empty());
            continue;
        }
        EXPECT_EQ(s.indice, 0);
        EXPECT_TRUE(s.ajoute);
        ASSERT_EQ(liste.GetCount(), 2);
        EXPECT_EQ(liste.element(0)->m_nom, CString(NOM_PARAMETRE_GYRELLO));
        EXPECT_EQ(special_du_fichier().m_nom, CString(NOM_PARAMETRE_GYRELLO));
        ASSERT_EQ(audit.entries.size(), 1u);
        EXPECT_EQ(audit.entries[0].first, CString(u"anna"));
        EXPECT_EQ(audit.entries[0].second, ligne_audit_creation(NOM_PARAMETRE_GYRELLO));
    }
    // Found, not created again.
    audit.entries.clear();
    const ParametreSpecial encore = jeux.assure_special(contexte());
    EXPECT_EQ(encore.indice, 0);
    EXPECT_FALSE(encore.ajoute);
    EXPECT_TRUE(audit.entries.empty());
}

// What the message prepared reaches neither the file nor a line: not by a
// save of the list's order, nor by a typed value's change (which begins
// from the file's set, its line telling the file's value, the sample
// keeping the prepared values and the typed one), nor untold by an
// editor's Save (its edit compared with the file's set); a refused change
// leaves the prepared set as it was.
TEST_F(ParametreSpecialTest, ThePreparedValuesNeverReachTheFile)
{
    const Cparametre& special = prepare();
    const Cparametre prepare_par_le_message(special);
    const Cparametre dans_le_fichier = special_du_fichier();
    ASSERT_NE(dans_le_fichier.m_sensibilite, 77);

    ASSERT_TRUE(enregistre_parametres(app, liste));
    EXPECT_TRUE(special_du_fichier().est_egal(dans_le_fichier));

    audit.refused = true;
    EXPECT_NE(jeux.saisit(contexte(), &special, ReglageSaisi::sensibilite, 60, false).issue, IssueModification::faite);
    EXPECT_TRUE(special.est_egal(prepare_par_le_message));
    EXPECT_TRUE(special_du_fichier().est_egal(dans_le_fichier));

    audit.refused = false;
    ASSERT_EQ(jeux.saisit(contexte(), &special, ReglageSaisi::sensibilite, 60, false).issue, IssueModification::faite);
    Cparametre attendu(dans_le_fichier);
    attendu.m_sensibilite = 60;
    EXPECT_TRUE(special_du_fichier().est_egal(attendu));
    // The sample keeps what the message prepared, with the value typed.
    Cparametre tenu(prepare_par_le_message);
    tenu.m_sensibilite = 60;
    EXPECT_TRUE(special.est_egal(tenu));
    ASSERT_EQ(audit.entries.size(), 2u);
    // The line tells the value the file held, not the prepared one.
    const CString avant = CString::Formatted(u"(was before: %d)", dans_le_fichier.m_sensibilite);
    EXPECT_GE(audit.entries[1].second.Find(avant), 0) << audit.entries[1].second.ToUtf8();

    // Prepared again, then an editor's Save: the edit begins from the file's set.
    prepare();
    VoiesEdition<Cparametre> voies;
    voies.enregistre = [&](const ChangementParametre<Cparametre>& c) { return enregistre_changement(app, liste, c); };
    voies.actualise = [&](const Cparametre* set, Cparametre& travail, const Cparametre& debut) {
        return actualise_parametre(app, liste, liste.ecrivable(set), &travail, &debut) == ActualisationParametre::faite;
    };
    voies.verifie_droit = [] { return true; };
    Cparametre debut(special);
    Cparametre travail(special);
    travail.m_volume_inocule += 1.0f;
    Cparametre debut_des_lignes;
    const EditionGardee<Cparametre> issue = jeux.garde_edition(
        audit, u"anna", &special, travail, debut,
        [&] {
            debut_des_lignes = debut;
            // The editor's lines tell every field its edit differs in from
            // the file's set: the prepared values too.
            return std::vector<LigneDecrite>{{u"edited", ~std::uint64_t{0}}};
        },
        voies);
    EXPECT_EQ(issue.issue, IssueModification::faite);
    // The editor's lines compare its edit with the set as the file held it.
    EXPECT_TRUE(debut_des_lignes.est_egal(attendu));
}

} // namespace
