/*
 * Drives a list control with in-place cell editors through a real dialog, using synthetic mouse,
 * key and focus events, then reads back the cell texts, the editing state and whether the dialog
 * has ended. Apart from the table of single walk steps, each test builds a Fiche, whose cells
 * start with their own "row.column" as text, so an expected "1.1" names the cell it came from.
 * Edits open by EditCell, a double-click or the Tab walk, and end by storing or discarding. The
 * editor widgets are lent to the list, so one widget serves edit after edit. Focus decides several
 * outcomes, so the dialog has to be the active window.
 */
#include "controls/list_ctrl_ex.h"

#include "platform/ui/dialog.h"
#include "platform/ui/qt_convert.h"
#include "tests/controls/controle.h"
#include "tests/support/window/test_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

constexpr int k_liste = 100;
constexpr int k_autre = 101;
constexpr COLORREF ROUGE = RGB(255, 0, 0);
constexpr COLORREF VERT = RGB(0, 255, 0);
constexpr COLORREF BLEU = RGB(0, 0, 255);
constexpr COLORREF JAUNE = RGB(255, 255, 0);
constexpr COLORREF GRIS = RGB(128, 128, 128);
constexpr COLORREF NOIR = RGB(0, 0, 0);

// A shown, active dialog with a list (rows of three columns) and an edit
// beside it; double-clicks that reach the dialog are counted.
class Fiche : public CDialog {
    // Its description, in the resources while it lives.
    TestDialogs dialogues;

public:
    // The steps depend on each other: the description is registered before Create uses it, the
    // list is attached once its control exists, and the columns come before the rows, because
    // ajoute_rangee fills three columns.
    explicit Fiche(int rangees = 2) : CDialog(902)
    {
        DialogTemplate t;
        t.caption = u"Accounts";
        t.controls = {controle(k_liste, "list"), controle(k_autre, "edit"), controle(IDOK, "button")};
        dialogues.add(902, t);
        on_notify(k_liste, NM_DBLCLK, [this] { ++doubles_clics; });
        Create();
        widget()->resize(420, 260);
        // QApplication::focusWidget() answers null while no window of the application is active,
        // and the tests compare it with the editor.
        widget()->activateWindow();
        QApplication::setActiveWindow(widget());
        liste.SubclassDlgItem(k_liste, this);
        for (int c = 0; c < 3; ++c)
            liste.InsertColumn(c, CString(u"Col") + CString(std::to_string(c)), LVCFMT_LEFT, 100);
        for (int r = 0; r < rangees; ++r)
            ajoute_rangee();
        // Created without a parent and wrapped in a CEdit. As the default editor it serves the
        // columns and cells that have no editor of their own.
        editeur = new QLineEdit;
        cedit = std::make_unique<CEdit>(editeur);
        liste.SetDefaultEditor(cedit.get());
    }
    // The window goes while the members still exist, since the notice handler and the list refer
    // to them.
    ~Fiche() override { DestroyWindow(); }
    void ajoute_rangee()
    {
        // The new row's index is the current count, so it lands at the end and its texts match its
        // position: with two rows present it gets "2.0", "2.1" and "2.2".
        const int r = liste.GetItemCount();
        liste.InsertItem(r, cellule(r, 0));
        for (int c = 1; c < 3; ++c)
            liste.SetItemText(r, c, cellule(r, c));
    }
    static CString cellule(int r, int c) { return CString(std::to_string(r) + "." + std::to_string(c)); }
    QTreeWidget* arbre() const { return qobject_cast<QTreeWidget*>(liste.widget()); }
    // In viewport coordinates, as the mouse events and the grabbed image need: 10 pixels inside
    // the left edge of the column, halfway down the row. The header position takes horizontal
    // scrolling into account.
    QPoint centre(int r, int c) const
    {
        QTreeWidget* t = arbre();
        const QRect ligne = t->visualItemRect(t->topLevelItem(r));
        return QPoint(t->header()->sectionViewportPosition(c) + 10, ligne.center().y());
    }
    QWidget* autre() const { return control(k_autre); }
    // A drop-down of roles as the editor of the third column.
    QComboBox* combo_roles()
    {
        auto* combo = new QComboBox;
        combo->addItems({"Administrator", "Technician", "Reviewer"});
        // Kept in a member because the list is handed a bare pointer, which it uses in edits that
        // start after this function has returned.
        ccombo = std::make_unique<CComboBox>(combo);
        liste.SetColumnEditor(2, ccombo.get());
        return combo;
    }

