// The inhibition-zone report pane and its results grid on real widgets:
// display modes, deletion and restore, the record dialog through a scripted
// stand-in, the column layout shared between documents, the zone hints, the
// sample-number field, copy all, navigation, dropped files, and no LIMS write
// on a hint.

#include "antibio/rapport_antibio_view.h"
#include "tests/antibio/current_set.h"
#include "model/reglages/notifications_parametres.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_bacteries.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/paths.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/antibio/hote_test.h"
#include "tests/support/session_antibio_test.h"
#include "tests/support/results_list.h"

#include <QDir>
#include <QHeaderView>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "tests/support/fiche_antibio_preparee.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The length is passed explicitly, so the copy does not depend on a terminator. QString stores
// UTF-16, which lets its units be read as char16_t without conversion.
CString texte_qt(const QString& s)
{
    return CString(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

// A document in front of its report pane, on a widget of its own.
struct Rapport {
    // Takes the first set of the global list, so that list must hold one before a Rapport is
    // built. OnInitialUpdate is left to demarre(), which lets a test add and prepare samples
    // before the grid is first filled.
    explicit Rapport(HoteTest& hote) : doc(hote)
    {
        doc.definit_parametre(liste_parametres_antibio().element(0));
        EXPECT_TRUE(doc.OnNewDocument());
        parent.resize(1100, 500);
        vue = new CRapportAntibioView;
        vue->Create(&parent);
        vue->widget()->resize(1100, 500);
        // The LIMS look-up is replaced by a recorder: a test reads in recherches which numbers
        // were asked for, and in what order. The lambda holds this, so a Rapport must stay where
        // it was built.
        vue->definit_parametre_depuis_lims([this](CAntibioDoc&, const CString& n) { recherches.push_back(n); });
        doc.AddView(vue);
    }
    // The view leaves the document before it is deleted, otherwise the document would keep a
    // pointer to a dead view. This body runs before the members go, so doc and parent still exist
    // here.
    ~Rapport()
    {
        doc.RemoveView(vue);
        delete vue;
    }
    void demarre() { vue->OnInitialUpdate(); }
    const CResultats_antibio& grille() { return vue->resultats(); }
    QTreeWidget& arbre() { return *grille().arbre(); }
    // The user selects a row; it comes into view.
    void selectionne_ligne(int ligne)
    {
        arbre().setCurrentItem(arbre().topLevelItem(ligne));
        arbre().scrollToItem(arbre().topLevelItem(ligne));
    }
    int lignes() { return arbre().topLevelItemCount(); }
    CString texte(int ligne, int colonne) { return texte_qt(arbre().topLevelItem(ligne)->text(colonne)); }
    // Reads the selected items and not the current item, since Qt tracks the two separately. Gives
    // the top-level row, or -1 when nothing is selected.
    int selection() { return arbre().selectedItems().isEmpty() ? -1 : arbre().indexOfTopLevelItem(arbre().selectedItems().front()); }
    const CEchantillon_antibio& echantillon(size_t i) { return *doc.echantillons()[i]; }
    // The record set up by the test, through the list's traced edit.
    void prepare(size_t i, const std::function<void(CEchantillon_antibio&)>& f)
    {
        prepare_fiche_antibio(doc.liste_echantillons(), *doc.echantillons()[i], f);
    }
    // The picture path only has to be non-empty: with image false it stays empty, which is how the
    // tests make a sample the record dialog refuses to show.
    void ajoute(const CString& numero, int antibiotiques, bool image = true)
    {
        auto e = echantillon_antibio_test(numero, antibiotiques);
        if (image)
            e->m_chemin_image = u"/nowhere/" + numero + u".png";
        doc.ajoute_echantillon(std::move(e));
    }
    // Sets the combo box first and then calls its handler directly, in the order a user's choice
    // would produce: the new selection must be in place when the handler runs.
    void mode(int m)
    {
        vue->item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO)->SetCurSel(m);
        vue->OnModeAffichage();
    }
    // Asks isHidden() and not isVisible(): the parent widget is not shown by these tests, so
    // isVisible() would be false even for a note the view has turned on.
    bool note_visible(int id) { return !vue->GetDlgItem(id)->widget()->isHidden(); }
    // The cast result is dereferenced at once, so the control behind this id has to be a
    // QLineEdit.
    QLineEdit& numero() { return *qobject_cast<QLineEdit*>(vue->GetDlgItem(IDC_NUMERO_ANTIBIO)->widget()); }
    // Goes through the document, as a real change does, so every view attached to it gets the
    // hint. The zone is a slot index in the sample and stays 0 for hints that do not concern one
    // zone.
    void hint(LPARAM h, int zone = 0)
    {
        doc.notifie(NotificationAntibio::de_zone(h, zone));
    }

    CAntibioDoc doc;
    QWidget parent;
    // Owned by this struct and deleted in its destructor, after the document has let go of it.
    CRapportAntibioView* vue = nullptr;
    std::vector<CString> recherches;
};

// The record dialog as the tests script it.
struct DialogueScripte final : DialogueEchantillonAntibio {
    // Kept outside the dialog because a new dialog is made by the factory while the script and the
    // log must last the whole test. The test sets fin, modifie and edition beforehand, and reads
    // charges and appels afterwards.
    struct Journal {
        std::vector<CString> charges;
        std::vector<std::string> appels;
        std::intptr_t fin = IDOK;
        bool modifie = false;
        std::function<void(const CEchantillon_antibio&)> edition;
    };
    explicit DialogueScripte(Journal& j) : journal(j) {}
    // Logs the number before answering, so a refused sample also appears in charges. The address
    // is kept for DoModal, and a sample with an empty picture path is refused.
    bool charge_echantillon(const CEchantillon_antibio& e) override
    {
        journal.charges.push_back(e.m_numero);
        echantillon = &e;
        return !e.m_chemin_image.IsEmpty();
    }
    // Returns at once instead of waiting for a user. The edition callback stands for what happens
    // while the dialog is open, and needs charge_echantillon to have run first, since it
    // dereferences the sample kept there.
    std::intptr_t DoModal() override
    {
        journal.appels.push_back("DoModal");
        if (journal.edition)
            journal.edition(*echantillon);
        return journal.fin;
    }
    bool modifie() const override { return journal.modifie; }
    void imprime() override { journal.appels.push_back("imprime"); }
    void exporte_pdf() override { journal.appels.push_back("exporte_pdf"); }
    void construit_pdf(const CString&, int n) override { journal.appels.push_back("construit_pdf " + std::to_string(n)); }
    Journal& journal;
    const CEchantillon_antibio* echantillon = nullptr;
};

// A LIMS link that reports itself configured and open and finds one row for any number, so that
// nothing on the link's side holds back a write. Whatever is written is visible in ecrits.
struct LienLims final : CBDDCommunicationAntibio {
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    long lit_echantillon(const CString&) override { return 1; }
    // Runs the caller's filling function on this link before recording the number, so an entry in
    // ecrits means the whole write was carried through.
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunicationAntibio&)>& m) override
    {
        m(*this);
        ecrits.push_back(numero);
    }
    std::vector<CString> ecrits;
};

