// The record companion dialogs: comments, forced counts and the spreadsheet
// warning, driven offscreen through the scripted host.

#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "tests/support/window/scripted_host.h"
#include "records/compagnons/dialog_ajout_comm.h"
#include "records/compagnons/dialog_erreur_tableur.h"
#include "counter/dialog_force_compte.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QLineEdit>

#include <array>

namespace {

// Runs the companion dialogs modally without a user. Each test queues a driver on a ScriptedHost
// for the dialog it is about to open, and DoModal runs that driver, which types, presses buttons
// and checks what is displayed. Once DoModal returns, the test reads the outcome from the dialog's
// members or from the variables the dialog was given. A driver or message box has to be queued
// before the action that raises it, and echec turns whatever the host reports into a test failure.
void echec(const std::string& m) { ADD_FAILURE() << m; }

// The bound of a record of a 2048 x 2048 picture, the largest an import leaves.
constexpr long long PIXELS_2048 = 2048LL * 2048;

// The dialog is the active window, so that focus changes reach its edits.
void active(CDialog& d)
{
    // Activating the layout computes the geometry at once, so tests that read widget positions
    // right after this call see final values and not the ones from before the first layout pass.
    d.dialog()->activateWindow();
    QApplication::setActiveWindow(d.dialog());
    d.dialog()->layout()->activate();
}

// One comment variable goes through both dialogs, so the second half starts from the text the
// first one saved. OK writes through the pointer; Cancel has to leave the saved text alone
// although something else was typed.
TEST(AjoutCommentaire, CaptionWithAndWithoutTitleAndCancelKeepsTheComment)
{
    ScriptedHost hote(echec);
    const CString titre = format_message(load_string(ID_NUMERO_ECHANTILLON_CHANGE), {CString(u"12"), CString(u"13")});
    CString commentaire = u"earlier";
    hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString(u"Sample number changed from 12 to 13 - Add comments"));
        EXPECT_EQ(d.GetDlgItemText(IDC_EDIT_COMMENTAIRE), CString(u"earlier"));
        type_into(d, IDC_EDIT_COMMENTAIRE, u"typo in the number ");
        press(d, IDOK);
    });
    CDialog_ajout_comm avec_titre(&commentaire, &titre);
    EXPECT_EQ(avec_titre.DoModal(), IDOK);
    EXPECT_EQ(commentaire, CString(u"typo in the number "));  // as typed; callers trim

    hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString(u"Add comments"));
        type_into(d, IDC_EDIT_COMMENTAIRE, u"something else");
        press(d, IDCANCEL);
    });
    // With a null title the caption is the bare "Add comments", without the dash that joins a
    // title to it.
    CDialog_ajout_comm sans_titre(&commentaire, nullptr);
    EXPECT_EQ(sans_titre.DoModal(), IDCANCEL);
    EXPECT_EQ(commentaire, CString(u"typo in the number "));
}

// One typing step: text into an edit (the focus then sits in it).
struct Saisie {
    int id;
    const char16_t* texte;
};