    // The list of the dialog, whose AppendRow adds a row when allowed.
    class Liste : public CListCtrlEx {
    public:
        // The dialog is still being constructed when this runs, so its address is stored and
        // nothing is called through it yet.
        explicit Liste(Fiche* f) : m_fiche(f) {}
        bool AppendRow() override
        {
            // Counted before the answer is chosen, so a test can tell a list that never asked from
            // one that asked and was refused.
            ++demandes;
            if (!ajout_accepte)
                return false;
            // The row is there before true is returned, so the walk can go straight on to edit it.
            m_fiche->ajoute_rangee();
            return true;
        }
        bool ajout_accepte = true;
        int demandes = 0;

    private:
        Fiche* m_fiche;
    };
    Liste liste{this};
    QLineEdit* editeur = nullptr;
    std::unique_ptr<CEdit> cedit;
    std::unique_ptr<CComboBox> ccombo;
    int doubles_clics = 0;
};

// Sends press and release straight to w, whether or not it has the focus. Tests pass focus() when
// the key should go where a user's typing would.
void touche(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w, key, mods); }

QWidget* focus() { return QApplication::focusWidget(); }

TEST(ListeColoree, TheCellOverTheRowOverTheColumnOverTheDefault)
{
    // In the three input pairs X means that this colour is not set.
    constexpr COLORREF X = k_sans_couleur;
    struct Cas {
        const char* quoi;
        PaireCouleurs cellule, rangee, colonne;
        bool cellule_existe;  // a cell record made by something else (a value)
        PaireCouleurs attendu;  // X: the list's default of that colour
    };
    // The first record that holds a colour supplies the whole pair, and a half it lacks comes from
    // the list's default, not from the next record down. So a cell of {GRIS, X} over a row of
    // {BLEU, JAUNE} shows GRIS with the default text colour, and JAUNE is not used.
    const Cas cas[] = {
        {"nothing set", {X, X}, {X, X}, {X, X}, false, {X, X}},
        {"column", {X, X}, {X, X}, {ROUGE, VERT}, false, {ROUGE, VERT}},
        {"row over column", {X, X}, {BLEU, JAUNE}, {ROUGE, VERT}, false, {BLEU, JAUNE}},
        {"cell over row", {GRIS, NOIR}, {BLEU, JAUNE}, {ROUGE, VERT}, false, {GRIS, NOIR}},
        {"cell background alone: default text, not the row's", {GRIS, X}, {BLEU, JAUNE}, {ROUGE, VERT}, false, {GRIS, X}},
        {"row text alone: default background", {X, X}, {X, JAUNE}, {ROUGE, VERT}, false, {X, JAUNE}},
        {"a cell record without colours is skipped", {X, X}, {BLEU, JAUNE}, {X, X}, true, {BLEU, JAUNE}},
        {"a row record without colours is skipped", {X, X}, {X, X}, {ROUGE, X}, false, {ROUGE, X}},
    };
    for (const Cas& c : cas) {
        Fiche f(1);
        CListCtrlEx& l = f.liste;
        const PaireCouleurs defaut = l.default_colors();
        // Gives the cell a record that holds a value and no colours, which must not hide the row's
        // colours.
        if (c.cellule_existe)
            l.SetCellData(0, 1, 7);
        if (c.cellule.definie())
            l.SetCellColors(0, 1, c.cellule.fond, c.cellule.texte);
        if (c.rangee.definie())
            l.SetRowColors(0, c.rangee.fond, c.rangee.texte);
        if (c.colonne.definie())
            l.SetColumnColors(1, c.colonne.fond, c.colonne.texte);
        const PaireCouleurs vu = l.cell_colors(0, 1);
        EXPECT_EQ(vu.fond, c.attendu.fond == X ? defaut.fond : c.attendu.fond) << c.quoi;
        EXPECT_EQ(vu.texte, c.attendu.texte == X ? defaut.texte : c.attendu.texte) << c.quoi;
        // The other column has no column record: only the row decides there.
        const PaireCouleurs voisin = l.cell_colors(0, 2);
        // A row of {X, JAUNE} has a record but no background, so the neighbour falls back to the
        // default there, as the cell under test does.
        EXPECT_EQ(voisin.fond, c.rangee.definie() && c.rangee.fond != X ? c.rangee.fond : defaut.fond) << c.quoi;
    }
}

TEST(ListeColoree, CellsAreDrawnInTheirColours)
{
    Fiche f(2);
    f.liste.SetColumnColors(2, ROUGE, NOIR);
    f.liste.SetCellColors(1, 2, BLEU, JAUNE);
    const QImage image = f.arbre()->viewport()->grab().toImage();
    // 60 pixels beyond centre() is 70 pixels into a column 100 wide, past the short text at its
    // left, so the pixel read is background and not part of a letter.
    const QPoint dans_colonne = f.centre(0, 2) + QPoint(60, 0);
    // Same column, next row: the column is red throughout, so blue here shows the cell's own
    // colour painted over it.
    const QPoint dans_cellule = f.centre(1, 2) + QPoint(60, 0);
    EXPECT_EQ(from_qt_color(image.pixelColor(dans_colonne)), ROUGE);
    EXPECT_EQ(from_qt_color(image.pixelColor(dans_cellule)), BLEU);
}

