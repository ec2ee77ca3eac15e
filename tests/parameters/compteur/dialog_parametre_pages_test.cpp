// The Color, Display options and Lighting pages of the colony-counter
// parameter-set editor, driven through their real controls offscreen.

#include "tests/parameters/compteur/fenetre_parametre.h"

#include "analysis/codes/codes_analyse.h"
#include "parameters/compteur/classes_couleur.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/support/window/shown_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QStyle>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

using namespace essai_parametre;

// The editor derives the name "Bright red" from these channels, and two tests read that name back,
// so other values here could change the text they expect.
constexpr COLORREF k_rouge_vif = RGB(235, 20, 25);
// The Add test types 40, 70 and 200 into the range dialog and compares the result with this
// constant, so the two must change together.
constexpr COLORREF k_bleu = RGB(40, 70, 200);

// Seven ids for eight entries: the entry at index 7 is the colour to exclude, which carries no
// name.
const int k_noms[] = {IDC_NOM_CLASSE_0, IDC_NOM_CLASSE_1, IDC_NOM_CLASSE_2, IDC_NOM_CLASSE_3,
                      IDC_NOM_CLASSE_4, IDC_NOM_CLASSE_5, IDC_NOM_CLASSE_6};

// Gives the listed entries a colour and a name that both follow from the index, so that a later
// expectation can be worked out by hand: entry 2 becomes RGB(40, 100, 30) and "Class 2", the very
// values the Remove audit line shows. Entries not listed keep what they had.
void definit(Cparametre& p, std::initializer_list<int> entrees)
{
    for (int k : entrees)
        p.m_classes[k] = {true, RGB(20 * k, 100, 30), CString::Formatted(u"Class %d", k)};
    // Writing m_classes directly leaves the count and the index list as they were; they are
    // rebuilt here, before an editor opens on the set.
    reconstruit_classes(p);
}

// Copies only the first m_nombre_classes_definies slots of the index array, since the rest stands
// for no defined class. With entries 0, 1 and 3 defined it gives {0, 1, 3}.
std::vector<int> indices(const Cparametre& p)
{
    return {p.m_indices_classes, p.m_indices_classes + p.m_nombre_classes_definies};
}

// Hints of kind `nature` the document received.
int hints_de_nature(const Document& doc, int nature)
{
    // Both conditions must hold for a hint to count: it announces a modified set, and the
    // modification is the one asked for. An added set, for one, is left out.
    int n = 0;
    for (const NotificationParametre& h : doc.hints)
        n += h.nature == MAJ_PARAMETRE_MODIFIE && h.modification == nature;
    return n;
}

// The picture a static control shows.
int image_montree(CDialog_parametre& d, int id)
{
    // A widget without this property gives an invalid variant, which reads as 0; a picture that
    // was never set thus fails the comparison and does not crash the test.
    return d.GetDlgItem(id)->widget()->property("zent_picture").toInt();
}

// The animation of a pick, as its picture control plays it.
QMovie* animation(CDialog_parametre& d)
{
    // Null either when the control is not a label or when the label has no movie, so callers
    // assert on the pointer before they read its state.
    auto* image = qobject_cast<QLabel*>(d.GetDlgItem(IDC_ANIMATION_PIPETTE)->widget());
    return image ? image->movie() : nullptr;
}

// The colour-range dialog on screen; null when it is not shown.
QWidget* plage_montree() { return shown_dialog(IDD_PLAGE_COULEUR); }

// Where the range dialog opens for an entry: beside its swatch, one width away.
QPoint a_cote(CCadrecolore& cadre)
{
    CRect r;
    cadre.GetWindowRect(&r);
    // The left edge is the swatch's right edge plus its width: a swatch from x = 100 to x = 130
    // puts the dialog at 2 * 130 - 100 = 160. The tops are level.
    return {2 * r.right - r.left, r.top};
}

// Where the range dialog stands for an entry: beside its swatch, pulled
// back whole onto the screen.
QPoint a_cote_sur_ecran(CCadrecolore& cadre, const QWidget* plage)
{
    const QPoint p = a_cote(cadre);
    const QRect zone = available_area(plage);
    // The frame is measured, title bar included, because the whole window has to fit on the screen
    // and not just its client area.
    const QSize taille = plage->frameGeometry().size();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. On an area 0 to 1919
    // wide, a dialog of 400 pixels stands at x = 1520 at most. A position that already fits is
    // left alone.
    return {std::min(p.x(), zone.right() + 1 - taille.width()), std::min(p.y(), zone.bottom() + 1 - taille.height())};
}

// The colour the range dialog's red, green and blue edits read.
COLORREF couleur_saisie(CWnd& plage)
{
    // std::stoi throws on an empty text, so the three edits must each hold a number, from 0 to 255
    // to survive the cast to a byte.
    const auto canal = [&](int id) { return static_cast<BYTE>(std::stoi(plage.GetDlgItemText(id).ToUtf8())); };
    return RGB(canal(IDC_EDIT_ROUGE), canal(IDC_EDIT_VERT), canal(IDC_EDIT_BLEU));
}

