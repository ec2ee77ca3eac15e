// The LIMS password the user asks to be stored ("Store password" ticked in
// the start's password dialog) goes to the settings file the LIMS settings
// are read from, the machine's, and nowhere else. Where that file cannot be
// written (the normal installation: the system's folder is not the user's)
// the user is told, with the file and the reason, whether the password is
// stored at the start or later, once a LIMS that was down at the start
// answers. The password itself is in no box and in no file but enciphered.

#include "tests/app/application_liens.h"
#include "tests/app/compteur_lims.h"

#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "links/lims/dialog_mdp_bdd.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/profile.h"
#include "resource_ids.h"
#include "tests/links/source_odbc.h"
#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* k_mot_de_passe = u"Zent2026";

// The start's password dialog: the password typed, "Store password" ticked.
void tape_et_memorise(ScriptedHost& hote)
{
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_MDP_BDD, k_mot_de_passe));
        if (d.IsDlgButtonChecked(IDC_MEMORISE_MDP_BDD) != 1) {
            EXPECT_TRUE(press(d, IDC_MEMORISE_MDP_BDD));
        }
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MEMORISE_MDP_BDD), 1);
        EXPECT_TRUE(press(d, IDOK));
    });
}

// The machine's settings folder as installed: not the user's to write. (The
// lock beside the file is a folder too, which stops even root.)
void dossier_systeme_protege(const fs::path& etc)
{
    fs::create_directory(etc / ".ZENT_VELMORANTICS.INI.lock");
    ::chmod(etc.c_str(), 0555);
}

// The stored value of the password in a settings file; empty when none.
CString stocke(const fs::path& ini)
{
    return GetPrivateProfileString(u"ColonyCounter", u"BDDPassword", u"", from_fs_path(ini));
}

// The box that tells a password was not stored: names the machine's file,
// gives a reason, never the password.
void verifie_boite(const ScriptedHost& hote, const fs::path& ini)
{
    int vues = 0;
    for (const auto& b : hote.boxes) {
        EXPECT_LT(b.text.Find(k_mot_de_passe), 0) << b.text.ToUtf8();
        if (b.string_id != IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE)
            continue;
        ++vues;
        const int fichier = b.text.Find(from_fs_path(ini) + u" cannot be written (");
        EXPECT_GE(fichier, 0) << b.text.ToUtf8();
        EXPECT_GT(b.text.Find(u"cannot be used: "), fichier) << b.text.ToUtf8();
    }
    EXPECT_EQ(vues, 1);
}

// Server up at the start: the password is stored while the start's own
// settings are held for one write, and its failure is told then.
TEST(MotDePasseLims, APasswordTheMachinesFileCannotTakeAtTheStartIsTold)
{
    SourceOdbc source;
    source.tables_lims();
    Machine m;
    const fs::path etc = m.racine() / "etc";
    const fs::path ini_machine = etc / "ZENT_VELMORANTICS.INI";
    ApplicationLiens a(m, reglages_lims(m, source, "SampleNumberField=sample\nAgarCodeField=medium\n"
                                                   "DilutionRateField=dilution\nBDDLogin=analyst\n"),
                       std::nullopt, [](ScriptedHost& hote) {
                           tape_et_memorise(hote);
                           hote.expect_box(IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE, IDOK);
                       });
    dossier_systeme_protege(etc);
    ASSERT_TRUE(a.app.InitInstance());
    EXPECT_TRUE(m.hote.done());
    EXPECT_TRUE(a.app.reglages().bdd_valide());
    verifie_boite(m.hote, ini_machine);
    EXPECT_EQ(stocke(ini_machine), CString());
    EXPECT_EQ(stocke(m.ini()), CString());
    a.app.ferme_programme();
    a.app.ExitInstance();
    ::chmod(etc.c_str(), 0755);
}

// The LIMS down at the start: the password typed then is stored once a
// sample number reaches the LIMS, in the machine's file the LIMS settings
// came from, not in the user's file the program's settings moved to since;
// and where the machine's file cannot take it, the user is told so then.
TEST(MotDePasseLims, APasswordTypedWhileTheLimsIsDownIsStoredLaterWhereTheLimsSettingsAreRead)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const bool protege : {false, true}) {
        SCOPED_TRACE(protege ? "the machine's file cannot be written" : "the machine's file can be written");
        Machine m;
        SourceOdbc source;
        // The LIMS's database lies in a folder that is not there yet.
        const fs::path serveur = source.dossier().path() / "server";
        source.dossier().write("odbc.ini", "[" + source.nom() + "]\nDriver=" + pilote_sqlite() +
                                               "\nDatabase=" + (serveur / "lims.db").string() + "\n");
        ApplicationLiens a(m, reglages_lims(m, source, "SampleNumberField=sample\nAgarCodeField=medium\n"
                                                       "DilutionRateField=dilution\nBDDLogin=analyst\n"),
                           std::nullopt, [](ScriptedHost& hote) {
                               tape_et_memorise(hote);
                               hote.expect_box(0, IDOK); // the LIMS cannot be reached
                           });
        const fs::path etc = m.racine() / "etc";
        if (protege)
            dossier_systeme_protege(etc);
        ASSERT_TRUE(a.app.InitInstance());
        EXPECT_FALSE(a.app.reglages().bdd_valide());
        EXPECT_EQ(m.hote.boxes.at(0).caption, CString(u"Database connection"));
        auto* doc = dynamic_cast<CCompteurDoc*>(a.app.document_actif());
        ASSERT_NE(doc, nullptr);
        auto* vue = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
        ASSERT_NE(vue, nullptr);
        liste_parametres_compteur().ajoute(std::make_unique<Cparametre>(jeu(u"Agar set")));
        vue->remplit_liste_parametres();
        doc->importe_fichier_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif"));

        // The LIMS answers again; a number is typed in the form.
        fs::create_directories(serveur);
        source.tables_lims();
        source.execute("INSERT INTO resultats (sample, medium, dilution) VALUES ('S1', 'Agar set', '1/100')");
        if (protege)
            m.hote.expect_box(IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE, IDOK);
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, u"S1"));
        vue->sur_numero_quitte();
        EXPECT_TRUE(m.hote.done());
        EXPECT_FALSE(doc->erreur_bdd());
        EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Agar set"));

        const fs::path ini_machine = etc / "ZENT_VELMORANTICS.INI";
        EXPECT_EQ(stocke(m.ini()), CString()) << "never in the user's own file";
        if (protege) {
            verifie_boite(m.hote, ini_machine);
            EXPECT_EQ(stocke(ini_machine), CString());
        } else {
            EXPECT_EQ(stocke(ini_machine).GetLength(), 64);
            EXPECT_EQ(read_file(ini_machine).find("Zent2026"), std::string::npos);
        }
        a.app.ferme_programme();
        a.app.ExitInstance();
        ::chmod(etc.c_str(), 0755);
    }
}

} // namespace