TEST(ListeValeurs, RowAndCellValuesAndFind)
{
    Fiche f(3);
    CListCtrlEx& l = f.liste;
    EXPECT_TRUE(l.SetItemData(1, 0xBEEF));
    // There are three rows, so row 7 is refused rather than created.
    EXPECT_FALSE(l.SetItemData(7, 1));
    l.SetCellData(2, 1, 42);
    EXPECT_EQ(l.GetItemData(1), 0xBEEFu);
    EXPECT_EQ(l.GetCellData(2, 1), 42u);
    EXPECT_EQ(l.GetCellData(2, 2), 0u);
    // A cell without a value and a row that does not exist both read as 0, so a result of 0 does
    // not tell them apart.
    EXPECT_EQ(l.GetCellData(9, 0), 0u);
    LVFINDINFO par_valeur;
    par_valeur.flags = LVFI_PARAM;
    par_valeur.lParam = 0xBEEF;
    EXPECT_EQ(l.FindItem(par_valeur), 1);
    // The search starts after the given row and does not wrap: from 1 it looks at row 2 alone and
    // misses the match in row 1.
    EXPECT_EQ(l.FindItem(par_valeur, 1), -1);
    // Values follow their rows when rows before them go.
    EXPECT_TRUE(l.DeleteItem(0));
    // With row 0 gone, the value of row 1 is read at 0 and that of cell (2,1) at (1,1).
    EXPECT_EQ(l.GetItemData(0), 0xBEEFu);
    EXPECT_EQ(l.GetCellData(1, 1), 42u);
    // An index of -1 selects all the rows, which is why the next call empties the list.
    l.SelectItem(-1, true);
    l.DeleteSelectedItems();
    EXPECT_EQ(l.GetItemCount(), 0);
    // Reset removes the columns as well, so a list has to be given columns again before it is
    // filled.
    EXPECT_TRUE(l.Reset());
    EXPECT_EQ(l.GetColumnCount(), 0);
}

TEST(EditionEnPlace, EnterStoresEscapeRestores)
{
    Fiche f(2);
    ASSERT_TRUE(f.liste.EditCell(1, 1));
    EXPECT_TRUE(f.liste.IsEditing());
    EXPECT_TRUE(f.editeur->isVisible());
    EXPECT_EQ(f.editeur->text(), QString("1.1"));
    // The whole text is selected when an edit starts, so typing replaces it: "kept" typed over
    // "1.1" gives "kept", not "1.1kept". The other tests that type into the editor rely on this.
    EXPECT_EQ(f.editeur->selectedText(), QString("1.1"));
    EXPECT_EQ(focus(), f.editeur);

    QTest::keyClicks(f.editeur, "changed");
    touche(f.editeur, Qt::Key_Escape);
    EXPECT_FALSE(f.liste.IsEditing());
    EXPECT_FALSE(f.editeur->isVisible());
    EXPECT_EQ(f.liste.GetItemText(1, 1), CString(u"1.1"));
    // The key has to stop at the editor; passed on to the dialog, it would close it.
    EXPECT_FALSE(f.ended()) << "Escape in the editor is not the dialog's Cancel";

    ASSERT_TRUE(f.liste.EditCell(1, 1));
    QTest::keyClicks(f.editeur, "kept");
    // Return stores and may then move on to another cell, so the text is checked here and not
    // whether editing is over.
    touche(f.editeur, Qt::Key_Return);
    EXPECT_EQ(f.liste.GetItemText(1, 1), CString(u"kept"));
    EXPECT_FALSE(f.ended()) << "Enter in the editor is not the dialog's OK";
}