// Brings the editor to the Color page and plays a whole pick. A pick travels from the image to the
// range dialog, and only OK there puts it into the set being edited, which the tests read through
// edition().parametre().
struct PageCouleur : FenetreParametre {
    // Selects the tab first and refreshes after, so that the controls are filled for the page now
    // current. The index is the set's place in the list, and the editor opens outside creation
    // mode.
    CDialog_parametre& ouvre_couleur(int indice)
    {
        CDialog_parametre& d = ouvre(indice, false);
        d.selectionne_onglet(PAGE_COULEUR);
        d.affiche_parametre();
        return d;
    }
    // A colour picked on the image, then accepted in the range dialog.
    void choisit(CDialog_parametre& d, COLORREF c)
    {
        d.sur_couleur_image(c);
        // A failed ASSERT leaves this helper only, not the test that called it; the caller goes on
        // and its own expectations fail in turn.
        ASSERT_NE(plage_montree(), nullptr);
        CWnd plage(plage_montree());
        ASSERT_TRUE(press(plage, IDOK));
        // Lets the closing of the range dialog finish, so that a caller looking for it afterwards
        // finds none and a second pick opens a new one.
        QApplication::processEvents();
    }
};

// Fills the eighth and last entry, then tries a ninth colour. The pick has to reach the editor's
// copy alone: the file and the documents are compared before and after.
TEST_F(PageCouleur, PickedColoursFillTheFirstFreeEntry)
{
    // Classes 0 to 6 defined: the pick becomes the colour to exclude, with no name.
    definit(*liste.element(0), {0, 1, 2, 3, 4, 5, 6});
    CDialog_parametre& d = ouvre_couleur(0);
    const std::string avant = fichier();
    choisit(d, RGB(240, 240, 240));
    const Cparametre& p = *d.edition().parametre();
    // With entries 0 to 6 taken, index 7 is the only one free, and a colour stored there is one to
    // exclude, so the flag must follow.
    EXPECT_TRUE(p.m_couleur_exclue);
    EXPECT_TRUE(p.m_classes[7].m_nom.IsEmpty());
    EXPECT_EQ(p.m_classes[7].m_couleur, RGB(240, 240, 240));
    EXPECT_EQ(plage_montree(), nullptr);
    EXPECT_EQ(hints_de_nature(doc, MODIF_COULEURS), 0);
    EXPECT_EQ(fichier(), avant); // nothing written before Save
    // Full: the box names the limit and the set does not change.
    const std::string plein = fichier();
    // The box has to be scripted before the pick, because it opens and is answered inside
    // sur_couleur_image. done() then proves that it did appear. The limit of 8 is seven classes
    // plus the excluded colour.
    host.expect_box_text(u"You can not define more than 8 colors.", IDOK);
    d.sur_couleur_image(k_bleu);
    EXPECT_TRUE(host.done());
    EXPECT_EQ(plage_montree(), nullptr);
    EXPECT_EQ(fichier(), plein);
    EXPECT_EQ(hints_de_nature(doc, MODIF_COULEURS), 0);
}

// This medium has room for two classes in a fixed order, whatever the order of the picks: red
// lands in entry 0, then blue takes entry 0 and red moves to entry 1 along with its name.
TEST_F(PageCouleur, PetrifilmEcTakesTwoClassesTheBlueOneFirst)
{
    // Set on the list before the editor opens, since the editor then works on a copy of its own
    // and would not see a later change.
    liste.element(0)->m_milieu = MILIEU_PETRIFILM_EC_CC;
    CDialog_parametre& d = ouvre_couleur(0);
    choisit(d, k_rouge_vif);
    choisit(d, k_bleu);
    // A reference to the live set: the later picks show through it.
    const Cparametre& p = *d.edition().parametre();
    EXPECT_EQ(p.m_classes[0].m_couleur, k_bleu);
    EXPECT_EQ(p.m_classes[1].m_couleur, k_rouge_vif);
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_CLASSE_1).ToUtf8(), "Bright red");
    EXPECT_EQ(d.cadre(0).donne_couleur(), k_bleu);
    // Entries 2 to 7 are off on this medium.
    EXPECT_FALSE(d.image(IDC_AJOUT_CLASSE_2)->IsWindowEnabled());
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_CLASSE_2).ToUtf8(), "to be defined");
    // Copies, not references: p follows the live set, and comparing it with itself would prove
    // nothing about the refused third colour.
    const CClasse_couleur avant[2] = {p.m_classes[0], p.m_classes[1]};
    host.expect_box_text(u"You can not define more than 2 colors.", IDOK);
    d.sur_couleur_image(RGB(0, 200, 0));
    EXPECT_TRUE(host.done());
    EXPECT_EQ(p.m_classes[0].m_couleur, avant[0].m_couleur);
    EXPECT_EQ(p.m_classes[1].m_nom, avant[1].m_nom);
    EXPECT_FALSE(p.m_classes[2].m_presente);
}

// Identical picks are not merged. Each makes a class, and the second gets the first free number
// after the same generated name.
TEST_F(PageCouleur, TheSameColonyTwiceGetsANumberedName)
{
    // Opened without choosing the Color page, so that the page expected below can only come from
    // the pick itself.
    CDialog_parametre& d = ouvre(0, false);
    choisit(d, k_rouge_vif);
    EXPECT_EQ(d.page_courante(), PAGE_COULEUR);  // the pick shows the page
    choisit(d, k_rouge_vif);
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_CLASSE_0).ToUtf8(), "Bright red");
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_CLASSE_1).ToUtf8(), "Bright red 2");
    EXPECT_EQ(d.edition().parametre()->m_nombre_classes_definies, 2);
    // The colour plane has to list both classes even though they hold the same colour.
    EXPECT_EQ(d.plan().m_liste_couleurs.size(), 2u);
}