// The set list and the column layout are globals shared by all tests of the process. The fixture
// puts both in a known state before each test and again after it, so one test's hidden column or
// extra set does not reach the next.
class VueRapportAntibio : public ::testing::Test {
protected:
    // The order matters: the set is added and the columns reset before the Rapport is built,
    // because its constructor reads element 0 of the list and its view works on the shared layout.
    VueRapportAntibio() : hote(racine)
    {
        liste_parametres_antibio().vide();
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = u"Set AB";
        p->m_norme = 2;
        liste_parametres_antibio().ajoute(std::move(p));
        colonnes_par_defaut_antibio();
        rapport = std::make_unique<Rapport>(hote);
    }
    // The document and view go first, while the set list and column layout they were built on are
    // still filled. This also destroys the view before journal, which is declared after rapport
    // and would otherwise disappear before it.
    ~VueRapportAntibio() override
    {
        rapport.reset();
        colonnes_par_defaut_antibio();
        liste_parametres_antibio().vide();
    }
    // Checked here and not in the destructor, so the scripted host is asked while the pane and the
    // other members are still alive.
    void TearDown() override { EXPECT_TRUE(ui.done()); }
    // Compares the whole entry, user and separator included, as in "bob|Sample N° 2. Record
    // deleted"; a partial text does not match.
    bool audite(const CString& ligne) const
    {
        return std::find(hote.entrees.begin(), hote.entrees.end(), ligne) != hote.entrees.end();
    }
    // Each call of the factory makes a fresh dialog over the one journal, so calls from successive
    // openings add up there until a test clears them.
    void installe_dialogue()
    {
        rapport->vue->definit_fabrique_dialogue([this](NavigationEchantillonsAntibio&) {
            return std::make_unique<DialogueScripte>(journal);
        });
    }
    // Grabs the pane's widget into the picture folder, created if needed. The result of the save
    // is not checked, so an unwritable folder does not fail the test.
    void capture(const char* nom)
    {
        QDir().mkpath(ZENT_SCREENSHOT_DIR);
        rapport->vue->widget()->grab().save(QString(ZENT_SCREENSHOT_DIR "/rapport_antibio_") + nom + ".png");
    }

