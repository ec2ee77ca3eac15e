// The lighting reminder: the set's state, its pictures, "Parameters" and the
// reminder flags of the two modes.

#include "model/parametre.h"
#include "model/parametre_antibio.h"
#include "model/reglages/reglages_modes.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/ui/cmd_target.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>

namespace {

// Tests the lighting reminder from the choice of its pictures, through the dialog itself, to the
// two functions its callers use: rappel_eclairage_a_montrer decides and montre_rappel_eclairage
// shows. The dialog runs modally, so its callback is queued on the ScriptedHost before it opens;
// the callback checks the controls and presses the button that ends it. The reminder flags and the
// command receiver outlive a single test, so tests that change them set the state they need first
// or put it back at the end.
void echec(const std::string& m) { ADD_FAILURE() << m; }

TEST(InfoReglages, PicturesByStateAndModel)
{
    // A row holds the three states, the model and the expected pair of pictures, top then bottom.
    // Only the exact string "K40" selects the K40 pictures; "K40 ", "K400" and "k40" get the same
    // ones as "K5".
    struct Cas {
        int haut, bas, fond;
        const char16_t* modele;
        ImagesEclairage attendu;
    } const cas[] = {
        {1, 1, 1, u"K5", {IMAGE_HAUT_ALLUME, IMAGE_BAS_ALLUME_FOND}},  {0, 1, 0, u"K5", {IMAGE_HAUT_ETEINT, IMAGE_BAS_ALLUME}},
        {1, 0, 1, u"K5", {IMAGE_HAUT_ALLUME, IMAGE_BAS_ETEINT_FOND}},  {0, 0, 0, u"K5", {IMAGE_HAUT_ETEINT, IMAGE_BAS_ETEINT}},
        {1, 1, 1, u"K40", {IMAGE_HAUT_ALLUME_K40, IMAGE_BAS_ALLUME_FOND_K40}}, {0, 1, 0, u"K40", {IMAGE_HAUT_ETEINT_K40, IMAGE_BAS_ALLUME_K40}},
        {1, 0, 1, u"K40", {IMAGE_HAUT_ALLUME_K40, IMAGE_BAS_ETEINT_FOND_K40}}, {0, 0, 0, u"K40", {IMAGE_HAUT_ETEINT_K40, IMAGE_BAS_ETEINT_K40}},
        // The model is compared as a whole string.
        {0, 1, 0, u"K40 ", {IMAGE_HAUT_ETEINT, IMAGE_BAS_ALLUME}}, {0, 1, 0, u"K400", {IMAGE_HAUT_ETEINT, IMAGE_BAS_ALLUME}}, {0, 1, 0, u"k40", {IMAGE_HAUT_ETEINT, IMAGE_BAS_ALLUME}},
        {2, 5, -1, u"K40", {IMAGE_HAUT_ALLUME_K40, IMAGE_BAS_ALLUME_FOND_K40}},  // any non-zero is on
    };
    for (const Cas& c : cas)
        EXPECT_EQ(images_eclairage(c.haut, c.bas, c.fond, c.modele), c.attendu)
            << c.haut << c.bas << c.fond << CString(c.modele).ToUtf8();
}

TEST(InfoReglages, ShowsTheSetOfTheCurrentModeWithItsPictures)
{
    struct Cas {
        bool compteur;
        const char16_t* modele;
        int images[2];
    } const cas[] = {{true, u"K5", {IMAGE_HAUT_ETEINT, IMAGE_BAS_ALLUME}}, {true, u"K40", {IMAGE_HAUT_ETEINT_K40, IMAGE_BAS_ALLUME_K40}}, {false, u"K40", {IMAGE_HAUT_ALLUME_K40, IMAGE_BAS_ETEINT_FOND_K40}}};
    for (const Cas& c : cas) {
        ScriptedHost hote(echec);
        // The two sets have different names and opposite values for all three states, so a dialog
        // reading the wrong set fails on the name and on each box.
        Cparametre compteur;
        compteur.m_nom = u"PCA 30 C";
        compteur.m_eclairage_haut = 0;
        compteur.m_eclairage_bas = 1;
        compteur.m_fond = 0;
        Cparametre_antibio antibio;
        antibio.m_nom = u"EUCAST MH";
        antibio.m_eclairage_haut = 1;
        antibio.m_eclairage_bas = 0;
        antibio.m_fond = 1;
        EtatInfoReglages etat;
        etat.mode_compteur = c.compteur;
        etat.modele = c.modele;
        // The callback runs inside DoModal below, while c is still in scope, so capturing it by
        // reference is enough.
        hote.expect_dialog(IDD_INFO_REGLAGES, [&c](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE_ECLAIRAGE), CString(c.compteur ? u"PCA 30 C" : u"EUCAST MH"));
            const int haut = c.compteur ? 0 : 1, bas = c.compteur ? 1 : 0, fond = c.compteur ? 0 : 1;
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_ECLAIRAGE_HAUT), haut);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_ECLAIRAGE_BAS), bas);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_FOND_BLANC), fond);
            // Two buttons share the one value m_fond: at 1 IDC_FOND_BLANC is checked and
            // IDC_SANS_FOND is not, at 0 the reverse.
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_SANS_FOND), 1 - fond);
            // The control carries the number of its picture in the zent_picture property, which
            // lets the test identify it without comparing pixels.
            EXPECT_EQ(d.control(IDC_IMAGE_ECLAIRAGE_HAUT)->property("zent_picture").toInt(), c.images[0]);
            EXPECT_EQ(d.control(IDC_IMAGE_ECLAIRAGE_BAS)->property("zent_picture").toInt(), c.images[1]);
            const auto* image = qobject_cast<QLabel*>(d.control(IDC_IMAGE_ECLAIRAGE_HAUT));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->pixmap().size(), QSize(200, 133));
            // Display only: a click changes nothing.
            press(d, IDC_ECLAIRAGE_HAUT);
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_ECLAIRAGE_HAUT), haut);
            press(d, IDOK);
        });
        if (c.compteur) {
            CDialog_info_reglages d(&compteur, etat);
            EXPECT_EQ(d.DoModal(), IDOK);
        } else {
            CDialog_info_reglages d(&antibio, 1, etat);
            EXPECT_EQ(d.DoModal(), IDOK);
        }
    }
}