// Runs the Add button twice on entry 2, first cancelled and then accepted, to show that opening
// the dialog only previews a colour and that the class exists from OK on.
TEST_F(PageCouleur, AddOpensTheRangeDialogBesideTheSwatch)
{
    CDialog_parametre& d = ouvre_couleur(0);
    ASSERT_TRUE(press(d, IDC_AJOUT_CLASSE_2));
    // A new entry starts from a middle grey. The swatch shows it while the dialog is open,
    // although the class is not yet present in the set.
    EXPECT_EQ(d.cadre(2).donne_couleur(), RGB(128, 128, 128));
    ASSERT_NE(plage_montree(), nullptr);
    // It opens for entry 2: beside its swatch, with its colour.
    EXPECT_EQ(plage_montree()->pos(), a_cote(d.cadre(2)));
    CWnd plage(plage_montree());
    EXPECT_EQ(couleur_saisie(plage), RGB(128, 128, 128));
    // Cancel changes nothing.
    const std::string avant = fichier();
    // Pressed on the range dialog and not on the editor, which must stay open for the second half
    // of the test.
    ASSERT_TRUE(press(plage, IDCANCEL));
    QApplication::processEvents();
    EXPECT_EQ(plage_montree(), nullptr);
    EXPECT_FALSE(d.edition().parametre()->m_classes[2].m_presente);
    EXPECT_FALSE(d.cadre(2).IsWindowEnabled());
    EXPECT_EQ(fichier(), avant);
    EXPECT_TRUE(doc.hints.empty());

    ASSERT_TRUE(press(d, IDC_AJOUT_CLASSE_2));
    ASSERT_NE(plage_montree(), nullptr);
    // A second wrapper is needed, as the first one stands for the dialog that Cancel closed.
    CWnd ajout(plage_montree());
    ASSERT_TRUE(type_into(ajout, IDC_EDIT_ROUGE, u"40"));
    ASSERT_TRUE(type_into(ajout, IDC_EDIT_VERT, u"70"));
    ASSERT_TRUE(type_into(ajout, IDC_EDIT_BLEU, u"200"));
    capture(d, "parametre_couleur_ajout");
    ASSERT_TRUE(press(ajout, IDOK));
    QApplication::processEvents();
    // The three typed channels make up k_bleu. The entry's controls then change over: swatch, name
    // and Remove become usable, while Add goes off because the entry is taken.
    EXPECT_EQ(d.edition().parametre()->m_classes[2].m_couleur, k_bleu);
    EXPECT_TRUE(d.cadre(2).IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(IDC_NOM_CLASSE_2)->IsWindowEnabled());
    EXPECT_TRUE(d.image(IDC_RETRAIT_CLASSE_2)->IsWindowEnabled());
    EXPECT_FALSE(d.image(IDC_AJOUT_CLASSE_2)->IsWindowEnabled());
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_NOM_CLASSE_2)->widget());
    ASSERT_NE(edit, nullptr);
    // The name edit has the focus with its whole text selected, so the first key typed replaces
    // the suggested name.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_FALSE(edit->text().isEmpty());
    EXPECT_EQ(hints_de_nature(doc, MODIF_COULEURS), 0);
}

// An undefined entry's name reads whole, even with the editor at its
// smallest: the edit is laid out from the text's width. A text longer than
// its edit shows from its start.
TEST_F(PageCouleur, UndefinedEntriesReadToBeDefinedWhole)
{
    CDialog_parametre& d = ouvre_couleur(0);
    QWidget* fenetre = d.widget()->window();
    fenetre->show();
    // The smallest size the layout asks for is the worst case for the width of the name edits. The
    // window is shown and events are run around it, so the widths read below come from a finished
    // layout.
    fenetre->resize(fenetre->minimumSizeHint());
    QApplication::processEvents();
    for (const int id : k_noms) {
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id)->widget());
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->text(), QString("to be defined"));
        const int cadre = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        // The room for text is the width less a frame on each side and four more pixels: an edit
        // 100 wide with a frame of 2 leaves 100 - 4 - 4 = 92, and the text must not be wider.
        EXPECT_GE(edit->width() - 2 * cadre - 2 * 2, edit->fontMetrics().horizontalAdvance(edit->text())) << id;
        // With the cursor at 0 the edit scrolls to its start; a cursor left at the end would hide
        // the first letters of a long text.
        EXPECT_EQ(edit->cursorPosition(), 0) << id;
    }
    capture(d, "parametre_couleur_a_definir");
    d.SetDlgItemText(IDC_NOM_PARAMETRE, u"A parameter set for yeasts and moulds on a rose bengal agar at 25 degrees");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_NOM_PARAMETRE)->widget())->cursorPosition(), 0);
}