    // racine comes before hote because hote is constructed from it, and members are initialised in
    // declaration order.
    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    std::unique_ptr<Rapport> rapport;
    DialogueScripte::Journal journal;
};

TEST_F(VueRapportAntibio, ThreeDisplaysKeepTheSelectedSample)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 3);
    r.ajoute(u"2", 6);
    r.ajoute(u"3", 2);
    r.prepare(1, [](CEchantillon_antibio& e) { e.m_remarques[0] = u"*"; });
    r.demarre();
    EXPECT_EQ(r.vue->item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO)->GetCount(), 3);
    // Each sample takes one row of its own plus one per antibiotic: sample 1 fills rows 0 to 3,
    // sample 2 rows 4 to 10, sample 3 rows 11 to 13, 14 in all.
    ASSERT_EQ(r.lignes(), 3 + 3 + 6 + 2);
    EXPECT_EQ(r.texte(5, COL_ANTIBIOTIQUE), u"A0 Name0");
    // Row 5 is the first antibiotic of sample 2, whose remark was set to "*". The mark is appended
    // to the breakpoints and brings up the matching footnote.
    EXPECT_EQ(r.texte(5, COL_SEUILS), u"18 / 25*");
    EXPECT_TRUE(r.note_visible(IDC_NOTE_ETOILE));
    EXPECT_FALSE(r.note_visible(IDC_NOTE_B));
    EXPECT_EQ(r.selection(), r.lignes() - 1);
    capture("multilignes");

    r.selectionne_ligne(4);  // sample 2's row
    r.mode(MODE_DETAILS);
    EXPECT_EQ(r.lignes(), 3);
    // Two leading columns, three for each of the six antibiotics of sample 2, the fullest one, and
    // six more at the end: 26.
    EXPECT_EQ(r.arbre().columnCount(), 2 + 3 * 6 + 6);
    // The selection is carried over by sample and not by row number: row 4 belonged to the sample
    // of index 1, which is row 1 now that each sample has a single row.
    EXPECT_EQ(r.selection(), 1);
    // No footnote outside the multi-line display.
    EXPECT_FALSE(r.note_visible(IDC_NOTE_ETOILE));
    capture("details");
    r.mode(MODE_ICONES);
    EXPECT_EQ(r.selection(), 1);
    EXPECT_TRUE(r.arbre().header()->isHidden());
    // The icon grid takes the tree's place, with the same selection.
    QListView* icones = r.grille().grille();
    ASSERT_NE(icones, nullptr);
    EXPECT_TRUE(r.arbre().isHidden());
    EXPECT_FALSE(icones->isHidden());
    EXPECT_EQ(icones->model()->rowCount(), 3);
    // The empty index is the model's root, under which the icons are plain rows; row 1 is the same
    // sample as in the tree.
    EXPECT_TRUE(icones->selectionModel()->isRowSelected(1, {}));
    capture("icones");
    r.mode(MODE_MULTILIGNES);
    // Coming back, sample index 1 is turned again into its first row, 4.
    EXPECT_EQ(r.selection(), 4);
    EXPECT_TRUE(icones->isHidden());
    EXPECT_FALSE(r.arbre().isHidden());

    // A refill with as many rows keeps the selected row and the scroll.
    r.selectionne_ligne(5);
    // Read after the row has been brought into view, since that step may itself move the scroll
    // bar.
    const int defilement = r.arbre().verticalScrollBar()->value();
    r.hint(MAJ_REMPLIT_LISTE);
    EXPECT_EQ(r.selection(), 5);
    EXPECT_EQ(r.arbre().verticalScrollBar()->value(), defilement);
    // A recorded sample selects the last row.
    r.ajoute(u"4", 1);
    r.hint(MAJ_ECHANTILLON_ENREGISTRE);
    // Sample 4 adds its own row and one antibiotic, so the count goes from 14 to 16 and the
    // selection moves from row 5 to row 15.
    EXPECT_EQ(r.selection(), r.lignes() - 1);
}