TEST(EditionEnPlace, ClicksScrollsAndFocusElsewhereStore)
{
    struct Cas {
        const char* quoi;
        std::function<void(Fiche&)> geste;
    };
    const Cas cas[] = {
        {"a click on another window", [](Fiche& f) { QTest::mouseClick(f.autre(), Qt::LeftButton); }},
        {"the focus moving outside", [](Fiche& f) { f.autre()->setFocus(Qt::TabFocusReason); }},
        {"a wheel turn over the list",
         [](Fiche& f) {
             // An angle of -120 is one notch of an ordinary wheel, turned towards the user.
             QWheelEvent roue(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
             QApplication::sendEvent(f.arbre()->viewport(), &roue);
         }},
    };
    for (const Cas& c : cas) {
        // A fresh dialog for each gesture, so that focus or text left by one case cannot decide
        // the next.
        Fiche f(2);
        ASSERT_TRUE(f.liste.EditCell(0, 2)) << c.quoi;
        QTest::keyClicks(f.editeur, "new");
        c.geste(f);
        EXPECT_FALSE(f.liste.IsEditing()) << c.quoi;
        EXPECT_EQ(f.liste.GetItemText(0, 2), CString(u"new")) << c.quoi;
    }
}

TEST(EditionEnPlace, TheEndFunctionDecidesAndTheBeginFunctionPrepares)
{
    Fiche f(2);
    std::vector<std::pair<int, int>> debuts;
    bool garder = false;
    // The begin function fills the editor itself and the end function supplies the text to store;
    // what the latter returns decides whether it is stored. garder is captured by reference, so
    // the same pair first refuses and later accepts.
    f.liste.SetColumnEditor(
        1,
        [&](CWnd** editeur, int r, int c, CString& texte, DWORD_PTR, CListCtrlEx*, bool) {
            debuts.push_back({r, c});
            (*editeur)->SetWindowText(texte + u"!");
            return true;
        },
        [&](CWnd** editeur, int, int, CString& texte, DWORD_PTR, CListCtrlEx*, bool update) {
            texte = (*editeur)->GetWindowText().MakeUpper();
            // update tells whether the edit is being stored or discarded. Combining it with garder
            // keeps a discarded edit from being stored even when the function would otherwise
            // agree.
            return update && garder;
        },
        f.cedit.get());
    ASSERT_TRUE(f.liste.EditCell(0, 1));
    // The list leaves what the begin function wrote: the editor shows "0.1!" while the cell still
    // holds "0.1".
    EXPECT_EQ(f.editeur->text(), QString("0.1!"));
    f.liste.EndEdit(true);
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString(u"0.1")) << "the end function said no";
    garder = true;
    ASSERT_TRUE(f.liste.EditCell(0, 1));
    // "abc" replaces the selected "0.1!", and the end function turns it into "ABC" before the list
    // stores it.
    QTest::keyClicks(f.editeur, "abc");
    f.liste.EndEdit(true);
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString(u"ABC"));
    // One call for each of the two edits, with the row and column asked for.
    EXPECT_EQ(debuts, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));

    // A begin function that leaves no editor starts no edit.
    f.liste.SetCellEditor(1, 0, [](CWnd** e, int, int, CString&, DWORD_PTR, CListCtrlEx*, bool) {
        *e = nullptr;
        // Returning true is not enough: with the editor set to null, EditCell reports failure and
        // no edit is left open.
        return true;
    }, {});
    EXPECT_FALSE(f.liste.EditCell(1, 0));
    EXPECT_FALSE(f.liste.IsEditing());
}

TEST(EditionEnPlace, RowsDeletedDuringTheEditReceiveNothing)
{
    Fiche f(3);
    ASSERT_TRUE(f.liste.EditCell(2, 1));
    QTest::keyClicks(f.editeur, "late");
    // A row before it goes: the text still lands in its own row.
    f.liste.DeleteItem(0);
    f.liste.EndEdit(true);
    // The edit began in row 2, which is row 1 once row 0 is gone. The list must follow the row
    // itself and not the index it was given at the start.
    EXPECT_EQ(f.liste.GetItemText(1, 1), CString(u"late"));
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString(u"1.1"));

    ASSERT_TRUE(f.liste.EditCell(1, 1));
    QTest::keyClicks(f.editeur, "lost");
    // This time the row being edited goes. Storing by index or in the nearest row would put "lost"
    // into the remaining one, which must still read "1.1".
    f.liste.DeleteItem(1);
    f.liste.EndEdit(true);
    EXPECT_FALSE(f.liste.IsEditing());
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString(u"1.1"));
}

