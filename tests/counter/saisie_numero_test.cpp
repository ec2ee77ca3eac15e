// The sample-number field of the counter settings form as a bar-code and
// spiral-plater input: the two bar-code layouts, the 50-character limit and
// the plater's framed messages that rewrite the special set.

#include "counter/reglages_compteur_view.h"

#include "formulaire_test.h"
#include "hote_test.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/message_ensemenceur.h"
#include "model/reglages/audit_parametres.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/support/manual_timers.h"
#include "tests/support/default_button.h"
#include "tests/counter/working_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {

class SaisieNumero : public ::testing::Test {
protected:
    SaisieNumero() : hote(racine.path())
    {
        prepare_hote_formulaire(hote);
        set_command_receiver([](UINT) {});
        auto set = std::make_unique<Cparametre>();
        set->m_nom = u"MySet";
        set->m_sensibilite = 77;
        hote.parametres().ajoute(std::move(set));
        cree_formulaire(vue, doc, parent, minuteries, 900);
        parent.show();
        doc.choisit_indice_parametre(0);
        vue.OnInitialUpdate();
        QApplication::processEvents();
    }
    ~SaisieNumero() override { set_command_receiver(nullptr); }
    void TearDown() override { EXPECT_TRUE(ui.done()); }

    QLineEdit* champ() const { return qobject_cast<QLineEdit*>(vue.control(IDC_NUMERO_ECHANTILLON)); }
    double dilution() const { return static_cast<double>(doc.echantillon().m_taux_dilution.applique(1.0f)); }

    TempFolder racine{"zsaisie"};
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    HoteTest hote;
    CCompteurDoc doc{hote};
    ManualTimers minuteries;
    QWidget parent;
    CReglagesCompteurView vue;
};

TEST_F(SaisieNumero, BarCodeLayoutsSetTheDilutionAndTheDefaultButton)
{
    struct Cas {
        const char16_t* code;
        bool reconnu;
        double dilution;       // 0: left as it was
        const char16_t* enregistre;  // the sample's number once recorded
    };
    const Cas cas[] = {
        {u"20240315-0042|12345|3|ABCDEFGHIJ", true, 1e-3, u"ABCDEFGHIJ-0042"},
        {u"20241315-0042|12345|3|ABCDEFGHIJ", false, 0, u"20241315-0042|12345|3|ABCDEFGHIJ"},  // month 13
        {u"19990315-0042|12345|3|ABCDEFGHIJ", false, 0, u"19990315-0042|12345|3|ABCDEFGHIJ"},  // year 1999
        {u"ABCDEFGHIJ-123", true, 0, u"ABCDEFGHIJ-123"},                                       // layout B
        {u"ABCDEFGHIJ-12", false, 0, u"ABCDEFGHIJ-12"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.code).ToUtf8());
        working_sample(doc).m_taux_dilution = CTauxDilution(1, 7);
        vue.definit_bouton_defaut(IDC_COMPTER);
        ASSERT_TRUE(type_into(vue, IDC_NUMERO_ECHANTILLON, c.code));
        EXPECT_TRUE(is_default_button(vue, c.reconnu ? IDC_ENREGISTRER_ECHANTILLON : IDC_COMPTER));
        EXPECT_NEAR(dilution(), c.dilution ? c.dilution : 1.0 / 7, 1e-7);
        // Recorded: only a recognised 32-character code is split into the
        // number and the comment.
        vue.sur_numero_quitte();
        doc.ajoute_echantillon();
        ASSERT_FALSE(doc.echantillons().empty());
        EXPECT_EQ(doc.echantillons().back()->m_numero, CString(c.enregistre));
        EXPECT_EQ(doc.echantillons().back()->m_commentaire == CString(c.code), CString(c.enregistre) != CString(c.code));
    }
    // A layout-A code whose rate is in the list selects it there.
    ASSERT_TRUE(type_into(vue, IDC_NUMERO_ECHANTILLON, u"20240315-0042|12345|2|ABCDEFGHIJ"));
    EXPECT_EQ(vue.item<CComboBox>(IDC_LISTE_DILUTIONS)->GetCurSel(), 2);
}