TEST_F(VueRapportAntibio, DeleteKeyAndMenuRestoreWriteHistoryAuditAndSave)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 2);
    r.ajoute(u"2", 2);
    // With automatic saving on and a path set, the deletion itself must write the session: this is
    // why the file exists and the document is no longer modified further down.
    hote.r.definit_sauvegarde_automatique(true);
    const fs::path fichier = racine / "sessions" / "s.bio";
    r.doc.SetPathName(from_fs_path(fichier));
    r.demarre();
    // Sample 1 takes rows 0 to 2, so row 3 is sample 2's own row.
    r.selectionne_ligne(3);
    QTest::keyClick(&r.arbre(), Qt::Key_Delete);
    // The deletion marks the record and leaves it in the list, so this reference still names the
    // same sample after the restore.
    const CEchantillon_antibio& e = r.echantillon(1);
    EXPECT_TRUE(e.m_supprime);
    EXPECT_EQ(e.m_numero, u"X2X");
    EXPECT_EQ(e.m_historique.back().m_texte, u"Record deleted");
    EXPECT_TRUE(audite(u"bob|Sample N° 2. Record deleted"));
    EXPECT_TRUE(fs::exists(fichier));
    EXPECT_FALSE(r.doc.IsModified());
    // A deleted sample shrinks to its own row, its antibiotics no longer listed: 3 rows for sample
    // 1 and 1 for sample 2.
    EXPECT_EQ(r.lignes(), 3 + 1);
    EXPECT_EQ(r.texte(3, 0), u"X2X");
    EXPECT_EQ(r.arbre().topLevelItem(3)->background(0).color(), QColor(255, 155, 155));
    EXPECT_EQ(r.arbre().topLevelItem(0)->background(0).color(), QColor(220, 220, 255));

    // The deleted sample's menu offers only the restore.
    ui.expect_menu(ID_RESTAURER_ECHANTILLON_ANTIBIO);
    right_click_row(r.arbre(), 3);
    ASSERT_EQ(ui.menus.back().size(), 1u);
    EXPECT_EQ(e.m_numero, u"2");
    EXPECT_FALSE(e.m_supprime);
    EXPECT_TRUE(audite(u"bob|Sample N° 2. Record restored"));
    EXPECT_EQ(r.lignes(), 3 + 3);

    // Delete from the menu; without the edit right a deleted sample has no menu.
    ui.expect_menu(ID_SUPPRIMER_ECHANTILLON_ANTIBIO);
    right_click_row(r.arbre(), 0);
    EXPECT_TRUE(r.echantillon(0).m_supprime);
    // Sample 1 is now a single deleted row, so row 0 is that sample and row 1 is sample 2. No menu
    // answer is queued for the next click, and the Delete key must leave sample 2 as it was.
    hote.edition = false;
    right_click_row(r.arbre(), 0);
    r.selectionne_ligne(1);
    QTest::keyClick(&r.arbre(), Qt::Key_Delete);
    EXPECT_FALSE(r.echantillon(1).m_supprime);
}

TEST_F(VueRapportAntibio, RowMenuAndDoubleClickGoThroughTheRecordDialog)
{
    Rapport& r = *rapport;
    r.ajoute(u"=1+1", 1);
    r.ajoute(u"8", 1);
    r.demarre();
    // Without the dialog: delete and copy only.
    ui.expect_menu(0);
    right_click_row(r.arbre(), 0);
    ASSERT_EQ(ui.menus.back().size(), 2u);
    installe_dialogue();
    // Two answers for two successive menus. PDF and print use the dialog object without opening
    // it, which is why the journal holds no "DoModal".
    ui.expect_menu(ID_PDF_ECHANTILLON_ANTIBIO).expect_menu(ID_IMPRIMER_ECHANTILLON_ANTIBIO);
    right_click_row(r.arbre(), 2);
    right_click_row(r.arbre(), 2);
    EXPECT_EQ(ui.menus.back().size(), 4u);
    EXPECT_EQ(journal.appels, (std::vector<std::string>{"exporte_pdf", "imprime"}));

    // Copy all from the menu.
    ui.expect_menu(ID_COPIER_TOUT_ANTIBIO);
    right_click_row(r.arbre(), 0);
    // The match starts with a line break, so the sample is not on the first line of the copy. The
    // apostrophe before "=1+1" keeps a spreadsheet from taking the number for a formula.
    EXPECT_TRUE(ui.clipboard.Find(u"\r\n'=1+1\tE. coli\t") > 0);
    EXPECT_TRUE(ui.clipboard.Find(u"\t18 / 25.\t") > 0);

    // The last sample renamed in its record: saved, and the next number follows.
    journal.modifie = true;
    journal.edition = [&](const CEchantillon_antibio& e) {
        prepare_fiche_antibio(r.doc.liste_echantillons(), e, [](CEchantillon_antibio& x) { x.m_numero = u"20"; });
    };
    r.doc.SetModifiedFlag(false);
    double_click_row(r.arbre(), 2);
    EXPECT_EQ(journal.charges.back(), u"8");
    EXPECT_TRUE(r.doc.IsModified());
    EXPECT_EQ(r.texte(2, 0), u"20");
    EXPECT_EQ(texte_qt(r.numero().text()), u"21");
    // A sample without picture is not shown.
    r.prepare(0, [](CEchantillon_antibio& e) { e.m_chemin_image.Empty(); });
    journal.appels.clear();
    double_click_row(r.arbre(), 0);
    EXPECT_TRUE(journal.appels.empty());
}

