// The stored LIMS password: the cipher against vectors made outside the
// program, the dialog at first start, storing after the connection, and
// values that do not decipher. The password never shows.

#include "links/liens_reels.h"
#include "links/lims/bdd_communication.h"
#include "links/lims/dialog_mdp_bdd.h"
#include "links/lims/mot_de_passe_bdd.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/trace.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/links/reglages_liens.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

void echec(const std::string& m) { ADD_FAILURE() << m; }

// "Zent2026" as UTF-16LE, enciphered by `openssl enc -aes-128-cbc` with the
// default key (hex 514F564D414452557365666B70796F77) and a zero IV. Its
// cipher bytes hold a zero byte (…B0 00 40…).
constexpr const char16_t* VECTEUR_ZENT2026 = u"7FF57473F0F4150B0F0CF353E3C9784B337C52513B5C1C011035B00040C8F5A6";
// "Lab;pw" the same way.
constexpr const char16_t* VECTEUR_LAB_PW = u"B09D1C892232AAF77CB814FC723E39F8";

TEST(MotDePasseBdd, VectorsMadeOutsideTheProgram)
{
    const auto cle = prepare_cle(CLE_MOT_DE_PASSE_DEFAUT);
    ASSERT_TRUE(cle);
    const auto octets = hex_vers_octets(VECTEUR_ZENT2026);
    ASSERT_TRUE(octets);
    EXPECT_NE(std::find(octets->begin(), octets->end(), 0), octets->end());
    EXPECT_EQ(dechiffre(*octets, *cle), CString(u"Zent2026"));
    // Lower-case digits read the same.
    CString minuscules = VECTEUR_LAB_PW;
    EXPECT_EQ(dechiffre(*hex_vers_octets(minuscules.MakeLower()), *cle), CString(u"Lab;pw"));

    // Enciphering gives the same bytes: 8 characters, one block of padding.
    const auto chiffre_8 = chiffre(u"Zent2026", *cle);
    ASSERT_TRUE(chiffre_8);
    EXPECT_EQ(chiffre_8->size(), 32u);
    EXPECT_EQ(octets_vers_hex(*chiffre_8), CString(VECTEUR_ZENT2026));
    // The empty password is one block of padding, and comes back empty.
    EXPECT_EQ(dechiffre(*chiffre(u"", *cle), *cle), CString());
    // Characters outside Latin-1 keep both bytes.
    EXPECT_EQ(dechiffre(*chiffre(u"Пароль€", *cle), *cle), CString(u"Пароль€"));
}

TEST(MotDePasseBdd, ValuesThatDoNotDecipher)
{
    const auto cle = *prepare_cle(CLE_MOT_DE_PASSE_DEFAUT);
    struct Cas {
        const char* quoi;
        const char16_t* hex;
    } cas[] = {
        {"not hexadecimal", u"7FF57473F0F4150B0F0CF353E3C9784Z"},
        {"not whole blocks", u"7FF57473F0F4150B"},
        {"bad padding", u"23AD60FA371411928F8CAFC60262B5A7"},
        {"odd byte count ('abc')", u"870C6DBE762C4F21FC4B55F7FEA8182B"},
    };
    for (const Cas& c : cas) {
        const auto octets = hex_vers_octets(c.hex);
        EXPECT_FALSE(octets && dechiffre(*octets, cle)) << c.quoi;
    }
    // An odd last digit is ignored.
    EXPECT_EQ(hex_vers_octets(u"0aF"), (Octets{0x0A}));
    // The key must be 16 ASCII characters.
    EXPECT_FALSE(prepare_cle(u"short"));
    EXPECT_FALSE(prepare_cle(u"QOVMADRUsefkpyoé"));
    // Another key does not decipher the default key's values.
    const auto autre = *prepare_cle(u"0123456789abcdef");
    EXPECT_NE(dechiffre(*hex_vers_octets(VECTEUR_ZENT2026), autre), std::optional<CString>(u"Zent2026"));
}