TEST(InfoReglages, ParametersFollowsTheAccountsTheRightOrThePersistFlag)
{
    // With several accounts the button follows droit, with one or none it follows persistant. The
    // two are opposite in each row, so consulting the wrong one gives the wrong answer: {3, false,
    // true} is disabled although the flag is set.
    struct Cas {
        int comptes;
        bool droit, persistant, actif;
    } const cas[] = {
        {1, true, false, false}, {1, false, true, true}, {0, false, true, true},
        {3, false, true, false}, {3, true, false, true},
    };
    for (const Cas& c : cas) {
        ScriptedHost hote(echec);
        Cparametre p;
        EtatInfoReglages etat;
        etat.nombre_comptes = c.comptes;
        etat.droit_reglages = c.droit;
        etat.parametre_persistant = c.persistant;
        hote.expect_dialog(IDD_INFO_REGLAGES, [&c](CDialog& d) {
            EXPECT_EQ(d.GetDlgItem(IDC_OUVRE_PARAMETRES)->IsWindowEnabled(), c.actif) << c.comptes << c.droit << c.persistant;
            press(d, IDOK);
        });
        CDialog_info_reglages d(&p, etat);
        d.DoModal();
    }
}

TEST(InfoReglages, BoxClearsTheFlagOfItsModeOnly)
{
    // Both flags start on, so the test sees which one the box clears and does not depend on what
    // ran before.
    rappel_eclairage = true;
    rappel_eclairage_antibio = true;
    ScriptedHost hote(echec);
    Cparametre_antibio p;
    EtatInfoReglages etat;
    etat.mode_compteur = false;
    hote.expect_dialog(IDD_INFO_REGLAGES, [](CDialog& d) {
        press(d, IDC_NE_PLUS_AFFICHER_ECLAIRAGE);
        press(d, IDC_NE_PLUS_AFFICHER_ECLAIRAGE);  // unticked again: still cleared
        press(d, IDOK);
    });
    CDialog_info_reglages d(&p, 1, etat);
    d.DoModal();
    EXPECT_FALSE(rappel_eclairage_antibio);
    EXPECT_TRUE(rappel_eclairage);
    // The link is present and of type 0 in both calls, so the flag alone makes the difference.
    EXPECT_FALSE(rappel_eclairage_a_montrer(rappel_eclairage_antibio, true, 0));
    EXPECT_TRUE(rappel_eclairage_a_montrer(rappel_eclairage, true, 0));
    // The flag is global: it is switched on again for whatever runs later in the same process.
    rappel_eclairage_antibio = true;
}

