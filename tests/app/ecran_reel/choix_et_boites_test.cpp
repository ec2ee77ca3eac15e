// The file choosers and message boxes of both modes as the window manager
// places them, shown by Qt as a user sees them: the chooser of each command
// of the Session menu that asks for a file and of the Export buttons of the
// system information and the session history, the question to save a changed
// session, the box of a sample without a number under manual numbering, and
// the error box of a picture that cannot be read.

#include "tests/app/ecran_reel/boites_a_l_ecran.h"
#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "counter/compteur_doc.h"
#include "platform/core/paths.h"
#include <QTest>

#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Choix {
    UINT commande;
    const char* nom;
    UINT avant = 0;  // a dialog shown before the chooser
};
// The Session menu's commands that ask for a file, the same in both modes;
// the spreadsheet export tells first that no spreadsheet program is there.
constexpr Choix k_choix[] = {{ID_IMPORTER_IMAGE, "importer_image"},
                             {ID_OUVRIR_SESSION, "ouvrir_session"},
                             {ID_ENREGISTRER_SESSION_SOUS, "enregistrer_session_sous"},
                             {ID_EXPORTER_IMAGE, "exporter_image"},
                             {ID_EXPORTER_EXCEL, "exporter_classeur", IDD_ERREUR_TABLEUR},
                             {ID_EXPORTER_PDF, "exporter_pdf"},
                             {ID_EXPORTER_AUDIT_TRAIL, "exporter_audit_trail"}};

struct ChoixDeDialogue {
    UINT commande;
    UINT dialogue;
    int bouton;
    const char* nom;
    UINT avant = 0;  // a dialog shown before the chooser
};
// The menus' dialogs with a button that asks for a file.
constexpr ChoixDeDialogue k_choix_de_dialogues[] = {
    {ID_INFOS_SYSTEME, IDD_INFOS_SYSTEME, IDC_EXPORTER, "infos_systeme_exporter"},
    {ID_HISTORIQUE_SESSION, IDD_HISTO_SESSION_MODIF, IDC_EXPORTE_HISTORIQUE, "historique_session_exporter",
     IDD_ERREUR_TABLEUR}};