// Follows one removal and one renaming from the controls to the audit trail, where they appear
// only once the set is saved.
TEST_F(PageCouleur, RemoveRenameAndSaveWriteTheColourLines)
{
    definit(*liste.element(1), {0, 1, 2, 3});
    CDialog_parametre& d = ouvre_couleur(1);
    ASSERT_TRUE(press(d, IDC_RETRAIT_CLASSE_2));
    const Cparametre& p = *d.edition().parametre();
    EXPECT_EQ(p.m_nombre_classes_definies, 3);
    // Removal leaves a hole and does not shift the entries after it: class 3 keeps its index, and
    // so its swatch and its name edit.
    EXPECT_EQ(indices(p), (std::vector<int>{0, 1, 3}));
    // An undefined entry shows this light grey, not the RGB(128, 128, 128) that an entry being
    // added starts from.
    EXPECT_EQ(d.cadre(2).donne_couleur(), RGB(205, 205, 205));
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_CLASSE_2).ToUtf8(), "to be defined");
    EXPECT_EQ(d.plan().m_liste_couleurs.size(), 3u);
    d.SetDlgItemText(IDC_NOM_CLASSE_1, u"Yeasts");
    // Called by hand, because the text above was set by code and not typed and left by a user.
    d.sur_modif_nom_classe(1);
    EXPECT_EQ(p.m_classes[1].m_nom.ToUtf8(), "Yeasts");
    EXPECT_EQ(hints_de_nature(doc, MODIF_COULEURS), 0);
    ASSERT_TRUE(press(d, IDOK));
    termine();
    // The trail compares the saved set with the earlier one. Entry 1 kept its colour, so its new
    // name reads as a renaming and not as one class removed and another added. Entry 2 was RGB(20
    // * 2, 100, 30), the values its line gives.
    EXPECT_EQ(audit.lignes, (std::vector<std::string>{"Change settings \"Beta\"",
                                                       "Rename colour \"Yeasts\" (was before: \"Class 1\")",
                                                       "Remove colour \"Class 2\" (R = 40, G = 100, B = 30)"}))
        << "a renamed class of the same colour has its line";
}

// The edit, the buttons and the trackbar all drive one value, which stays within 1 to 100. The set
// always holds the bounded value, while the text being typed is left alone until the field loses
// the focus.
TEST_F(PageCouleur, SensitivityEditTrackbarAndPlane)
{
    CDialog_parametre& d = ouvre_couleur(0);
    auto* curseur = d.item<CSliderCtrl>(IDC_SENSIBILITE_CURSEUR);
    ASSERT_NE(curseur, nullptr);
    EXPECT_EQ(curseur->GetPos(), 50);
    // An empty field waits for the next key; 0 is 1, the bound of every
    // sensitivity a window takes, taken at once and shown so when the field
    // is left (a key typed after it never joins the corrected text).
    QApplication::setActiveWindow(d.widget()->window());
    // Leaving the field is what corrects its text. The focus goes to the trackbar, and a widget
    // gains focus only in an active window, hence the activation above.
    const auto quitte = [&] {
        d.control(IDC_SENSIBILITE_CURSEUR)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    };
    // An empty field is no value: the set keeps its 50 and does not fall to the lower bound.
    ASSERT_TRUE(type_into(d, IDC_SENSIBILITE_COULEUR, u""));
    EXPECT_EQ(d.edition().parametre()->m_sensibilite_couleur, 50);
    ASSERT_TRUE(type_into(d, IDC_SENSIBILITE_COULEUR, u"0"));
    EXPECT_EQ(d.edition().parametre()->m_sensibilite_couleur, 1);
    // The set already holds 1 while the edit still shows the 0 that was typed; the trackbar and
    // the plane follow the set, not the text.
    EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), "0");
    EXPECT_EQ(curseur->GetPos(), 1);
    EXPECT_DOUBLE_EQ(d.plan().m_rayon_tolerance, rayon_tolerance_sensibilite(1));
    quitte();
    EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), "1");
    ASSERT_TRUE(type_into(d, IDC_SENSIBILITE_COULEUR, u"300"));
    // Keys arrive one at a time: 3 and 30 are taken as they are, then 300 is held at 100.
    EXPECT_EQ(d.edition().parametre()->m_sensibilite_couleur, 100);
    EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), "300");
    quitte();
    EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), "100");
    // The button steps from the bounded 100 and not from the 300 typed earlier, hence 99.
    ASSERT_TRUE(press(d, IDC_SENSIBILITE_MOINS));
    EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), "99");
    EXPECT_EQ(curseur->GetPos(), 99);
    // Moving the trackbar feeds the set, the edit and the plane's radius, the same path as typing
    // but from the other end.
    curseur->SetPos(31);
    EXPECT_EQ(d.edition().parametre()->m_sensibilite_couleur, 31);
    EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), "31");
    EXPECT_DOUBLE_EQ(d.plan().m_rayon_tolerance, rayon_tolerance_sensibilite(31));
    // One commit per keystroke: "0", "3", "30", "300", then minus and the trackbar.
    EXPECT_EQ(hints_de_nature(doc, MODIF_COULEURS), 0);
    ASSERT_NE(animation(d), nullptr);
    EXPECT_EQ(animation(d)->state(), QMovie::Running);
}