TEST(EditionEnPlace, AnOpenDropDownKeepsTheEditGoing)
{
    Fiche f(2);
    QComboBox* combo = f.combo_roles();
    ASSERT_TRUE(f.liste.EditCell(0, 2));
    // Chosen before the drop-down opens, so the text stored at the end comes from the combo and
    // not from a pick in the popup.
    combo->setCurrentIndex(2);
    combo->showPopup();
    // Without an open popup the next checks would test an ordinary click, so the test stops here
    // if none appeared.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);

    // A click or the focus going elsewhere while the list is open.
    QMouseEvent clic(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent hands the press to the other control directly, so the popup cannot take it first.
    QApplication::sendEvent(f.autre(), &clic);
    QFocusEvent sortie(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(combo, &sortie);
    EXPECT_TRUE(f.liste.IsEditing());

    combo->hidePopup();
    // The very same press now ends the edit and stores, which shows that the open popup was what
    // held it back before.
    QApplication::sendEvent(f.autre(), &clic);
    EXPECT_FALSE(f.liste.IsEditing());
    EXPECT_EQ(f.liste.GetItemText(0, 2), CString(u"Reviewer"));
}

TEST(EditionEnPlace, DoubleClickEditsUnlessReadOnly)
{
    struct Cas {
        const char* quoi;
        std::function<void(CListCtrlEx&)> regle;
        bool edite;
    };
    const Cas cas[] = {
        {"editable", [](CListCtrlEx&) {}, true},
        {"read-only column", [](CListCtrlEx& l) { l.SetColumnReadOnly(1); }, false},
        {"read-only row", [](CListCtrlEx& l) { l.SetRowReadOnly(1); }, false},
        {"read-only cell", [](CListCtrlEx& l) { l.SetCellReadOnly(1, 1); }, false},
        {"a read-only row wins over a cell that is not", [](CListCtrlEx& l) {
             // False marks the cell as explicitly editable, which must not lift the rule set on
             // its row next.
             l.SetCellReadOnly(1, 1, false);
             l.SetRowReadOnly(1);
         }, false},
        {"another read-only cell", [](CListCtrlEx& l) { l.SetCellReadOnly(1, 2); }, true},
    };
    for (const Cas& c : cas) {
        Fiche f(2);
        c.regle(f.liste);
        // Press and release, then the second press that is the double-click.
        QTest::mouseClick(f.arbre()->viewport(), Qt::LeftButton, {}, f.centre(1, 1));
        QTest::mouseDClick(f.arbre()->viewport(), Qt::LeftButton, {}, f.centre(1, 1));
        EXPECT_EQ(f.liste.IsEditing(), c.edite) << c.quoi;
        // The dialog sees the double-click only when no edit started.
        EXPECT_EQ(f.doubles_clics, c.edite ? 0 : 1) << c.quoi;
        if (c.edite) {
            // An edit started by the mouse also moves the list's focus to the clicked row.
            EXPECT_EQ(f.liste.GetNextItem(-1, LVNI_FOCUSED), 1) << c.quoi;
        }
    }
    // With no rule set, a cell is editable.
    EXPECT_FALSE(Fiche(1).liste.IsCellReadOnly(0, 0));
}

// The view hands the editor back to the delegate, which must keep it: the
// caller owns it and every later edit shows it again.
TEST(EditionEnPlace, TheCallersEditorOutlivesEveryWayAnEditEnds)
{
    struct Cas {
        const char* quoi;
        std::function<void(Fiche&)> fin;
    };
    const Cas cas[] = {
        {"EndEdit", [](Fiche& f) { f.liste.EndEdit(true); }},
        {"Escape", [](Fiche& f) { touche(f.editeur, Qt::Key_Escape); }},
        {"Tab past the last cell",
         [](Fiche& f) {
             // Focus on row 1 makes the first Tab start at (1,0), whatever cell was being edited.
             // The three that follow go to (1,1), to (1,2) and past the end.
             f.liste.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
             f.liste.navigation_key(Qt::Key_Tab, Qt::NoModifier);
             for (int k = 0; k < 3; ++k)
                 touche(focus(), Qt::Key_Tab);
         }},
        {"focus elsewhere", [](Fiche& f) { f.autre()->setFocus(Qt::TabFocusReason); }},
        {"its row deleted", [](Fiche& f) { f.liste.DeleteItem(1); }},
        {"every row deleted", [](Fiche& f) { f.liste.DeleteAllItems(); }},
        {"the list reset", [](Fiche& f) { f.liste.Reset(); }},
    };
    for (const Cas& c : cas) {
        Fiche f(2);
        // The Tab case has to leave the list, so no new row may offer it another cell.
        f.liste.ajout_accepte = false;
        // A QPointer turns null when its widget is destroyed, so a lost editor is detected without
        // touching freed memory.
        QPointer<QLineEdit> editeur = f.editeur;
        ASSERT_TRUE(f.liste.EditCell(1, 2)) << c.quoi;
        c.fin(f);
        // A widget given to deleteLater survives until its deferred delete is handled. Handling it
        // here brings such a deletion out before the checks; otherwise the editor would still look
        // alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(f.liste.IsEditing()) << c.quoi;
        ASSERT_FALSE(editeur.isNull()) << c.quoi;
        EXPECT_FALSE(editeur->isVisible()) << c.quoi;
        EXPECT_NE(focus(), editeur.data()) << c.quoi;
        // The same widget serves the next edit.
        if (f.liste.GetColumnCount() == 0)
            f.liste.InsertColumn(0, CString(u"Col0"), LVCFMT_LEFT, 100);
        // Two of the endings leave no rows, and the reset leaves no columns either, so what the
        // next edit needs is put back, column first.
        if (f.liste.GetItemCount() == 0)
            f.liste.InsertItem(0, CString(u"again"));
        ASSERT_TRUE(f.liste.EditCell(0, 0)) << c.quoi;
        EXPECT_TRUE(editeur->isVisible()) << c.quoi;
        EXPECT_EQ(editeur->text(), to_qt(f.liste.GetItemText(0, 0))) << c.quoi;
    }
}

TEST(EditionEnPlace, TheCellChangingDuringTheEditKeepsWhatIsTyped)
{
    Fiche f(2);
    ASSERT_TRUE(f.liste.EditCell(0, 1));
    QTest::keyClicks(f.editeur, "typed");
    // A Qt item view reloads an open editor when the data of its item changes, which would wipe
    // out the typing; the list has to prevent that.
    f.liste.SetItemText(0, 1, CString(u"changed by the program"));
    EXPECT_EQ(f.editeur->text(), QString("typed"));
    touche(f.editeur, Qt::Key_Escape);
    // Escape leaves the cell as it now is; it does not write back the "0.1" it held when the edit
    // began.
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString(u"changed by the program"));
}

TEST(EditionEnPlace, TheTextLandsInItsOwnRowWhenTheEndFunctionMovesRows)
{
    Fiche f(3);
    std::vector<int> rangees_vues;
    f.liste.SetColumnEditor(
        1, {},
        [&](CWnd** editeur, int r, int, CString& texte, DWORD_PTR, CListCtrlEx* l, bool update) {
            // The function is told the row as it is before its own insertion, so 1 is recorded,
            // and recorded once.
            rangees_vues.push_back(r);
            texte = (*editeur)->GetWindowText();
            // Inserted while the edit is ending, after the row was passed in and before the text
            // is stored: the edited row moves from 1 to 2, so the list must look up its position
            // again after the call.
            l->InsertItem(0, CString(u"new first row"));
            return update;
        },
        f.cedit.get());
    ASSERT_TRUE(f.liste.EditCell(1, 1));
    QTest::keyClicks(f.editeur, "moved");
    f.liste.EndEdit(true);
    EXPECT_EQ(rangees_vues, std::vector<int>{1});
    EXPECT_EQ(f.liste.GetItemText(2, 0), CString(u"1.0"));
    EXPECT_EQ(f.liste.GetItemText(2, 1), CString(u"moved"));
    // Row 1 now holds what was row 0. Storing at the old index would have overwritten this "0.1".
    EXPECT_EQ(f.liste.GetItemText(1, 1), CString(u"0.1"));
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString());
}