TEST_F(VueRapportAntibio, ColumnLayoutIsSharedBetweenDocuments)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 2);
    r.demarre();
    Rapport deux(hote);
    deux.ajoute(u"9", 2);
    deux.demarre();
    // The mode's notifications over both documents, the first one active.
    struct Fenetres final : FenetresParametres<Cliste_parametre_antibio> {
        std::vector<DocumentParametres*> docs;
        std::vector<DocumentParametres*> documents() override { return docs; }
        DocumentParametres* document_actif() override { return docs.front(); }
        std::unique_ptr<EditeurParametres<Cliste_parametre_antibio>> cree_editeur() override { return nullptr; }
        CSize taille_ecran() const override { return {1920, 1080}; }
        void etat_instrument() override {}
    } fenetres;
    // The first entry is the one document_actif() returns, so r is the active document and deux
    // the one that has to follow.
    fenetres.docs = {&r.doc, &deux.doc};
    NotificationsAntibio notifications(hote.reglages(), liste_parametres_antibio(), fenetres);
    NotificationsCompteur* compteur = notifications_compteur();
    installe_notifications(compteur, &notifications);
    // Uninstalls the notifications when the test is left, a failed ASSERT included. Declared last,
    // it is destroyed first, before the notifications, the windows and the second document they
    // refer to.
    struct Retrait {
        NotificationsCompteur* compteur;
        ~Retrait() { installe_notifications(compteur, nullptr); }
    } retrait{compteur};

    // The column menu hides "Category" (width 0) and brings back its built-in width.
    ui.expect_menu(COL_CATEGORIE + 1);
    right_click_header(r.arbre());
    EXPECT_EQ(ui.menus.back().size(), 14u);
    EXPECT_EQ(largeurs_colonnes_antibio[COL_CATEGORIE], 0);
    EXPECT_TRUE(r.arbre().isColumnHidden(COL_CATEGORIE));
    EXPECT_TRUE(deux.arbre().isColumnHidden(COL_CATEGORIE));
    // Resized while "Category" is hidden, so that showing the column again also proves that the
    // refresh keeps the new width of 211.
    r.arbre().header()->resizeSection(COL_DIAMETRE, 211);
    ui.expect_menu(COL_CATEGORIE + 1);
    right_click_header(r.arbre());
    EXPECT_EQ(largeurs_colonnes_antibio[COL_CATEGORIE], 60);
    EXPECT_FALSE(r.arbre().isColumnHidden(COL_CATEGORIE));

    // A resized column and a dragged one reach the other document's grid.
    EXPECT_EQ(largeurs_colonnes_antibio[COL_DIAMETRE], 211);
    EXPECT_EQ(deux.arbre().columnWidth(COL_DIAMETRE), 211);
    // moveSection works on visual places, hence the translation from the column's logical index.
    // The shared table is indexed by column and holds its place, here 0.
    r.arbre().header()->moveSection(r.arbre().header()->visualIndex(COL_DATE), 0);
    EXPECT_EQ(positions_colonnes_multilignes_antibio[COL_DATE], 0);
    EXPECT_EQ(deux.arbre().header()->logicalIndex(0), COL_DATE);

    // The reset asks first, outside the icon display only.
    ui.expect_box(IDS_CONFIRME_COLONNES_DEFAUT, IDCANCEL);
    // Cancelling leaves the 211 in place; the second press, confirmed, brings back 145 and the
    // original order in both grids.
    ASSERT_TRUE(press(*r.vue, IDC_REINITIALISER_COLONNES_ANTIBIO));
    EXPECT_EQ(largeurs_colonnes_antibio[COL_DIAMETRE], 211);
    ui.expect_box(IDS_CONFIRME_COLONNES_DEFAUT, IDOK);
    ASSERT_TRUE(press(*r.vue, IDC_REINITIALISER_COLONNES_ANTIBIO));
    EXPECT_EQ(largeurs_colonnes_antibio[COL_DIAMETRE], 145);
    EXPECT_EQ(deux.arbre().header()->logicalIndex(0), 0);
    r.mode(MODE_ICONES);
    // No box is queued here: in the icon display the button must not ask anything.
    ASSERT_TRUE(press(*r.vue, IDC_REINITIALISER_COLONNES_ANTIBIO));
}