// On this model the Color page is shown but may not change the set, whether through its controls,
// its handlers or a pick on the image.
TEST_F(PageCouleur, InertOnTheK3)
{
    modele = u"K3";
    definit(*liste.element(0), {0});
    CDialog_parametre& d = ouvre_couleur(0);
    for (int id : {IDC_GROUPE_CLASSES, IDC_SENSIBILITE_CURSEUR, IDC_SENSIBILITE_COULEUR, IDC_SENSIBILITE_PLUS})
        EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
    // The handlers are called directly because disabled controls cannot be pressed: each has to
    // refuse by itself. Had one gone through, a range dialog would be open or the count would no
    // longer be 1.
    d.ajoute_classe(1);
    d.supprime_classe(0);
    d.sur_couleur_image(k_bleu);
    EXPECT_EQ(plage_montree(), nullptr);
    EXPECT_EQ(d.edition().parametre()->m_nombre_classes_definies, 1);
    ASSERT_NE(animation(d), nullptr);
    // The movie is loaded but not playing, unlike on a model where colours can be picked.
    EXPECT_NE(animation(d)->state(), QMovie::Running);
    EXPECT_TRUE(doc.hints.empty());
}

// Keeps the range dialog open through a second pick, a growth and a move of the editor, then a
// page change, to check that it stays tied to entry 3 until it closes.
TEST_F(PageCouleur, ThreeClassesAndAnExcludedColour)
{
    Cparametre& p = *liste.element(0);
    p.m_classes[0] = {true, RGB(200, 40, 40), u"Red"};
    p.m_classes[1] = {true, RGB(240, 220, 60), u"Yellow"};
    p.m_classes[2] = {true, RGB(40, 70, 200), u"Blue"};
    // Entry 7 is taken here, yet the next pick must go to entry 3: the search runs from the first
    // free index and not from the last one used.
    p.m_classes[7] = {true, RGB(250, 250, 250), u""};
    reconstruit_classes(p);
    CDialog_parametre& d = ouvre_couleur(0);
    d.sur_couleur_image(RGB(90, 160, 60));
    ASSERT_NE(plage_montree(), nullptr);
    // For entry 3: beside its swatch, which shows the pick.
    EXPECT_EQ(plage_montree()->pos(), a_cote(d.cadre(3)));
    EXPECT_EQ(d.cadre(3).donne_couleur(), RGB(90, 160, 60));
    CWnd plage(plage_montree());
    capture(d, "parametre_couleur");
    capture(plage, "parametre_couleur_plage");
    // A colour picked while the dialog is open goes to that dialog.
    d.sur_couleur_image(RGB(10, 20, 30));
    // The same widget as before, so the open dialog took the new colour and was not replaced by
    // another.
    ASSERT_EQ(plage_montree(), plage.widget());
    EXPECT_EQ(couleur_saisie(plage), RGB(10, 20, 30));
    // It follows its swatch, whole on the screen: once the editor grew by
    // the new class's row, and when the editor moves.
    QApplication::processEvents();
    // A second round takes up what the first may have queued, as the dialog moves only after the
    // editor has its new size or place.
    QApplication::processEvents();
    EXPECT_EQ(plage_montree()->pos(), a_cote_sur_ecran(d.cadre(3), plage_montree()));
    QWidget* editeur = d.widget()->window();
    // A small shift, different on each axis, so that a dialog left behind or following on one axis
    // only is noticed.
    editeur->move(editeur->pos() + QPoint(25, 15));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(plage_montree()->pos(), a_cote_sur_ecran(d.cadre(3), plage_montree()));
    EXPECT_TRUE(available_area(plage_montree()).contains(plage_montree()->frameGeometry()));
    // The swatch still shows the first pick although the dialog now reads 10, 20, 30: the second
    // colour has not been accepted.
    EXPECT_EQ(d.cadre(3).donne_couleur(), RGB(90, 160, 60));
    // A page change by the user closes it.
    qobject_cast<QTabBar*>(d.onglets().widget())->setCurrentIndex(PAGE_AFFICHAGE);
    QApplication::processEvents();
    EXPECT_EQ(plage_montree(), nullptr);
    // p is the list's own set and not the editor's copy; the pick must not have reached it.
    EXPECT_FALSE(p.m_classes[3].m_presente);
}

// Ends the editor in two ways with the range dialog still open: by its own Cancel button, then by
// the mode dropping it without any button.
TEST_F(PageCouleur, TheRangeDialogGoesWithTheEditor)
{
    CDialog_parametre& d = ouvre_couleur(0);
    ASSERT_TRUE(press(d, IDC_AJOUT_CLASSE_0));
    ASSERT_NE(plage_montree(), nullptr);
    // Pressed on the editor itself: the range dialog has to go with it, unanswered, and its entry
    // stays undefined.
    ASSERT_TRUE(press(d, IDCANCEL));
    termine();
    EXPECT_EQ(notifications.editeur(), nullptr);
    EXPECT_FALSE(d.edition().parametre()->m_classes[0].m_presente);
    // Another mode deletes the editor directly, dialog open.
    CDialog_parametre& e = ouvre_couleur(1);
    e.sur_couleur_image(k_bleu);
    ASSERT_NE(plage_montree(), nullptr);
    notifications.oublie_editeur();
    // Anything still queued for the range dialog or its editor runs now, so a leftover event would
    // show up inside this test.
    QApplication::processEvents();
    EXPECT_TRUE(audit.lignes.empty());
}