TEST(EditionEnPlace, TheEditorCoversItsCellWithinTheViewAndFollowsIt)
{
    Fiche f(2);
    // Wider than the whole dialog, which is 420, so this column cannot fit in the view.
    f.liste.SetColumnWidth(2, 600);
    QTreeWidget* t = f.arbre();
    // The rectangle expected for a cell, worked out afresh at each call so that it follows
    // scrolling. The right edge stops 4 pixels short of the viewport, and the -1 is there because
    // a QRect includes its right edge: a cell at x 100 and 100 wide ends at 199, and in a viewport
    // of 400 the wide column starting at 0 ends at 395.
    auto cellule = [&](int r, int c) {
        const QRect ligne = t->visualItemRect(t->topLevelItem(r));
        const int x = t->header()->sectionViewportPosition(c);
        return QRect(QPoint(x, ligne.top()),
                     QPoint(std::min(x + t->header()->sectionSize(c), t->viewport()->width() - 4) - 1, ligne.bottom()));
    };
    ASSERT_TRUE(f.liste.EditCell(1, 1));
    EXPECT_EQ(f.editeur->geometry(), cellule(1, 1));
    // Wider than the view: scrolled to its left edge, cut at the right.
    ASSERT_TRUE(f.liste.EditCell(0, 2));
    EXPECT_EQ(t->header()->sectionViewportPosition(2), 0);
    EXPECT_EQ(f.editeur->geometry(), cellule(0, 2));
    EXPECT_LT(f.editeur->geometry().right(), t->viewport()->width() - 4);
    // Moving the scroll bar shifts the column to the right under the open editor. Unlike a wheel
    // turn over the list, this keeps the edit going, so the editor has to move along.
    t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->value() - 30);
    EXPECT_TRUE(f.liste.IsEditing());
    EXPECT_EQ(f.editeur->geometry().left(), cellule(0, 2).left());
}