class MotDePasseDemarrage : public ::testing::Test, protected ReglagesLiens {
protected:
    MotDePasseDemarrage()
    {
        for (const auto& [cle, valeur] : std::vector<std::pair<const char16_t*, const char16_t*>>{
                 {u"BDDTableName", u"resultats"},
                 {u"BDDDriver", u"LIMS_TEST"},
                 {u"BDDLogin", u"analyst"},
                 {u"SampleNumberField", u"sample"},
                 {u"AgarCodeField", u"medium"},
                 {u"DilutionRateField", u"dilution"}})
            reglages->WriteProfileString(u"ColonyCounter", cle, valeur);
        set_debug_channel([this](std::string_view ligne) {
            std::lock_guard lock(m_mutex);
            traces += std::string(ligne) + "\n";
        });
    }
    ~MotDePasseDemarrage() override { set_debug_channel({}); }

    CString stocke() const { return reglages->GetProfileString(u"ColonyCounter", u"BDDPassword", u""); }
    // The connect text a new link would use now.
    CString texte_connexion()
    {
        CBDDCommunicationODBC l(u"resultats", EnvironnementLims{reglages.get(), {}});
        l.lit_configuration();
        return l.GetDefaultConnect();
    }
    void demarre()
    {
        reglages->installe_lien_bdd(nullptr);
        reglages->lit_configuration();
    }

    ScriptedHost hote{echec};
    std::mutex m_mutex;
    std::string traces;
};

TEST_F(MotDePasseDemarrage, FirstStartAsksStoresAfterConnectingAndTheNextStartDoesNotAsk)
{
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString(u"Access to your LIMS"));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MEMORISE_MDP_BDD), 1);
        ASSERT_NE(d.item<CEdit>(IDC_MDP_BDD), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(IDC_MDP_BDD))->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(type_into(d, IDC_MDP_BDD, u"Zent2026"));
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(d).save(ZENT_SCREENSHOT_DIR "/dialog_mdp_bdd.png"));
        EXPECT_TRUE(press(d, IDOK));
    });
    demarre();
    ASSERT_TRUE(reglages->bdd_valide());
    const CString valeur = stocke();
    EXPECT_EQ(valeur.GetLength(), 64);
    EXPECT_EQ(valeur, CString(VECTEUR_ZENT2026));
    EXPECT_EQ(valeur.SpanIncluding(u"0123456789ABCDEF"), valeur);

    // The next start deciphers it and asks nothing (an unexpected dialog
    // would fail the test).
    demarre();
    EXPECT_TRUE(reglages->bdd_valide());
    EXPECT_EQ(texte_connexion(), CString(u"DSN=LIMS_TEST;UID=analyst;PWD=Zent2026"));

    // The password shows in no box and no trace.
    for (const auto& b : hote.boxes)
        EXPECT_LT(b.text.Find(u"Zent2026"), 0);
    EXPECT_EQ(traces.find("Zent2026"), std::string::npos);
    EXPECT_EQ(traces.find("7FF57473"), std::string::npos);
}

TEST_F(MotDePasseDemarrage, UntickedOrCancelledDialogStoresNothing)
{
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        type_into(d, IDC_MDP_BDD, u"secret");
        press(d, IDC_MEMORISE_MDP_BDD);
        press(d, IDOK);
    });
    demarre();
    EXPECT_TRUE(reglages->bdd_valide());
    EXPECT_EQ(stocke(), CString());

    // Cancelled: an empty password is tried, nothing is stored.
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        type_into(d, IDC_MDP_BDD, u"typed then cancelled");
        press(d, IDCANCEL);
    });
    CBDDCommunicationODBC l(u"resultats", EnvironnementLims{reglages.get(), demande_mot_de_passe_bdd});
    ASSERT_TRUE(l.lit_configuration());
    EXPECT_EQ(l.GetDefaultConnect(), CString(u"DSN=LIMS_TEST;UID=analyst;PWD="));
    // Not ticked for storing: a connection that succeeds stores nothing.
    EXPECT_TRUE(l.ouvre());
    EXPECT_EQ(stocke(), CString());
}

TEST_F(MotDePasseDemarrage, UndecipherableValueConnectsWithAnEmptyPassword)
{
    reglages->WriteProfileString(u"ColonyCounter", u"BDDPassword", u"23AD60FA371411928F8CAFC60262B5A7");
    EXPECT_EQ(texte_connexion(), CString(u"DSN=LIMS_TEST;UID=analyst;PWD="));
    demarre();
    // This data source takes any password; the value is left as it was.
    EXPECT_TRUE(reglages->bdd_valide());
    EXPECT_EQ(stocke(), CString(u"23AD60FA371411928F8CAFC60262B5A7"));
}