// The Color page needs a counted image. The first two presses of Next must not ask for a count,
// the third reaches the page and asks for one, and a redisplay with the image already counted asks
// for none.
TEST_F(FenetreParametre, CreationModeCountsTheImageForTheColorPage)
{
    compteur.comptee = false;
    CDialog_parametre& d = ouvre(0, true);
    d.nouveau_parametre(false);
    EXPECT_EQ(compteur.vue.comptes, 0);
    ASSERT_TRUE(press(d, IDOK));
    ASSERT_TRUE(press(d, IDOK));
    EXPECT_EQ(compteur.vue.comptes, 0);
    ASSERT_TRUE(press(d, IDOK));
    EXPECT_EQ(d.page_courante(), PAGE_COULEUR);
    EXPECT_EQ(compteur.vue.comptes, 1);
    compteur.comptee = true;
    d.affiche_parametre();
    EXPECT_EQ(compteur.vue.comptes, 1);
}

// The five colour buttons change pictures with the marker style. The test goes from flat to square
// to outline and back, then checks that choosing a colour leaves the style as it was.
TEST_F(FenetreParametre, MarkerStyleRenamesTheColourButtons)
{
    CDialog_parametre& d = ouvre(0, false);
    d.selectionne_onglet(PAGE_AFFICHAGE);
    d.affiche_parametre();
    const int boutons[] = {IDC_MARQUEUR_BLRO, IDC_MARQUEUR_JABL, IDC_MARQUEUR_ORVE, IDC_MARQUEUR_VIVE,
                           IDC_MARQUEUR_VERO};
    // The name of the pictures each button shows: the one whose up picture it holds.
    const auto noms = [&] {
        // Finds each button's name from its picture: the up picture is compared with those of the
        // 15 names that five colours and three style endings can make, "BLRO" with "CA" giving
        // "BLROCA". A button that matches none yields an empty string.
        std::vector<std::string> n;
        for (int id : boutons) {
            const QImage& montree = d.image(id)->image(ImageBouton::haut);
            std::string trouve;
            for (const char* couleur : {"BLRO", "JABL", "ORVE", "VIVE", "VERO"})
                for (const char* style : {"", "EN", "CA"}) {
                    // A scratch button given a name as its text supplies the pictures for that
                    // name, to compare with the one on the page.
                    CBitmapButtonXP modele;
                    modele.SetWindowText(CString::FromUtf8(std::string(couleur) + style));
                    // Two null images compare equal, so without the first test a button with no
                    // picture would pass for a name that has none either.
                    if (!montree.isNull() && modele.image(ImageBouton::haut) == montree)
                        trouve = std::string(couleur) + style;
                }
            n.push_back(trouve);
        }
        return n;
    };
    EXPECT_EQ(noms(), (std::vector<std::string>{"BLRO", "JABL", "ORVE", "VIVE", "VERO"}));
    EXPECT_TRUE(d.image(IDC_MARQUEUR_VERO)->IsChecked());
    capture(d, "parametre_affichage_aplat");
    ASSERT_TRUE(press(d, IDC_STYLE_CARRE));
    EXPECT_EQ(noms(), (std::vector<std::string>{"BLROCA", "JABLCA", "ORVECA", "VIVECA", "VEROCA"}));
    EXPECT_EQ(d.edition().parametre()->m_type_marquage, 2);
    capture(d, "parametre_affichage_cadre");
    ASSERT_TRUE(press(d, IDC_STYLE_ENTOURAGE));
    EXPECT_EQ(noms()[0], "BLROEN");
    EXPECT_FALSE(d.image(IDC_MARQUEUR_BLRO)->image(ImageBouton::haut).isNull());  // the pictures of the new name
    capture(d, "parametre_affichage_contour");
    ASSERT_TRUE(press(d, IDC_STYLE_APLAT));
    EXPECT_EQ(noms(), (std::vector<std::string>{"BLRO", "JABL", "ORVE", "VIVE", "VERO"}));
    ASSERT_TRUE(press(d, IDC_MARQUEUR_JABL));
    EXPECT_EQ(d.edition().parametre()->m_couleur_marquage, MARQUAGE_BLEU_JAUNE);
    EXPECT_TRUE(d.image(IDC_MARQUEUR_JABL)->IsChecked());
    EXPECT_FALSE(d.image(IDC_MARQUEUR_VERO)->IsChecked());
    EXPECT_TRUE(d.image(IDC_STYLE_APLAT)->IsChecked());
    EXPECT_FALSE(d.image(IDC_STYLE_CARRE)->IsChecked());
    ASSERT_TRUE(press(d, IDC_MARQUEUR_JABL));  // the chosen one again: nothing
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(doc.hints.empty());
}

// Opens the editor on the Lighting page and reads its controls. The link, the camera and the model
// come from the base fixture and have to be set before opening.
struct PageEclairage : FenetreParametre {
    CDialog_parametre& ouvre_eclairage(int indice)
    {
        CDialog_parametre& d = ouvre(indice, false);
        d.selectionne_onglet(PAGE_ECLAIRAGE);
        d.affiche_parametre();
        return d;
    }
    bool coche(CDialog_parametre& d, int id) { return d.IsDlgButtonChecked(id) == BST_CHECKED; }
    // The order is top light, bottom light, white background, no background, default button; the
    // tests compare it with five equal values, as the controls are meant to go on and off
    // together.
    std::vector<bool> actifs(CDialog_parametre& d)
    {
        std::vector<bool> a;
        for (int id : {IDC_ECLAIRAGE_HAUT, IDC_ECLAIRAGE_BAS, IDC_FOND_BLANC, IDC_SANS_FOND, IDC_ECLAIRAGE_DEFAUT})
            a.push_back(d.GetDlgItem(id)->IsWindowEnabled());
        return a;
    }
};