TEST_F(VueRapportAntibio, ZoneHintsRewriteTheirCells)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 2);
    r.ajoute(u"2", 4);
    r.prepare(1, [](CEchantillon_antibio& e) {
        e.m_disques[1].x = 0;  // an empty slot before the edited zone
        e.m_parametre.m_norme = 1;
    });
    r.demarre();
    ASSERT_EQ(r.lignes(), 3 + 4);
    // Sample 2's own row is 3. Slot 0 is on row 4, the empty slot 1 has no row, so slot 2 lands on
    // row 5 and slot 3 on row 6.
    const int ligne_z2 = 5;
    EXPECT_EQ(r.texte(ligne_z2, COL_DIAMETRE), u"22.0");

    // Hint 7: the zone of the slot after the empty one.
    r.prepare(1, [](CEchantillon_antibio& e) {
        // The radius becomes a diameter in millimetres by dividing by 5: 260 gives 52, and
        // likewise 100 gives 20 and 120 gives 24 below. The low breakpoint of 0 is displayed as
        // "--".
        e.m_disques[2].rayon_zone = 260;  // 52 mm; S breakpoint 50 under CASFM: NC
        e.m_seuils_bas[2] = 0;
        e.m_seuils_haut[2] = 50;
        e.m_disques[2].drapeaux[3] = 1;
    });
    // The hint carries the slot, 2, and not the place among the displayed rows, which is 1. The
    // following row must keep its 23.0.
    r.hint(MAJ_ZONE_MODIFIEE, 2);
    EXPECT_EQ(r.texte(ligne_z2, COL_DIAMETRE), u"52.0");
    EXPECT_EQ(r.texte(ligne_z2, COL_RETENU), u"52");
    EXPECT_EQ(r.texte(ligne_z2, COL_CATEGORIE), u"NC");
    EXPECT_EQ(r.texte(ligne_z2, COL_SEUILS), u"-- / 50");
    EXPECT_EQ(r.texte(ligne_z2, COL_COMMENTAIRE), u"Manual");
    EXPECT_EQ(r.texte(ligne_z2 + 1, COL_DIAMETRE), u"23.0");
    EXPECT_TRUE(r.doc.IsModified());
    // The table the copy and exports read changed with the cells.
    EXPECT_EQ(r.grille().table().lignes[ligne_z2].texte(COL_CATEGORIE), u"NC");

    // Hint 11 leaves single spaces. The record took its change in its own
    // traced edit: a view only shows it.
    const CEchantillon_antibio avant = r.echantillon(1);
    r.hint(MAJ_REGLE_PERDUE, 3);
    for (int c : {COL_ANTIBIOTIQUE, COL_CATEGORIE, COL_SEUILS, COL_INCERTITUDE})
        EXPECT_EQ(r.texte(ligne_z2 + 1, c), u" ");
    EXPECT_TRUE(r.echantillon(1).est_egal(avant));
    EXPECT_EQ(r.echantillon(1).m_disques[3].categorie, avant.m_disques[3].categorie);

    // Hint 10 under the document's EUCAST: "sdd" gives SDD.
    r.prepare(1, [](CEchantillon_antibio& e) {
        e.m_remarques[0] = u"sdd";
        e.m_disques[0].rayon_zone = 100;  // 20 mm between 18 and 25
        e.m_noms_antibiotiques[0] = u"CTX Cefotaxime";
    });
    r.hint(MAJ_ANTIBIOTIQUE_CHANGE, 0);
    EXPECT_EQ(r.texte(4, COL_ANTIBIOTIQUE), u"CTX Cefotaxime");
    EXPECT_EQ(r.texte(4, COL_CATEGORIE), u"SDD");
    EXPECT_EQ(r.texte(4, COL_SEUILS), u"18 / 25*");
    EXPECT_TRUE(r.note_visible(IDC_NOTE_ETOILE));
    EXPECT_EQ(r.texte(4, COL_DIAMETRE), u"20.0");

    // Details display: only the diameter and category of the zone.
    r.mode(MODE_DETAILS);
    r.prepare(1, [](CEchantillon_antibio& e) { e.m_disques[2].rayon_zone = 120; });  // 24 mm
    r.hint(MAJ_ZONE_MODIFIEE, 2);
    // Zone columns start after the two leading ones, three per slot: slot 2 has its name in column
    // 8, diameter in 9 and category in 10. Unlike in the multi-line display, the empty slot 1
    // keeps its columns.
    EXPECT_EQ(r.texte(1, 3 * 2 + 3), u"24.0");
    EXPECT_EQ(r.texte(1, 3 * 2 + 4), u"NC");
    r.hint(MAJ_REGLE_PERDUE, 2);
    EXPECT_EQ(r.texte(1, 3 * 2 + 2), u" ");
    EXPECT_EQ(r.texte(1, 3 * 2 + 4), u" ");

    // Hint 12 re-reads the rules and refills.
    r.mode(MODE_MULTILIGNES);
    r.prepare(1, [](CEchantillon_antibio& e) {
        e.m_nombre_zones = 4;
        e.m_disques[1].x = 150;
    });
    r.hint(MAJ_DISQUES);
    // With slot 1 given a position again, sample 2 has its own row and four zones, 5 rows after
    // the 3 of sample 1.
    EXPECT_EQ(r.lignes(), 3 + 5);
}