// Each case replays its typing steps in order, presses OK and compares the stored total and
// classes. Most cases finish in the comment edit, which takes the focus off the last count typed
// before OK is pressed.
TEST(ForceCompte, TotalsAndClassesStayConsistent)
{
    // The class edits have consecutive ids, so K1 + k is the edit of class k + 1, and K1 + 6 is
    // the seventh and last.
    const int T = IDC_EDIT_TOTAL, C = IDC_EDIT_COMMENTAIRE_FORCE, K1 = IDC_EDIT_CLASSE_1;
    // When the total is lowered, classes are served in order: 8, 5 and 3 under a total of 10 leave
    // 8, then the remaining 2, then 0. When a class is typed last the total gives way instead: 8 +
    // 5 over a total of 10 raises it to 13.
    struct Cas {
        const char* quoi;
        int nb_classes;
        std::vector<Saisie> saisies;
        int total;
        std::array<int, 7> comptes;
    } const cas[] = {
        {"total only", 0, {{T, u"42"}, {C, u"by hand"}}, 42, {}},
        {"negative class count: total only", -2, {{T, u"7"}}, 7, {}},
        {"lowering the total cuts the classes in order", 3,
         {{K1, u"8"}, {K1 + 1, u"5"}, {K1 + 2, u"3"}, {T, u"10"}, {C, u"x"}}, 10, {8, 2, 0}},
        {"classes above the total raise it", 2, {{T, u"10"}, {K1, u"8"}, {K1 + 1, u"5"}, {C, u"x"}}, 13, {8, 5}},
        {"equal sum and total change nothing", 2,
         {{T, u"13"}, {K1, u"8"}, {K1 + 1, u"5"}, {T, u"13"}, {K1, u"8"}, {C, u"x"}}, 13, {8, 5}},
        {"more than seven classes show seven", 9,
         {{K1 + 6, u"4"}, {C, u"x"}}, 4, {0, 0, 0, 0, 0, 0, 4}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ScriptedHost hote(echec);
        // Nine names, so that the case with nine classes has a name for each of them although the
        // dialog has only seven rows.
        const std::vector<CString> noms{u"Red", u"Blue", u"Green", u"A", u"B", u"C", u"D", u"E", u"F"};
        CDialog_force_compte d(c.nb_classes, &noms, PIXELS_2048);
        // Zero and negative class counts both take the template that has no class edits, which the
        // control lookup in the driver confirms.
        const UINT modele = c.nb_classes > 0 ? IDD_FORCE_COMPTE_CLASSES : IDD_FORCE_COMPTE;
        hote.expect_dialog(modele, [&c](CDialog& dlg) {
            active(dlg);
            EXPECT_EQ(dlg.GetWindowText(), CString(u"Forced count"));
            EXPECT_EQ(dlg.control(K1) != nullptr, c.nb_classes > 0);
            // A failed assertion leaves only this driver, not the test, so the steps after it and
            // the OK press are then skipped.
            for (const Saisie& s : c.saisies)
                ASSERT_TRUE(type_into(dlg, s.id, s.texte)) << s.id;
            press(dlg, IDOK);
        });
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_EQ(d.m_total, c.total);
        // The whole array of seven is compared, so classes that were not typed or not displayed
        // must be 0 as well.
        EXPECT_EQ(d.m_comptes, c.comptes);
    }
}

// Seven classes fill every row, so that dialog is opened first to record the top of each label.
// The dialog with three classes is then measured against those tops: class 1 must sit at the
// fourth one, class 3 at the sixth.
TEST(ForceCompte, ThreeClassesSitWhereRowsFourToSixWould)
{
    ScriptedHost hote(echec);
    const std::vector<CString> noms{u"Red", u"Blue", u"Green", u"Pink", u"Grey", u"Ochre", u"Navy"};
    std::array<int, 7> hauteurs_sept{};
    hote.expect_dialog(IDD_FORCE_COMPTE_CLASSES, [&](CDialog& d) {
        active(d);
        for (int k = 0; k < 7; ++k)
            hauteurs_sept[static_cast<size_t>(k)] = d.control(IDC_LIBELLE_CLASSE_1 + k)->geometry().top();
        press(d, IDCANCEL);
    });
    CDialog_force_compte sept(7, &noms, PIXELS_2048);
    sept.DoModal();
    // Guards the comparisons below: if no layout had taken place, the tops could all be equal and
    // every row would seem to match.
    EXPECT_LT(hauteurs_sept[0], hauteurs_sept[1]);

    hote.expect_dialog(IDD_FORCE_COMPTE_CLASSES, [&](CDialog& d) {
        active(d);
        for (int k = 0; k < 3; ++k) {
            QWidget* libelle = d.control(IDC_LIBELLE_CLASSE_1 + k);
            EXPECT_EQ(d.GetDlgItemText(IDC_LIBELLE_CLASSE_1 + k), noms[static_cast<size_t>(k)]);
            EXPECT_TRUE(libelle->isVisible());
            EXPECT_EQ(libelle->geometry().top(), hauteurs_sept[static_cast<size_t>(k + 3)]) << k;
            EXPECT_EQ(d.control(IDC_EDIT_CLASSE_1 + k)->geometry().top(),
                      hauteurs_sept[static_cast<size_t>(k + 3)] - (libelle->height() - d.control(IDC_EDIT_CLASSE_1 + k)->height()) / 2)
                << k;
        }
        // The template has controls for seven rows whatever the class count, so the spare ones
        // exist and must be hidden, labels and edits alike.
        for (int k = 3; k < 7; ++k) {
            EXPECT_FALSE(d.control(IDC_LIBELLE_CLASSE_1 + k)->isVisible()) << k;
            EXPECT_FALSE(d.control(IDC_EDIT_CLASSE_1 + k)->isVisible()) << k;
        }
        press(d, IDCANCEL);
    });
    CDialog_force_compte trois(3, &noms, PIXELS_2048);
    EXPECT_EQ(trois.DoModal(), IDCANCEL);
}

// A count the record's picture cannot hold (more colonies than pixels) would
// make the session unreadable once saved: the total and every class are
// held to the bound the session reader uses, typed key by key, and a
// refused count keeps the dialog open on it with the cause told. Text that
// is no count is told with the range.
TEST(ForceCompte, ACountAboveThePicturesPixelsIsRefusedAndTheDialogStaysOpen)
{
    // 110 x 110 gives a bound of 12100, far below the bound of the largest picture, which shows
    // that the limit follows the value passed to the dialog and is not a constant.
    constexpr long long petite = 110LL * 110;
    constexpr long long int_max = 2147483647;
    struct Cas {
        long long borne;
        int champ;  // IDC_EDIT_TOTAL or a class
        CString tape;
        bool pris;
    };
    const auto n = [](long long v) { return CString::Formatted(u"%lld", v); };
    const int K1 = IDC_EDIT_CLASSE_1;
    // Each bound is tried on both sides: 4194304 is taken and 4194305 refused, 12100 is taken and
    // 12101 refused. 3000000000 does not fit in an int, so it must be refused as a number too
    // large and not wrap into something acceptable.
    const Cas cas[] = {
        {PIXELS_2048, IDC_EDIT_TOTAL, n(PIXELS_2048), true},
        {PIXELS_2048, IDC_EDIT_TOTAL, n(PIXELS_2048 + 1), false},
        {PIXELS_2048, IDC_EDIT_TOTAL, u"5000000", false},
        {PIXELS_2048, IDC_EDIT_TOTAL, n(int_max), false},
        {PIXELS_2048, K1 + 1, n(PIXELS_2048 + 1), false},
        {petite, IDC_EDIT_TOTAL, n(petite), true},
        {petite, IDC_EDIT_TOTAL, n(petite + 1), false},
        {petite, K1, n(petite + 1), false},
        {petite, K1, n(int_max), false},
        {petite, K1 + 2, n(petite), true},
        {petite, IDC_EDIT_TOTAL, u"3000000000", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.borne) + " " + std::to_string(c.champ) + " " + c.tape.ToUtf8());
        ScriptedHost hote(echec);
        const std::vector<CString> noms{u"Red", u"Blue", u"Green"};
        CDialog_force_compte d(3, &noms, c.borne);
        hote.expect_dialog(IDD_FORCE_COMPTE_CLASSES, [&](CDialog& dlg) {
            active(dlg);
            ASSERT_TRUE(type_into(dlg, c.champ, c.tape));
            if (!c.pris) {
                // Queued before the press, because the box is raised while OK is being handled.
                // Its text quotes the count as typed and the bound.
                hote.expect_box_text(format_message(load_string(IDS_COMPTE_FORCE_TROP_GRAND), {c.tape, n(c.borne)}),
                                     IDOK);
                press(dlg, IDOK);
                EXPECT_FALSE(dlg.ended());
                EXPECT_TRUE(hote.done());
                // The dialog stays on the refused count, which the user
                // corrects to the bound.
                EXPECT_EQ(QApplication::focusWidget(), dlg.control(c.champ));
                ASSERT_TRUE(type_into(dlg, c.champ, n(c.borne)));
            }
            press(dlg, IDOK);
        });
        EXPECT_EQ(d.DoModal(), IDOK);
        // Every case ends on the bound, either typed at once or as the correction of a refused
        // count, so one expected value serves both. The largest bound, 4194304, fits in an int.
        const int pris = static_cast<int>(c.borne);
        if (c.champ == IDC_EDIT_TOTAL)
            EXPECT_EQ(d.m_total, pris);
        else
            EXPECT_EQ(d.m_comptes[static_cast<size_t>(c.champ - K1)], pris);
        // Checks the fields the case did not type into as well: a class typed at 12100 pulls the
        // total up with it, and that total must still be within the bound.
        EXPECT_LE(d.m_total, c.borne);
        for (const int k : d.m_comptes)
            EXPECT_LE(k, c.borne);
        EXPECT_TRUE(hote.done());
    }
    // A text that is not one whole number, typed key by key (no key is
    // dropped: "86,5" is not 865), and no count at all: told with the
    // range, 0 to the bound, and the dialog stays open.
    for (const char16_t* tape : {u"86,5", u"12x", u"-5", u"1e3", u"1 000", u""}) {
        SCOPED_TRACE(CString(tape).ToUtf8());
        ScriptedHost hote(echec);
        hote.expect_dialog(IDD_FORCE_COMPTE, [&](CDialog& d) {
            active(d);
            ASSERT_TRUE(type_into(d, IDC_EDIT_TOTAL, tape));
            // The edit must give back exactly what was typed; a filter that dropped keys would
            // turn a mistake into a plausible count.
            EXPECT_EQ(d.GetDlgItemText(IDC_EDIT_TOTAL), CString(tape));
            hote.expect_box_text(u"Please enter an integer between 0 and 4194304.", IDOK);
            press(d, IDOK);
            EXPECT_FALSE(d.ended());
            EXPECT_TRUE(hote.done());
            type_into(d, IDC_EDIT_TOTAL, u"865");
            press(d, IDOK);
        });
        // Without classes there are no names to show, so the list of names may be null.
        CDialog_force_compte d(0, nullptr, PIXELS_2048);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_EQ(d.m_total, 865);
        EXPECT_TRUE(hote.done());
    }
}