// With no instrument to wait for, a press changes the set, the box and the picture in one go. The
// pass is run for two models because the K40 has pictures of its own.
TEST_F(PageEclairage, WithoutALinkTheSetAndThePictureChangeAtOnce)
{
    for (const char16_t* m : {u"K5", u"K40"}) {
        modele = m;
        doc.hints.clear();
        const bool k40 = modele == u"K40";
        CDialog_parametre& d = ouvre_eclairage(k40 ? 1 : 0);
        EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_HAUT), k40 ? IMAGE_HAUT_ETEINT_K40 : IMAGE_HAUT_ETEINT);
        EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_BAS), k40 ? IMAGE_BAS_ALLUME_K40 : IMAGE_BAS_ALLUME);
        capture(d, k40 ? "parametre_eclairage_k40" : "parametre_eclairage");
        // Taken before the press: the view must be told of the lighting at least once more,
        // however many times opening the page already told it.
        const int vues = compteur.vue.eclairages;
        const std::string avant = fichier();
        ASSERT_TRUE(press(d, IDC_ECLAIRAGE_HAUT));
        EXPECT_EQ(d.edition().parametre()->m_eclairage_haut, 1);
        EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_HAUT), k40 ? IMAGE_HAUT_ALLUME_K40 : IMAGE_HAUT_ALLUME);
        EXPECT_TRUE(coche(d, IDC_ECLAIRAGE_HAUT));
        EXPECT_EQ(fichier(), avant);  // nothing written before Save
        EXPECT_TRUE(doc.hints.empty());
        EXPECT_GT(compteur.vue.eclairages, vues);
        ASSERT_TRUE(press(d, IDC_FOND_BLANC));
        EXPECT_EQ(d.edition().parametre()->m_fond, 1);
        EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_BAS), k40 ? IMAGE_BAS_ALLUME_FOND_K40 : IMAGE_BAS_ALLUME_FOND);
        // Closes this pass's editor unsaved, so the next model starts with a new one.
        notifications.ferme_dialogue_parametre(-1);
    }
}

// The default belongs to the growth medium, so the test chooses PCA first and then strays from its
// lighting before asking for it back.
TEST_F(PageEclairage, SetToDefaultRestoresTheMediumsLighting)
{
    CDialog_parametre& d = ouvre(0, false);
    d.selectionne_onglet(PAGE_MILIEU);
    d.affiche_parametre();
    ASSERT_TRUE(press(d, IDC_MILIEU_PCA));
    d.selectionne_onglet(PAGE_ECLAIRAGE);
    d.affiche_parametre();
    const Cparametre& p = *d.edition().parametre();
    // Top off, bottom on, no background. Checked as a precondition: without it the later
    // comparison could pass with nothing restored.
    ASSERT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{0, 1, 0}));
    ASSERT_TRUE(press(d, IDC_ECLAIRAGE_HAUT));
    EXPECT_EQ(p.m_eclairage_haut, 1);
    const std::size_t hints = doc.hints.size();
    ASSERT_TRUE(press(d, IDC_ECLAIRAGE_DEFAUT));
    EXPECT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{0, 1, 0}));
    EXPECT_FALSE(coche(d, IDC_ECLAIRAGE_HAUT));
    EXPECT_TRUE(coche(d, IDC_ECLAIRAGE_BAS));
    EXPECT_TRUE(coche(d, IDC_SANS_FOND));
    EXPECT_EQ(doc.hints.size(), hints);
}

// With a link, the set takes the choice at once but a light's box keeps showing what the
// instrument last reported. The test plays the instrument by changing the link's state and then
// refreshing.
TEST_F(PageEclairage, AUsbLinkTakesTheCommandsAndTheBoxFollowsItsReport)
{
    lien = std::make_unique<LienFaux>();
    CDialog_parametre& d = ouvre_eclairage(0);
    EXPECT_EQ(d.GetDlgItemText(IDC_TEXTE_ECLAIRAGE).ToUtf8(),
              "This tab aims at recalling light and background settings.");
    EXPECT_EQ(actifs(d), std::vector<bool>(5, true));
    ASSERT_TRUE(press(d, IDC_ECLAIRAGE_HAUT));
    EXPECT_EQ(d.edition().parametre()->m_eclairage_haut, 1);
    EXPECT_FALSE(coche(d, IDC_ECLAIRAGE_HAUT));  // back to the instrument's state
    EXPECT_EQ(lien->commandes, std::vector<std::string>{"allume haut"});
    lien->haut = true;
    d.affiche_eclairage();  // what the instrument's report runs
    EXPECT_TRUE(coche(d, IDC_ECLAIRAGE_HAUT));
    // A light already in the new state needs no command.
    lien->bas = false;
    // The link already says the bottom light is off, which is what this press asks for, so the
    // count of commands stays at 1.
    ASSERT_TRUE(press(d, IDC_ECLAIRAGE_BAS));
    EXPECT_EQ(lien->commandes.size(), 1u);
    // The background moves: the five controls wait for the report.
    ASSERT_TRUE(press(d, IDC_FOND_BLANC));
    EXPECT_EQ(lien->commandes.back(), "fond blanc");
    EXPECT_EQ(actifs(d), std::vector<bool>(5, false));
    // Unlike a light's box, the background choice shows straight away, even while its controls are
    // off and the report is still to come.
    EXPECT_TRUE(coche(d, IDC_FOND_BLANC));
    lien->blanc = true;
    d.affiche_eclairage();
    EXPECT_EQ(actifs(d), std::vector<bool>(5, true));
}