TEST_F(SaisieNumero, TypedNumbersStopAtFiftyCharactersUnlessFramed)
{
    // Pasted at once: kept whole, with the message; no more typing.
    const CString soixante(std::u16string(60, u'8'));
    ui.expect_box(IDS_LONGUEUR_NUMERO, IDOK);
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, soixante);
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), soixante);
    EXPECT_EQ(champ()->maxLength(), 60);

    // Typed: the 50th character shows the message, the next are refused.
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"12");
    EXPECT_GT(champ()->maxLength(), 1000);
    const CString cinquante(std::u16string(50, u'7'));
    ui.expect_box(IDS_LONGUEUR_NUMERO, IDOK);
    ASSERT_TRUE(type_into(vue, IDC_NUMERO_ECHANTILLON, cinquante + u"123456789A"));
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), cinquante);
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"12");

    // A plater's message of 60 characters typed whole.
    const CString message = u"#$SAMPLE-00000000000000000000000001;MySet;1/10;100;1;1;1;;$#";
    ASSERT_EQ(message.GetLength(), 60);
    ASSERT_TRUE(type_into(vue, IDC_NUMERO_ECHANTILLON, message));
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), CString(u"SAMPLE-00000000000000000000000001"));
    EXPECT_EQ(doc.parametre_courant()->m_nom, CString(NOM_PARAMETRE_GYRELLO));
}

TEST_F(SaisieNumero, PlaterMessageCopiesTheNamedSetIntoTheSpecialSet)
{
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"#$S12;MySet;1/100;50;2;2;2$#");
    Cliste_parametre& liste = hote.parametres();
    ASSERT_EQ(liste.GetCount(), 4);
    Cparametre& special = *liste.element(0);
    EXPECT_EQ(special.m_nom, CString(NOM_PARAMETRE_GYRELLO));
    EXPECT_EQ(special.m_sensibilite, 77);  // copied from MySet
    EXPECT_EQ(special.m_diametre_boite, 150.0f);
    EXPECT_EQ(special.m_type_ensemencement, ENSEMENCEMENT_SPIRALE);
    EXPECT_EQ(special.m_mode_depot, MODE_DEPOT_CERCLES);
    EXPECT_EQ(special.m_ensemenceur, ENSEMENCEUR_GYRELLO_DILUTE);
    EXPECT_EQ(doc.mire().m_type, MIRE_SPIRALE_ENTIERE);
    EXPECT_EQ(doc.parametre_courant(), &special);
    EXPECT_EQ(doc.indice_parametre(), 0);
    EXPECT_EQ(vue.item<CComboBox>(IDC_LISTE_PRESETS)->GetCurSel(), 1);
    EXPECT_EQ(vue.item<CComboBox>(IDC_LISTE_PRESETS)->GetLBText(1), CString(NOM_PARAMETRE_GYRELLO));
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), CString(u"S12"));
    // 50 uL is none of the circles' volumes: the rate times 10^-1.
    EXPECT_NEAR(dilution(), 1e-3, 1e-9);
    EXPECT_EQ(doc.nom_parametre_precedent(), CString(u"MySet"));
    EXPECT_EQ(QApplication::focusWidget(), vue.control(IDC_COMPTER));
    // The special set is a set of the list file.
    Cliste_parametre relue;
    {
        CFile f;
        ASSERT_TRUE(f.Open(chemin_parametres(hote.reglages()), CFile::modeRead));
        CArchive ar(&f, CArchive::load);
        relue.serialise(ar, true);
    }
    ASSERT_EQ(relue.cherche_nom(NOM_PARAMETRE_GYRELLO), 0);
    // Created with the line an editor writes for a new set, under the
    // user's name; the values the message prepared are the sample's, not
    // the file's.
    const std::vector<CString> entrees = hote.entrees();
    const auto creation = std::find_if(entrees.begin(), entrees.end(), [](const CString& e) {
        return e.Find(ligne_audit_creation(NOM_PARAMETRE_GYRELLO)) >= 0;
    });
    ASSERT_NE(creation, entrees.end());
    EXPECT_GE(creation->Find(u"ana"), 0) << creation->ToUtf8();
    EXPECT_EQ(relue.element(0)->m_sensibilite, Cparametre().m_sensibilite);
    EXPECT_EQ(relue.element(0)->m_type_ensemencement, Cparametre().m_type_ensemencement);

    // An unknown set: the box, the number and dilution taken, the special
    // set as it was.
    ui.expect_box_text(u"Parameter set name \"Nope\" does not exist", IDOK);
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"#$S13;Nope;1/10;10;0;0;1$#");
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), CString(u"S13"));
    EXPECT_NEAR(dilution(), 0.1, 1e-7);
    EXPECT_EQ(liste.GetCount(), 4);
    EXPECT_EQ(special.m_diametre_boite, 150.0f);
    EXPECT_EQ(special.m_mode_depot, MODE_DEPOT_CERCLES);
    EXPECT_EQ(doc.nom_parametre_precedent(), CString(u"MySet"));
}