TEST_F(VueRapportAntibio, BacteriumAndStandardOnlyWhileBusy)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 2);
    r.demarre();
    liste_bacteries = {u"Klebsiella", u"Proteus"};
    // The index counts from 1, so 2 is "Proteus", the second name; 0 means no bacterium and later
    // empties the cell.
    current_set(r.doc).m_indice_bacterie = 2;
    r.prepare(0, [](CEchantillon_antibio& e) { e.m_norme = u"CLSI"; });
    r.hint(MAJ_BACTERIE);
    r.hint(MAJ_NORME);
    // The set and the record have already changed, but the document is not busy: both hints must
    // leave the cells alone. The same hints take effect once it is.
    EXPECT_EQ(r.texte(0, COL_BACTERIE), u"E. coli");
    EXPECT_EQ(r.texte(0, COL_NORME), u"EUCAST v13");
    r.doc.definit_occupe(true);
    r.hint(MAJ_BACTERIE);
    r.hint(MAJ_NORME);
    EXPECT_EQ(r.texte(0, COL_BACTERIE), u"Proteus");
    EXPECT_EQ(r.texte(0, COL_NORME), u"CLSI v13");
    r.mode(MODE_DETAILS);
    current_set(r.doc).m_indice_bacterie = 0;
    r.hint(MAJ_BACTERIE);
    EXPECT_EQ(r.texte(0, COL_BACTERIE), u"");
    r.doc.definit_occupe(false);
    // This list is global and the fixture does not reset it, so the test empties it itself.
    liste_bacteries.clear();
}

TEST_F(VueRapportAntibio, SampleNumberFieldAndLimsLookUp)
{
    Rapport& r = *rapport;
    hote.r.definit_bdd_antibio_valide(true);
    // Set before the first update, which must show the number as "12", copy it to the working
    // sample and look it up once.
    r.doc.numero_echantillon().decompose(u"X12X");
    r.demarre();
    EXPECT_EQ(texte_qt(r.numero().text()), u"12");
    EXPECT_EQ(r.doc.echantillon_travail().m_numero, u"12");
    EXPECT_EQ(r.recherches, (std::vector<CString>{u"12"}));
    // An empty number takes the focus and looks nothing up.
    r.doc.numero_echantillon().decompose(u"");
    r.hint(MAJ_ECHANTILLON_SUIVANT);
    EXPECT_EQ(r.recherches.size(), 1u);

    // 49 characters pass, the 50th warns.
    r.numero().setText(QString(49, QChar('7')));
    ui.expect_box(IDS_LONGUEUR_NUMERO, IDOK);
    r.numero().setText(QString(50, QChar('7')));
    // The warning does not cut the number: all 50 characters reach the document.
    EXPECT_EQ(r.doc.numero_echantillon().m_numero_complet.GetLength(), 50);
    // Leaving the field commits the number and looks it up.
    r.numero().setText(QStringLiteral("A-5"));
    // The handler is called directly, so the test does not depend on the widget really having the
    // keyboard focus.
    r.vue->OnKillFocusNumero();
    EXPECT_EQ(r.recherches.back(), u"A-5");
    EXPECT_EQ(r.doc.echantillon_travail().m_numero, u"A-5");
    // Hint 16: the field follows the edit right.
    hote.edition = false;
    r.hint(MAJ_DROITS);
    EXPECT_FALSE(r.numero().isEnabled());
}

