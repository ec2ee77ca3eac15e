// A record carries the time of its SAVE: in the semi-automatic mode the
// LIMS refuses the write (the database says it is locked) and the user takes
// a minute to read the "DataBase writing Error" box; the audit trail's lines
// of the SAVE and the recorded sample (the session list's date and time)
// still say the moment SAVE was pressed.

#include "tests/app/clic_formulaire.h"
#include "tests/app/compteur_lims.h"

#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/timestamp.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/fake_services.h"
#include "tests/support/photographies.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

TEST(HeureEnregistrement, ARecordCarriesTheTimeOfItsSaveNotOfTheBoxItShowed)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SourceOdbc source;
    source.tables_lims();
    source.execute("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('S1', 'Agar set', '1', '1')");
    // Every write refused as a locked database refuses it.
    source.execute("CREATE TRIGGER verrou BEFORE UPDATE ON resultats BEGIN SELECT RAISE(ABORT, 'database is locked'); "
                   "END");
    Machine m;
    CompteurLims lims(m, source,
                      "SampleNumberField=sample\nAgarCodeField=medium\nVolField=volume\nDilutionRateField=dilution\n"
                      "UFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\n");
    lims.demarre({jeu(u"Agar set")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(type_into(*lims.vue, IDC_NUMERO_ECHANTILLON, u"S1"));
    lims.vue->sur_numero_quitte();
    ASSERT_FALSE(lims.doc->erreur_bdd());
    clique(*lims.vue, IDC_COMPTER);
    ASSERT_TRUE(lims.doc->image_comptee());

    const auto appui = local_time_point(2026, 12, 14, 22, 31, 35);
    ManualClock horloge(appui);
    const size_t avant = m.entrees().size();
    m.hote.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK, [&] { horloge.advance(52s); });
    clique(*lims.vue, IDC_ENREGISTRER_ECHANTILLON);
    EXPECT_TRUE(m.hote.done());
    ASSERT_EQ(lims.doc->nombre_echantillons(), 1);

    const CHorodatage sauvegarde(appui);
    const CHorodatage fermeture(appui + 52s);
    ASSERT_NE(sauvegarde.heure_texte(), fermeture.heure_texte());
    const CEchantillon_compteur& e = *lims.doc->echantillons().back();
    EXPECT_EQ(e.m_date_comptage, sauvegarde.date_texte());
    EXPECT_EQ(e.m_heure_comptage, sauvegarde.heure_texte());
    ASSERT_FALSE(e.m_historique.empty());
    EXPECT_EQ(e.m_historique.front().m_heure, sauvegarde.heure_texte());

    const std::vector<std::string> entrees = m.entrees();
    const auto enumeration = std::find_if(entrees.begin() + static_cast<std::ptrdiff_t>(avant), entrees.end(),
                                          [](const std::string& l) { return l.find("Enumeration of sample \"S1\"") != std::string::npos; });
    ASSERT_NE(enumeration, entrees.end()) << ::testing::PrintToString(entrees);
    EXPECT_NE(enumeration->find(sauvegarde.heure_texte().ToUtf8()), std::string::npos) << *enumeration;

    m.hote.expect_box(61709, IDNO);  // the session is not kept
    lims.app.ferme_programme();
    lims.app.ExitInstance();
}