// The special set cannot be made without its line: the trail refused (its
// file a folder) is told, and nothing of the message is taken.
TEST_F(SaisieNumero, APlaterMessageWhoseSetTheTrailRefusesTakesNothing)
{
    const std::filesystem::path trail = to_fs_path(hote.chemin_audit_trail());
    const std::filesystem::path cache = trail.string() + ".cache";
    std::filesystem::rename(trail, cache);
    std::filesystem::create_directory(trail);
    const auto fichier_des_sets = [&] {
        const std::filesystem::path chemin = to_fs_path(chemin_parametres(hote.reglages()));
        return std::filesystem::exists(chemin) ? read_file(chemin) : std::string();
    };
    const std::string fichier = fichier_des_sets();
    const Cparametre* courant = doc.parametre_courant();
    const double dilution_avant = dilution();
    ui.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"#$S12;MySet;1/100;50;2;2;2$#");
    EXPECT_TRUE(ui.done());
    std::filesystem::remove(trail);
    std::filesystem::rename(cache, trail);
    EXPECT_EQ(indice_parametre_special(hote.parametres()), -1);
    EXPECT_EQ(hote.parametres().GetCount(), 3);
    EXPECT_EQ(fichier_des_sets(), fichier);
    EXPECT_EQ(doc.parametre_courant(), courant);
    EXPECT_NEAR(dilution(), dilution_avant, 1e-9);
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), CString());
    EXPECT_FALSE(hote.trace(ligne_audit_creation(NOM_PARAMETRE_GYRELLO)));
}

// A value typed in the form for the special set a message prepared: the
// file takes that value alone onto its own set, with the line telling the
// file's former value; the sample keeps what the message prepared.
TEST_F(SaisieNumero, AValueTypedForThePlatersSetReachesTheFileAloneWithItsLine)
{
    Cparametre& nomme = *hote.parametres().element(hote.parametres().cherche_nom(u"MySet"));
    nomme.m_limites = 1;
    nomme.m_ufc_max = 250;
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, u"#$S12;MySet;1/100;50;2;2;2$#");
    const Cparametre& special = *hote.parametres().element(0);
    ASSERT_EQ(special.m_nom, CString(NOM_PARAMETRE_GYRELLO));
    ASSERT_TRUE(type_into(vue, IDC_UFC_MAX, u"280"));
    vue.item<CButton>(IDC_COMPTER)->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(hote.trace(u"Change max number of colonies: 280 (was before: 300)"));
    Cliste_parametre relue;
    charge_parametres(hote.reglages(), relue);
    const Cparametre& dans_le_fichier = *relue.element(relue.cherche_nom(NOM_PARAMETRE_GYRELLO));
    EXPECT_EQ(dans_le_fichier.m_ufc_max, 280);
    EXPECT_EQ(dans_le_fichier.m_limites, Cparametre().m_limites);
    EXPECT_EQ(dans_le_fichier.m_sensibilite, Cparametre().m_sensibilite);
    EXPECT_EQ(dans_le_fichier.m_type_ensemencement, Cparametre().m_type_ensemencement);
    EXPECT_EQ(special.m_ufc_max, 280);
    EXPECT_EQ(special.m_limites, 1);
    EXPECT_EQ(special.m_sensibilite, 77);
    EXPECT_EQ(special.m_type_ensemencement, ENSEMENCEMENT_SPIRALE);
}

TEST_F(SaisieNumero, UtfEightMessagesNameSetsWithAccents)
{
    auto set = std::make_unique<Cparametre>();
    set->m_nom = u"Gélose été";
    set->m_diametre_debris = 0.4f;
    hote.parametres().ajoute(std::move(set));
    // Each UTF-8 byte typed as one character.
    const std::string octets = "#*A1;G\xC3\xA9lose \xC3\xA9t\xC3\xA9;1/10;250;1;1;1*#";
    CString texte;
    for (unsigned char c : octets)
        texte += CString(std::u16string(1, static_cast<char16_t>(c)));
    vue.SetDlgItemText(IDC_NUMERO_ECHANTILLON, texte);
    const Cparametre* special = doc.parametre_courant();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->m_nom, CString(NOM_PARAMETRE_GYRELLO));
    EXPECT_FLOAT_EQ(special->m_diametre_debris, 0.4f);
    EXPECT_EQ(special->m_diametre_boite, 86.0f);
    EXPECT_EQ(special->m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    EXPECT_FLOAT_EQ(special->m_volume_inocule, 0.25f);
    EXPECT_EQ(doc.mire().m_type, MIRE_CERCLE);
    EXPECT_EQ(doc.nom_parametre_precedent(), CString(u"Gélose été"));
    EXPECT_EQ(vue.GetDlgItemText(IDC_NUMERO_ECHANTILLON), CString(u"A1"));
}

TEST_F(SaisieNumero, LeavingTheFieldTakesTheNumber)
{
    ASSERT_TRUE(type_into(vue, IDC_NUMERO_ECHANTILLON, u"B-17"));
    vue.sur_numero_quitte();
    EXPECT_EQ(doc.echantillon().m_numero, CString(u"B-17"));
}

} // namespace