TEST_F(VueRapportAntibio, NavigationSkipsDeletedAndPictureLessSamples)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 1, false);
    r.ajoute(u"2", 1);
    r.ajoute(u"3", 1);
    r.ajoute(u"4", 1);
    r.ajoute(u"5", 1, false);
    // Samples 0 and 4 have no picture and sample 2 is deleted, which leaves 1 and 3 as the stops
    // of the walk.
    r.prepare(2, [](CEchantillon_antibio& e) { e.m_supprime = true; });
    r.demarre();
    // The list the record dialog walks is the one handed to it when a row
    // is double-clicked; the walk runs while that dialog is open.
    NavigationEchantillonsAntibio* navigation = nullptr;
    r.vue->definit_fabrique_dialogue([&](NavigationEchantillonsAntibio& g) {
        navigation = &g;
        return std::make_unique<DialogueScripte>(journal);
    });
    journal.fin = IDCANCEL;
    journal.edition = [&](const CEchantillon_antibio& e) {
        EXPECT_EQ(&e, &r.echantillon(3));
        // The ASSERT leaves this callback and not the whole test; it protects the dereference that
        // follows.
        ASSERT_NE(navigation, nullptr);
        NavigationEchantillonsAntibio& g = *navigation;
        r.doc.SetModifiedFlag(false);
        // The flag was cleared just before, so the modified document checked next comes from
        // moving to another sample.
        EXPECT_EQ(g.premier_echantillon(), &r.echantillon(1));
        EXPECT_TRUE(r.doc.IsModified());
        EXPECT_EQ(r.selection(), r.grille().table().ligne_echantillon(1));
        EXPECT_EQ(g.echantillon_suivant(), &r.echantillon(3));
        // At the end of the walk the answer is null and the position stays on sample 3, so the
        // step back that follows gives sample 1 and not 3.
        EXPECT_EQ(g.echantillon_suivant(), nullptr);
        EXPECT_EQ(g.echantillon_precedent(), &r.echantillon(1));
        EXPECT_EQ(g.echantillon_precedent(), nullptr);
        EXPECT_EQ(g.dernier_echantillon(), &r.echantillon(3));
        // The position is the index of the sample in the document, not its row in the grid.
        EXPECT_EQ(r.grille().m_position_courante, 3);
        EXPECT_EQ(g.premier_echantillon(), &r.echantillon(1));
    };
    // Rows depend on what precedes: samples 0 and 1 take two rows each and the deleted sample one,
    // so sample 3 starts at row 5.
    double_click_row(r.arbre(), r.grille().table().ligne_echantillon(3));
    // A single opening: walking through the samples must not open the dialog again.
    EXPECT_EQ(journal.appels, std::vector<std::string>{"DoModal"});
}

TEST_F(VueRapportAntibio, DroppedSessionsAndNoLimsWriteOnAHint)
{
    Rapport& r = *rapport;
    r.ajoute(u"1", 1);
    r.demarre();
    ui.expect_box(IDS_ECHEC_OUVERTURE_FICHIER, IDOK);
    // Two sessions in one drop give one error box and open nothing; a single file is opened.
    r.vue->OnDropFiles({u"/data/S.BIO", u"/data/t.bio"});
    EXPECT_TRUE(hote.sessions_ouvertes.empty());
    r.vue->OnDropFiles({u"/data/s.bio"});
    EXPECT_EQ(hote.sessions_ouvertes, (std::vector<CString>{u"/data/s.bio"}));
    EXPECT_TRUE(hote.documents_propose);

    // No hint writes a LIMS row, the session modified or not: each change
    // of a sample writes its own row once, so a row not written is told once.
    auto lien = std::make_unique<LienLims>();
    // The host takes ownership of the link below, so this reference is kept to read ecrits
    // afterwards, before the link is withdrawn.
    LienLims& l = *lien;
    hote.r.installe_lien_bdd_antibio(std::move(lien));
    // The database is declared valid so that an empty ecrits cannot be explained by a disabled
    // LIMS.
    hote.r.definit_bdd_antibio_valide(true);
    for (const bool modifie : {false, true}) {
        r.doc.SetModifiedFlag(modifie);
        for (const LPARAM h : {LPARAM(MAJ_NOUVELLE_IMAGE), LPARAM(MAJ_ECHANTILLON_SUIVANT), LPARAM(MAJ_REMPLIT_LISTE),
                               LPARAM(MAJ_ZONE_MODIFIEE), LPARAM(MAJ_DROITS), LPARAM(8)})
            r.hint(h);
    }
    EXPECT_TRUE(l.ecrits.empty()) << l.ecrits.size();
    hote.r.installe_lien_bdd_antibio(nullptr);
}

} // namespace
