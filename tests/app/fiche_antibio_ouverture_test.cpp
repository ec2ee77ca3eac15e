// A record is changed only by an edit of it: over every route that opens a
// zone record (a double click on its row, the record of the sample under
// review, the next and previous records from the dialog, the report view's
// session PDF), opening it and Cancel leave every record of the session
// whole, the session file as it was and the trail without a line about a
// sample.

#include "tests/app/scene_zones.h"

#include <QLineEdit>
#include <QTest>

#include <functional>

namespace fs = std::filesystem;

namespace {

struct RouteOuverture {
    const char* nom;
    std::function<void(SceneZones&)> ouvre;
};

// The dialog expected on the record numbered `numero`, closed by Cancel;
// `pendant` runs first, the dialog open.
void attend_fiche(SceneZones& s, const CString& numero, const std::function<void(CDialog&)>& pendant = {})
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&s, numero, pendant](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), numero);
        if (pendant)
            pendant(d);
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
}

const RouteOuverture k_routes[] = {
    {"a double click on the first row",
     [](SceneZones& s) {
         attend_fiche(s, s.doc->echantillons()[0]->m_numero);
         s.ouvre_fiche(0);
     }},
    {"the record of the sample under review, by its row",
     [](SceneZones& s) {
         ASSERT_TRUE(s.doc->occupe());
         attend_fiche(s, s.doc->echantillons()[1]->m_numero);
         s.ouvre_fiche(1);
         EXPECT_FALSE(s.doc->occupe());
     }},
    {"the first record, then the next by Down and the previous by Up",
     [](SceneZones& s) {
         const CString premier = s.doc->echantillons()[0]->m_numero;
         const CString second = s.doc->echantillons()[1]->m_numero;
         attend_fiche(s, premier, [&](CDialog& d) {
             QWidget* numero = d.control(IDC_FA_NUMERO);
             ASSERT_NE(numero, nullptr);
             QTest::keyClick(numero, Qt::Key_Down);
             EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), second);
             QTest::keyClick(d.control(IDC_FA_NUMERO), Qt::Key_Up);
             EXPECT_EQ(d.GetDlgItemText(IDC_FA_NUMERO), premier);
         });
         s.ouvre_fiche(0);
     }},
    {"the report view's session PDF (Session > Export session to PDF)",
     [](SceneZones& s) {
         const fs::path pdf = s.m.racine() / "session.pdf";
         s.m.hote.expect_file({from_fs_path(pdf)});
         ASSERT_TRUE(execute_command(*s.app->cadre_principal(), ID_EXPORTER_PDF));
         EXPECT_TRUE(fs::exists(pdf));
     }},
};

} // namespace

TEST(FicheAntibioOuverture, OpeningAZoneRecordAndCancelChangeNothing)
{
    if (!fs::exists(photo_zones("box-8.jpg")) || !fs::exists(photo_zones("phantom-25mm.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo_zones("");
    for (const RouteOuverture& r : k_routes) {
        SCOPED_TRACE(r.nom);
        SceneZones s;
        ASSERT_NO_FATAL_FAILURE(s.demarre());
        // A second plate, a ring of it dragged (traced), the session saved:
        // the second sample under review, its record with a history.
        ASSERT_NO_FATAL_FAILURE(s.analyse("phantom-25mm.jpg"));
        ASSERT_NO_FATAL_FAILURE(s.souris().tire_un_anneau());
        ASSERT_FALSE(s.doc->echantillons()[1]->m_historique.empty());
        ASSERT_TRUE(execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION));
        ASSERT_TRUE(s.m.hote.done());
        ASSERT_FALSE(s.doc->IsModified());

        const std::vector<FicheZones> avant = fiches_zones(s.doc->echantillons());
        const std::string fichier = read_file(s.fichier);
        std::vector<std::vector<std::string>> lignes;
        for (const FicheZones& f : avant)
            lignes.push_back(lignes_echantillon(s.m, f.e.m_numero));

        r.ouvre(s);
        traite_evenements();
        EXPECT_TRUE(s.m.hote.done());
        // (Walking the list marks the session modified, as the zone list
        // always did: a flag, no record or file changed.)
        EXPECT_EQ(fiches_zones(s.doc->echantillons()), avant);
        EXPECT_TRUE(read_file(s.fichier) == fichier) << "the session file was written";
        for (size_t i = 0; i < avant.size(); ++i)
            EXPECT_EQ(lignes_echantillon(s.m, avant[i].e.m_numero), lignes[i]);
        // What a save writes now is what was saved.
        const fs::path copie = s.m.racine() / "copie.bio";
        s.m.hote.expect_file({from_fs_path(copie)});
        ASSERT_TRUE(execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS));
        EXPECT_EQ(relit_fiches_zones(copie), avant);
        EXPECT_TRUE(s.m.hote.done());
        s.ferme();
    }
}