TEST_F(MotDePasseDemarrage, KeyIsASettingAndBracesKeepSeparatorsInside)
{
    reglages->WriteProfileString(u"ColonyCounter", u"BDDPassword", VECTEUR_LAB_PW);
    EXPECT_EQ(texte_connexion(), CString(u"DSN=LIMS_TEST;UID=analyst;PWD={Lab;pw}"));
    reglages->WriteProfileString(u"ColonyCounter", u"BDDLogin", u"a}b");
    EXPECT_EQ(texte_connexion(), CString(u"DSN=LIMS_TEST;UID={a}}b};PWD={Lab;pw}"));
    // Another key: the value no longer deciphers, and a new value is made with it.
    reglages->WriteProfileString(u"ColonyCounter", CLE_REGLAGE_CLE_MOT_DE_PASSE, u"0123456789abcdef");
    EXPECT_EQ(texte_connexion(), CString(u"DSN=LIMS_TEST;UID={a}}b};PWD="));
    reglages->WriteProfileString(u"ColonyCounter", u"BDDPassword", u"");
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        type_into(d, IDC_MDP_BDD, u"Zent2026");
        press(d, IDOK);
    });
    demarre();
    EXPECT_NE(stocke(), CString(VECTEUR_ZENT2026));
    EXPECT_EQ(dechiffre(*hex_vers_octets(stocke()), *prepare_cle(u"0123456789abcdef")), CString(u"Zent2026"));
}

// "Store password" ticked while the settings file cannot be written (here
// its lock is a folder, which stops root too): the connection is made and
// the lab is told, with the file and the cause, that the password was not
// stored; the next start asks again.
TEST_F(MotDePasseDemarrage, PasswordThatCannotBeStoredIsTold)
{
    const CString ini = reglages->chemin_ini();
    const std::string verrou = ini.ToUtf8().substr(0, ini.ToUtf8().rfind('/')) + "/." +
                               ini.ToUtf8().substr(ini.ToUtf8().rfind('/') + 1) + ".lock";
    std::filesystem::remove(verrou);
    std::filesystem::create_directory(verrou);
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        type_into(d, IDC_MDP_BDD, u"Zent2026");
        press(d, IDOK);
    });
    hote.expect_box(IDS_LIMS_MOT_DE_PASSE_NON_ENREGISTRE, IDOK);
    demarre();
    EXPECT_TRUE(reglages->bdd_valide());
    EXPECT_EQ(stocke(), CString());
    ASSERT_EQ(hote.boxes.size(), 1u);
    EXPECT_EQ(hote.boxes[0].text.Find(u"The LIMS password could not be stored: "), 0) << hote.boxes[0].text.ToUtf8();
    EXPECT_GE(hote.boxes[0].text.Find(CString::FromUtf8(verrou)), 0) << hote.boxes[0].text.ToUtf8();
    EXPECT_LT(hote.boxes[0].text.Find(u"Zent2026"), 0);

    std::filesystem::remove(verrou);
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        type_into(d, IDC_MDP_BDD, u"Zent2026");
        press(d, IDOK);
    });
    demarre();
    EXPECT_EQ(stocke(), CString(VECTEUR_ZENT2026));
}

TEST_F(MotDePasseDemarrage, FailedConnectionStoresNothingAndShowsNoPassword)
{
    reglages->WriteProfileString(u"ColonyCounter", u"BDDDriver", u"NO_SUCH_SOURCE");
    hote.expect_dialog(IDD_MDP_BDD, [](CDialog& d) {
        type_into(d, IDC_MDP_BDD, u"Zent2026");
        press(d, IDOK);
    });
    hote.expect_box(0, IDOK);
    demarre();
    EXPECT_FALSE(reglages->bdd_valide());
    EXPECT_EQ(stocke(), CString());
    ASSERT_EQ(hote.boxes.size(), 1u);
    EXPECT_EQ(hote.boxes[0].caption, CString(u"Database connection"));
    EXPECT_LT(hote.boxes[0].text.Find(u"Zent2026"), 0);
    EXPECT_EQ(traces.find("Zent2026"), std::string::npos);
}

} // namespace