TEST(InfoReglages, CallersShowItOnlyWithANonUsbInstrumentLink)
{
    // A fake of the instrument link: present or not, and its type.
    struct Lien {
        int type_liaison;
    };
    struct Cas {
        bool drapeau;
        const Lien* lien;
        bool montre;
    };
    const Lien serie{0}, usb{LIAISON_USB}, autre{2};
    // The reminder needs the flag, a link, and a type other than LIAISON_USB; types 0 and 2 both
    // show it. Each refused row lacks just one of these.
    const Cas cas[] = {{true, &serie, true}, {true, &autre, true}, {true, &usb, false},
                       {true, nullptr, false}, {false, &serie, false}};
    for (const Cas& c : cas) {
        ScriptedHost hote(echec);
        // A null link is not dereferenced and passes type 0, the same as serie. The second
        // argument is therefore what refuses it.
        const bool a_montrer = rappel_eclairage_a_montrer(c.drapeau, c.lien != nullptr, c.lien ? c.lien->type_liaison : 0);
        EXPECT_EQ(a_montrer, c.montre);
        // A dialog is announced to the host only for rows that show one; the count of hote.dialogs
        // below confirms that the others opened none.
        if (c.montre)
            hote.expect_dialog(IDD_INFO_REGLAGES, [](CDialog& d) { press(d, IDOK); });
        Cparametre p;
        CDialog_info_reglages d(&p, EtatInfoReglages{});
        // When nothing is to be shown the result is 0, which a caller can tell from IDOK and from
        // the -1 of "Parameters".
        EXPECT_EQ(montre_rappel_eclairage(d, a_montrer), c.montre ? IDOK : 0);
        EXPECT_EQ(hote.dialogs.size(), c.montre ? 1u : 0u);
    }
}

TEST(InfoReglages, ParametersEndsWithMinusOneAndTheCallerPostsTheEditorCommand)
{
    std::vector<UINT> recues;
    // The receiver is global and holds a reference to the local recues, so it must be removed
    // before this test returns.
    set_command_receiver([&recues](UINT id) { recues.push_back(id); });
    ScriptedHost hote(echec);
    Cparametre p;
    hote.expect_dialog(IDD_INFO_REGLAGES, [](CDialog& d) {
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) + "/lighting_reminder.png"));
        press(d, IDC_OUVRE_PARAMETRES);
    });
    // One account with the persist flag set is the case in which "Parameters" is enabled without
    // the right, so the press in the callback has an effect.
    CDialog_info_reglages d(&p, EtatInfoReglages{true, u"K5", 1, false, true});
    EXPECT_EQ(montre_rappel_eclairage(d, true), -1);
    // The command is posted rather than delivered at once: it reaches the receiver only when
    // events run, so recues is compared after this call.
    QApplication::processEvents();
    EXPECT_EQ(recues, std::vector<UINT>{ID_OUVRE_EDITEUR_PARAMETRES});
    set_command_receiver({});
}

} // namespace