fs::path photo_zones() { return fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg"; }

class ChoixEtBoites : public ProgrammeALEcran {
protected:
    // Each command's chooser, visited as `mode`_choix_<command> and cancelled.
    void visite_choix_des_menus(const QString& mode)
    {
        for (const Choix& c : k_choix) {
            SCOPED_TRACE(c.nom);
            const QString nom = QStringLiteral("%1_choix_%2").arg(mode, c.nom);
            if (c.avant)
                attend_avant(c.avant, nom);
            EXPECT_TRUE(visite_choix(nom, [&] { EXPECT_TRUE(execute_command(*app->cadre_principal(), c.commande)); }));
            ASSERT_TRUE(m.hote.done());
        }
    }
    // The chooser of each dialog's button, visited as
    // `mode`_choix_<dialog> and cancelled.
    void visite_choix_de_dialogues(const QString& mode)
    {
        for (const ChoixDeDialogue& c : k_choix_de_dialogues) {
            SCOPED_TRACE(c.nom);
            const QString nom = QStringLiteral("%1_choix_%2").arg(mode, c.nom);
            m.hote.expect_dialog(c.dialogue, [&](CDialog& d) {
                if (c.avant)
                    attend_avant(c.avant, nom);
                EXPECT_TRUE(visite_choix(nom, [&] { EXPECT_TRUE(press(d, c.bouton)); }));
                d.EndDialog(IDCANCEL);
            });
            EXPECT_TRUE(execute_command(*app->cadre_principal(), c.commande));
            traite_evenements();
            ASSERT_TRUE(m.hote.done());
        }
    }
    // The dialog `dialogue` shown before the chooser `nom`, visited and closed with OK.
    void attend_avant(UINT dialogue, const QString& nom)
    {
        m.hote.expect_dialog(dialogue, [nom](CDialog& d) {
            visite(d.dialog(), nom + QStringLiteral("_avant"));
            press(d, IDOK);
        });
    }
    // The zone photograph imported (it is not square: told) and analysed.
    void analyse_zones()
    {
        m.hote.expect_file({from_fs_path(photo_zones())}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
        ASSERT_TRUE(press(*reglages, IDC_ANALYSE));
        traite_evenements();
    }
    // A file that is no picture, chosen for the Import command: the box that
    // says it cannot be read.
    void importe_illisible(BoitesALEcran& boites, const QString& nom)
    {
        const fs::path chemin = m.racine() / "illisible.jpg";
        std::ofstream(chemin) << "not a picture";
        m.hote.expect_file({from_fs_path(chemin)});
        boites.attend_boite(0, IDOK, nom);
        EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        traite_evenements();
        EXPECT_TRUE(boites.fini()) << nom.toStdString();
    }
};

} // namespace

TEST_F(ChoixEtBoites, TheFileChoosersOfTheCounterMode)
{
    compte_et_enregistre();
    visite_choix_des_menus(nom("compteur"));
    visite_choix_de_dialogues(nom("compteur"));
}

TEST_F(ChoixEtBoites, TheFileChoosersOfTheZoneMode)
{
    if (!fs::exists(photo_zones()))
        GTEST_SKIP() << "no test photograph at " << photo_zones();
    passe_en_zones();
    analyse_zones();
    visite_choix_des_menus(nom("zones"));
    visite_choix_de_dialogues(nom("zones"));
}

TEST_F(ChoixEtBoites, TheMessageBoxesOfTheCounterMode)
{
    BoitesALEcran boites;
    importe_illisible(boites, nom("compteur_boite_erreur"));

    // Manual numbering, from the Options menu: a sample saved without a
    // number is asked about.
    EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_NUMEROTATION_MANUELLE));
    EXPECT_FALSE(app->numerotation_automatique());
    importe_plaque();
    ASSERT_TRUE(press(formulaire(), IDC_COMPTER));
    ASSERT_TRUE(type_into(formulaire(), IDC_NUMERO_ECHANTILLON, CString()));
    visite(principale(), nom("compteur_numerotation_manuelle"));
    boites.attend_boite(IDS_NUMERO_NON_DEFINI, IDCANCEL, nom("compteur_boite_numero_non_defini"));
    // Clicked with the mouse: the focus leaves the number for the button.
    QTest::mouseClick(formulaire().control(IDC_ENREGISTRER_ECHANTILLON), Qt::LeftButton);
    traite_evenements();
    EXPECT_TRUE(boites.fini());

    // The changed session, when the Mode menu would close it.
    app->document_actif()->SetModifiedFlag(true);
    boites.attend_boite(AFX_IDP_ASK_TO_SAVE, IDCANCEL, nom("compteur_boite_enregistrer"));
    EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_MODE_ANTIBIO));
    traite_evenements();
    EXPECT_TRUE(boites.fini());
    EXPECT_TRUE(app->mode_compteur());
}

TEST_F(ChoixEtBoites, TheMessageBoxesOfTheZoneMode)
{
    if (!fs::exists(photo_zones()))
        GTEST_SKIP() << "no test photograph at " << photo_zones();
    passe_en_zones();
    BoitesALEcran boites;
    importe_illisible(boites, nom("zones_boite_erreur"));

    // Manual numbering: the plate analysed once the number is used up is
    // asked about.
    EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_NUMEROTATION_MANUELLE));
    EXPECT_FALSE(app->numerotation_automatique());
    boites.attend_boite(IDS_NUMERO_NON_DEFINI, IDCANCEL, nom("zones_boite_numero_non_defini"));
    for (int essai = 0; essai < 3 && !boites.fini(); ++essai)
        analyse_zones();
    EXPECT_TRUE(boites.fini());
    visite(principale(), nom("zones_numerotation_manuelle"));

    // Exit with the session changed: its question, cancelled.
    zones->SetModifiedFlag(true);
    boites.attend_boite(AFX_IDP_ASK_TO_SAVE, IDCANCEL, nom("zones_boite_enregistrer"));
    EXPECT_TRUE(execute_command(*app->cadre_principal(), ID_APP_EXIT));
    traite_evenements();
    EXPECT_TRUE(boites.fini());
    EXPECT_TRUE(principale()->isVisible());
}