// Keys and focus changes inside an editor made of several widgets are the
// editor's: moving between its parts keeps the edit, Tab in any part walks.
TEST(EditionEnPlace, APartOfACompositeEditorSpeaksForTheEditor)
{
    Fiche f(2);
    auto* cadre = new QWidget;
    auto* premier = new QLineEdit(cadre);
    auto* second = new QLineEdit(cadre);
    second->move(0, 30);
    // Focus given to the frame goes to its first field, which is why focus() is premier once the
    // walk arrives.
    cadre->setFocusProxy(premier);
    CWnd ccadre(cadre);
    // Gets an entry at each call of the end function, so an empty vector proves that no edit has
    // ended yet.
    std::vector<CString> fins;
    // Only column 1 uses the frame; columns 0 and 2 keep the default editor, so the walk passes
    // from one kind to the other and back.
    f.liste.SetColumnEditor(
        1,
        [&](CWnd**, int, int, CString& texte, DWORD_PTR, CListCtrlEx*, bool) {
            // The frame has no text of its own, so the begin function spreads the cell's text over
            // the parts and the end function joins them again: "0.1" and "b" become "0.1/b".
            premier->setText(to_qt(texte));
            second->clear();
            return true;
        },
        [&](CWnd**, int, int, CString& texte, DWORD_PTR, CListCtrlEx*, bool update) {
            texte = from_qt(premier->text()) + u"/" + from_qt(second->text());
            fins.push_back(texte);
            return update;
        },
        &ccadre);
    // The walk reaches it from the first cell.
    f.liste.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    // The first Tab opens (0,0) with the default editor; the next one reaches the frame at (0,1).
    ASSERT_TRUE(f.liste.navigation_key(Qt::Key_Tab, Qt::NoModifier));
    touche(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), premier);
    // The focus leaves premier but stays inside the frame, so it must not count as focus moving
    // elsewhere.
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(second, "b");
    EXPECT_TRUE(f.liste.IsEditing());
    EXPECT_TRUE(fins.empty());
    // Sent to a part and not to the frame, yet it ends the edit once and carries the walk on to
    // (0,2).
    touche(second, Qt::Key_Tab);
    EXPECT_EQ(fins, std::vector<CString>{CString(u"0.1/b")});
    EXPECT_EQ(f.liste.GetItemText(0, 1), CString(u"0.1/b"));
    EXPECT_EQ(f.liste.walk().colonne, 2);
    EXPECT_EQ(focus(), f.editeur);
    // Escape in a part discards.
    ASSERT_TRUE(f.liste.EditCell(1, 1));
    QTest::keyClicks(premier, "x");
    // The end function gets update as false and returns it, so the "x" it joins is not stored.
    touche(premier, Qt::Key_Escape);
    EXPECT_FALSE(f.liste.IsEditing());
    EXPECT_EQ(f.liste.GetItemText(1, 1), CString(u"1.1"));
    EXPECT_FALSE(f.ended());
}