// The link is there but the live image is not, so all five controls are off and the pictures are
// those reserved for an instrument that cannot be driven from here.
TEST_F(PageEclairage, AUsbLinkWithoutTheLiveImageShowsNothingAvailable)
{
    lien = std::make_unique<LienFaux>();
    compteur.camera = false;
    for (const char16_t* m : {u"K5", u"K40"}) {
        modele = m;
        CDialog_parametre& d = ouvre_eclairage(0);
        const bool k40 = modele == u"K40";
        EXPECT_EQ(actifs(d), std::vector<bool>(5, false));
        EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_HAUT), k40 ? IMAGE_HAUT_INSTRUMENT_K40 : IMAGE_HAUT_INSTRUMENT);
        EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_BAS), k40 ? IMAGE_BAS_INSTRUMENT_K40 : IMAGE_BAS_INSTRUMENT);
        notifications.ferme_dialogue_parametre(-1);
    }
    // Another kind of link counts as none.
    modele = u"K5";
    // The camera is still off, but a link of this type is not taken into account: the page behaves
    // as with no link, controls on and ordinary pictures back.
    lien->type = 2;
    CDialog_parametre& d = ouvre_eclairage(0);
    EXPECT_EQ(actifs(d), std::vector<bool>(5, true));
    EXPECT_EQ(image_montree(d, IDC_IMAGE_ECLAIRAGE_HAUT), IMAGE_HAUT_ETEINT);
}

// The editor the window layer makes holds its own link: its Save and the
// lines of its destruction reach the notifications and the trail.
struct EditeurDuRun : FenetreParametre {
    // Replaces the fixture's editor with one made by the factory, its link built from the
    // notifications and these callbacks. One of them captures the fixture, which must therefore
    // outlive the editor.
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        return cree_editeur_compteur(&notifications, audit,
                                     {[] { return CString(u"tester"); }, [] { return CString(u"Alpha"); }, {},
                                      [this] { return &compteur; }, {}, {}},
                                     modele);
    }
};

TEST_F(EditeurDuRun, SaveAndDestructionGoThroughItsOwnLink)
{
    CDialog_parametre& d = ouvre(0, false);
    ASSERT_TRUE(press(d, IDC_TYPE_SPIRALE));
    // Another mode took over: the unsaved change is dropped, nothing written.
    notifications.oublie_editeur();
    EXPECT_TRUE(audit.lignes.empty());
    EXPECT_EQ(hints_de_nature(doc, MODIF_ENSEMENCEMENT), 0);
    EXPECT_EQ(liste.element(0)->m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    CDialog_parametre& e = ouvre(1, false);
    // Choosing the type already set must leave no trace, or the trail below would hold more than
    // its two lines: the heading and the change to spiral.
    ASSERT_TRUE(press(e, IDC_TYPE_MANUEL));  // already even plating: nothing
    ASSERT_TRUE(press(e, IDC_TYPE_SPIRALE));
    ASSERT_TRUE(press(e, IDOK));
    termine();
    EXPECT_EQ(notifications.editeur(), nullptr);
    EXPECT_EQ(audit.lignes.size(), 2u);
}

// The same dialog used for a sample, behind a link that ignores what it is told, must keep the
// lighting controls hidden at creation and after a page change.
TEST(EditeurEchantillonEclairage, TheSampleUseHasNoLightingPage)
{
    ScriptedHost host(echec);
    struct Echantillon final : LiaisonEditeurParametre {
        void signale_modif_parametre(int, int) override {}
        void signale_ajout_parametre() override {}
        void signale_renommage_parametre(int) override {}
        void signale_suppression_parametre(int) override {}
        void ferme_dialogue_parametre(int) override {}
        void ajoute_audit_trail(const CString&) override {}
        CString nom_parametre_courant() override { return {}; }
        void sur_fermeture_parametre(bool) override {}
    } liaison;
    // Declared before the dialog, which keeps working on it: locals are destroyed in reverse
    // order, so the set outlasts the editor.
    Cparametre p;
    CDialog_parametre d(liaison, u"K5");
    d.set_parametre(&p);
    ASSERT_TRUE(d.Create());
    // The window is never shown, so isVisible() would be false for any control; isVisibleTo()
    // tells whether the control itself has been hidden.
    for (int id : {IDC_GROUPE_ECLAIRAGE, IDC_GROUPE_FOND, IDC_ECLAIRAGE_DEFAUT, IDC_TEXTE_ECLAIRAGE})
        EXPECT_FALSE(d.control(id)->isVisibleTo(d.widget())) << id;
    d.selectionne_onglet(PAGE_COULEUR);
    d.affiche_parametre();
    EXPECT_FALSE(d.control(IDC_GROUPE_ECLAIRAGE)->isVisibleTo(d.widget()));
    d.DestroyWindow();
}

}  // namespace