// The second click clears the box again, yet the warning must stay off: one click is enough to
// turn the flag off, whatever state the box is left in.
TEST(ErreurTableur, TheBoxClickedTwiceLeavesTheWarningOff)
{
    ScriptedHost hote(echec);
    bool avertissement = true;
    hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) {
        press(d, IDC_NE_PLUS_AFFICHER_TABLEUR);
        press(d, IDC_NE_PLUS_AFFICHER_TABLEUR);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_NE_PLUS_AFFICHER_TABLEUR), BST_UNCHECKED);
        press(d, IDOK);
    });
    avertit_tableur_absent(avertissement);
    EXPECT_FALSE(avertissement);
    avertit_tableur_absent(avertissement);  // not shown again: the host expects nothing
    // The second call returned without opening anything, so the host has recorded a single dialog.
    EXPECT_EQ(hote.dialogs.size(), 1u);
}

TEST(GalerieCompagnons, PicturesOfTheDialogs)
{
    ScriptedHost hote(echec);
    // Creates the folder first, since QImage::save does not create missing directories, then saves
    // the picture and cancels so that the dialog stores nothing.
    const auto enregistre = [](CDialog& d, const char* nom) {
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) + "/" + nom + ".png"));
        press(d, IDCANCEL);
    };
    CString commentaire;
    const CString titre = format_message(load_string(ID_NUMERO_ECHANTILLON_CHANGE), {CString(u"12"), CString(u"13")});
    hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [&](CDialog& d) { enregistre(d, "add_comments"); });
    CDialog_ajout_comm(&commentaire, &titre).DoModal();
    const std::vector<CString> noms{u"Red", u"Blue", u"Green"};
    hote.expect_dialog(IDD_FORCE_COMPTE_CLASSES, [&](CDialog& d) { enregistre(d, "forced_count_classes"); });
    CDialog_force_compte(3, &noms, PIXELS_2048).DoModal();
    hote.expect_dialog(IDD_FORCE_COMPTE, [&](CDialog& d) { enregistre(d, "forced_count"); });
    CDialog_force_compte(0, nullptr, PIXELS_2048).DoModal();
    bool avertissement = true;
    hote.expect_dialog(IDD_ERREUR_TABLEUR, [&](CDialog& d) {
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        EXPECT_TRUE(screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) + "/spreadsheet_error.png"));
        press(d, IDOK);
    });
    CDialog_erreur_tableur(avertissement).DoModal();
}

} // namespace
