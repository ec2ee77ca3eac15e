// The dialogs of the program's links as the window manager places them:
// the LIMS password asked at the start (a LIMS login configured, no
// password stored; a SQLite database through the SQLite ODBC driver), and
// the instrument's service inputs each mode's keys open.

#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "links/liens_reels.h"
#include "resource_ids.h"
#include "tests/links/source_odbc.h"

#include <QApplication>

namespace fs = std::filesystem;

namespace {

// The program started with its real links on a machine whose settings name
// a LIMS for both modes, with a login and no stored password.
class FenetresLims : public ProgrammeALEcran {
protected:
    void SetUp() override
    {
        if (!ecran_virtuel().indisponible.empty())
            GTEST_SKIP() << "no virtual screen with a window manager: " << ecran_virtuel().indisponible;
        source.tables_lims();
        fs::create_directories(m.racine() / "etc");
        write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
                   "[ColonyCounter]\nBDDTableName=resultats\nBDDDriver=" + source.nom() +
                       "\nBDDLogin=analyst\nSampleNumberField=sample\nAgarCodeField=medium\nDilutionRateField=dilution\n"
                       "[Antibio]\nBDDTableNameAntibio=antibio\nBDDDriverAntibio=" +
                       source.nom() + "\nSampleNumberField=sample\nParameterNameField=param\n");
        CZentApp::Services services = m.services();
        services.liens = &liens;
        m.hote.expect_dialog(IDD_MDP_BDD, visiteur("lims_mot_de_passe", [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_MDP_BDD, u"Zent2026"));
            EXPECT_TRUE(press(d, IDOK));
        }));
        demarre(services, {}, [&](CZentApp& a) { liens.attache(a.reglages()); });
    }

    SourceOdbc source;
    LiensReels liens;
};

// A key of the main window's accelerators, pressed where the focus is.
void touche(QWidget* principale, int cle)
{
    principale->activateWindow();
    QApplication::setActiveWindow(principale);
    QWidget* cible = QApplication::focusWidget() ? QApplication::focusWidget() : principale;
    appuie(cible, cle, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
}

} // namespace

// The password dialog was visited at the start; both modes then run on the
// LIMS, the inhibition-zone mode's service inputs opened by their keys.
TEST_F(FenetresLims, ThePasswordAtTheStartAndTheServiceInputsOfBothModes)
{
    EXPECT_TRUE(app->reglages().bdd_valide());
    EXPECT_TRUE(app->reglages().bdd_antibio_valide());
    // The counter's serial number, on Ctrl+Alt+Shift+S.
    m.hote.expect_dialog(IDD_SAISIE_VALEURS, visiteur("compteur_numero_serie"));
    touche(principale(), Qt::Key_S);
    ASSERT_TRUE(m.hote.done());

    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    ASSERT_TRUE(m.hote.done());
    struct Cas {
        int cle;
        const char* nom;
    };
    for (const Cas& c : {Cas{Qt::Key_O, "zones_distorsion"}, Cas{Qt::Key_U, "zones_diametre_etalon"}}) {
        SCOPED_TRACE(c.nom);
        m.hote.expect_dialog(IDD_SAISIE_VALEURS, visiteur(c.nom));
        touche(principale(), c.cle);
        ASSERT_TRUE(m.hote.done());
    }
}