// While the drop-down of a combo editor is open its keys are the
// drop-down's: Escape and Enter close it and the edit goes on.
TEST(EditionEnPlace, KeysInAnOpenDropDownAreTheDropDowns)
{
    Fiche f(2);
    QComboBox* combo = f.combo_roles();
    ASSERT_TRUE(f.liste.EditCell(0, 2));

    combo->showPopup();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Sent to the list inside the popup, which is where keys go while it is open.
    touche(combo->view(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(f.liste.IsEditing());
    EXPECT_FALSE(f.ended());

    combo->showPopup();
    // Row 1 is "Technician". Return has to accept it in the combo while the cell's edit stays
    // open.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    touche(combo->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(f.liste.IsEditing());
    EXPECT_EQ(combo->currentText(), QString("Technician"));
    EXPECT_EQ(f.liste.walk().colonne, -1) << "Enter in the drop-down does not walk";

    // Closed, Enter is the walk's again: stored, on to the next cell.
    touche(combo, Qt::Key_Return);
    EXPECT_EQ(f.liste.GetItemText(0, 2), CString(u"Technician"));
    EXPECT_TRUE(f.liste.IsEditing());
    // After (0,2), the last column, comes (1,0), which uses the default editor, so the focus
    // passes from the combo to the line edit.
    EXPECT_EQ(focus(), f.editeur);
    EXPECT_FALSE(f.ended());
}

TEST(MarcheTabulation, TabWrapsRowsAndShiftTabGoesBack)
{
    Fiche f(2);
    f.liste.SetCellReadOnly(0, 1);
    f.liste.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    f.arbre()->setFocus();
    std::vector<std::pair<int, int>> vus;
    auto position = [&] { vus.push_back({f.liste.walk().rangee, f.liste.walk().colonne}); };
    // No editor is open yet, so the first Tab goes to the tree; the later ones go to the editor
    // that has the focus.
    touche(f.arbre(), Qt::Key_Tab);
    position();
    for (int k = 0; k < 3; ++k) {
        touche(focus(), Qt::Key_Tab);
        position();
    }
    // Qt reports Shift+Tab as Key_Backtab, so that key is sent along with the modifier.
    touche(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    position();
    touche(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    position();
    // (0,1) is read-only and skipped both ways.
    EXPECT_EQ(vus, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 0}, {0, 2}}));
    EXPECT_TRUE(f.liste.IsEditing());
}

TEST(MarcheTabulation, TabPastTheEndLeavesTheListOrAppendsARow)
{
    {
        Fiche f(2);
        f.liste.ajout_accepte = false;
        ASSERT_TRUE(f.liste.navigation_key(Qt::Key_Tab, Qt::NoModifier));
        // The walk starts at (0,0), and five Tabs take it through (0,1), (0,2), (1,0) and (1,1) to
        // (1,2), the last cell.
        for (int k = 0; k < 5; ++k)
            touche(focus(), Qt::Key_Tab);
        QTest::keyClicks(f.editeur, "last");
        ASSERT_EQ(f.liste.walk().colonne, 2);
        // Without the append flag the key goes on to the dialog's next control.
        touche(focus(), Qt::Key_Tab);
        EXPECT_EQ(f.liste.demandes, 0);
        EXPECT_FALSE(f.liste.IsEditing());
        EXPECT_EQ(f.liste.GetItemText(1, 2), CString(u"last"));
        // Leaving the list puts focus and selection on the last row walked.
        EXPECT_EQ(f.liste.GetItemState(1, LVIS_FOCUSED | LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
        // A column of -1 means that no walk is under way, so the next Tab starts a new one.
        EXPECT_EQ(f.liste.walk().colonne, -1);
        EXPECT_NE(focus(), f.editeur);
    }
    {
        // An empty list asks for its first row.
        Fiche f(0);
        f.arbre()->setFocus();
        touche(f.arbre(), Qt::Key_Tab);
        EXPECT_EQ(f.liste.GetItemCount(), 1);
        EXPECT_TRUE(f.liste.IsEditing());
    }
}

TEST(MarcheTabulation, DeleteKeyRemovesTheSelectedRowsWhenEnabled)
{
    Fiche f(3);
    f.liste.SelectItem(1, true);
    touche(f.arbre(), Qt::Key_Delete);
    // The Delete key does nothing until it is enabled, even with a row selected.
    EXPECT_EQ(f.liste.GetItemCount(), 3);
    f.liste.EnableDeleteKey(true);
    f.liste.SelectItem(1, true);
    touche(f.arbre(), Qt::Key_Delete);
    EXPECT_EQ(f.liste.GetItemCount(), 2);
    EXPECT_EQ(f.liste.GetItemText(1, 0), CString(u"2.0"));
}

TEST(MarcheTabulation, OneStepOfTheWalk)
{
    struct Cas {
        MarcheCellules depart;
        bool avant;
        int focus;
        MarcheCellules arrivee;
        PasMarche pas;
    };
    // On a list of 3 by 3. With no walk under way, a step starts in column 0 of the focused row,
    // or of the first row going forward and the last going back when none has the focus. Otherwise
    // it moves one cell and wraps: {0, 2} goes forward to {1, 0}. Leaving at either end gives
    // sortir with a row just outside, 3 or -1. A position whose row no longer exists, such as {7,
    // 1}, starts over from the focused row.
    const Cas cas[] = {
        {{-1, -1}, true, 1, {1, 0}, PasMarche::editer},
        {{-1, -1}, true, -1, {0, 0}, PasMarche::editer},
        {{-1, -1}, false, -1, {2, 0}, PasMarche::editer},
        {{0, 2}, true, 0, {1, 0}, PasMarche::editer},
        {{1, 0}, false, 0, {0, 2}, PasMarche::editer},
        {{2, 2}, true, 0, {3, 0}, PasMarche::sortir},
        {{0, 0}, false, 0, {-1, 2}, PasMarche::sortir},
        {{7, 1}, true, 0, {0, 0}, PasMarche::editer},
    };
    for (const Cas& c : cas) {
        // The step changes the position it is given, so it works on a copy and the table entry
        // stays intact for the failure message.
        MarcheCellules m = c.depart;
        EXPECT_EQ(avance_marche(m, 3, 3, c.avant, c.focus), c.pas) << c.depart.rangee << "," << c.depart.colonne;
        EXPECT_EQ(m.rangee, c.arrivee.rangee);
        EXPECT_EQ(m.colonne, c.arrivee.colonne);
    }
}

} // namespace
