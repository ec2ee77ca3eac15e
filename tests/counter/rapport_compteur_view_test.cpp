// The counter report view and its results list on real widgets: display
// modes, the review buttons, deletion and restore, the record dialog through
// a fake, the header's column menu, dropped files.

#include "counter/rapport_compteur_view.h"

#include "counter/compteur_doc.h"
#include "hote_test.h"

#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "records/rapports/rapports_echantillons.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"
#include "tests/support/files.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/recorded_samples.h"
#include "tests/support/results_list.h"
#include "tests/reports/outils_rapport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Builds a ready-made record whose concentration already agrees with its count, so tests need no
// counting step. The defaults describe a sample inside its limits. The caller owns the result
// until it is moved into the document with ajoute_a_la_liste.
std::unique_ptr<CEchantillon_compteur> echantillon(const CString& numero, const CString& dilution, int nombre,
                                                   int statut = LIMITE_RESPECTEE)
{
    auto e = std::make_unique<CEchantillon_compteur>();
    e->m_numero = numero;
    e->m_taux_dilution = CTauxDilution(dilution, true);
    e->m_nombre_ufc = nombre;
    e->m_volume = 1.0f;
    e->m_statut_limite_total = statut;
    e->m_parametre.m_nom = u"Set A";
    // The count is divided by what one unit of volume becomes after the dilution. The 1.0f is the
    // same figure as m_volume above; changing one without the other would leave a record that
    // contradicts itself. A count of 120 at 1e-1 gives 120 / 0.1 = 1200.
    e->m_concentration = static_cast<float>(nombre / e->m_taux_dilution.applique(1.0f));
    return e;
}

// A document in front of its report view, on a widget of its own.
struct Rapport {
    // The document is initialised before a view is attached to it, and the view has its widget
    // before AddView makes it known to the document. The first fill is left to demarre(), so a
    // test can add or alter samples before the list is built.
    explicit Rapport(HoteTest& hote) : doc(hote)
    {
        doc.OnNewDocument();
        parent.resize(1000, 400);
        vue = new CRapportCompteurView;
        vue->Create(&parent);
        vue->widget()->resize(1000, 400);
        doc.AddView(vue);
    }
    // The view is detached first, so the document never holds a pointer to a deleted view. The
    // body runs before the members are destroyed, so doc and parent still exist while the view is
    // taken down.
    ~Rapport() { doc.RemoveView(vue); delete vue; }
    void demarre() { vue->OnInitialUpdate(); }
    QTreeWidget& arbre() { return *vue->resultats().arbre(); }
    QListView* grille() { return vue->resultats().grille(); }
    CString texte(int ligne, int colonne) { return from_qt_text(arbre().topLevelItem(ligne)->text(colonne)); }
    // Converts through the UTF-16 code units that QString holds, with its size counted in the same
    // units, so characters outside ASCII compare correctly with u"" literals.
    static CString from_qt_text(const QString& s)
    {
        return CString(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
    }
    // Set up in place, as a fixture may (the program changes records through the model).
    CEchantillon_compteur& echantillon(int i)
    {
        // Returns the document's own record, not a copy: tests write to it directly and also
        // compare its address with the record handed to a dialog.
        return RecordedSamplesAccess::record(RecordedSamplesAccess::session(doc), static_cast<size_t>(i));
    }
    // Replaces the selection instead of adding to it. The numbers are tree rows, average rows
    // included, and each must exist, because topLevelItem gives null for a row outside the list.
    void selectionne(std::initializer_list<int> lignes)
    {
        arbre().clearSelection();
        for (int l : lignes)
            arbre().topLevelItem(l)->setSelected(true);
    }

    // Declared before the widget, so it is destroyed after it. The raw view pointer is released by
    // the destructor body, before either of them goes.
    CCompteurDoc doc;
    QWidget parent;
    CRapportCompteurView* vue = nullptr;
};

// The open counter documents as the parameter-set notifications see them.
class DocumentsCompteur final : public FenetresParametres<Cliste_parametre> {
public:
    // Keeps bare pointers: the documents belong to the test and must outlive this object.
    DocumentsCompteur(std::vector<DocumentParametres*> documents, DocumentParametres* actif)
        : m_documents(std::move(documents)), m_actif(actif)
    {
    }
    std::vector<DocumentParametres*> documents() override { return m_documents; }
    DocumentParametres* document_actif() override { return m_actif; }
    // No parameter editor is offered, so these notifications only have documents to reach.
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override { return nullptr; }
    CSize taille_ecran() const override { return {1920, 1080}; }
    void etat_instrument() override {}

private:
    std::vector<DocumentParametres*> m_documents;
    DocumentParametres* m_actif;
};

// The notifications of the run while it lives.
struct NotificationsInstallees {
    // Installation is global to the process, so the destructor puts null back. Declare this guard
    // after the notifications object: locals are destroyed in reverse order, and the global
    // pointer is then cleared before the object it points to dies.
    explicit NotificationsInstallees(NotificationsCompteur& n) { installe_notifications(&n, nullptr); }
    ~NotificationsInstallees() { installe_notifications(nullptr, nullptr); }
};

// Fixture with a temporary folder, a host rooted in it, a scripted user interface and one report.
// The member order matters: the host needs the folder's path and the report needs the host, and
// they are destroyed in the opposite order. The column layout lives outside the fixture, so it is
// reset both before and after each test to keep one test's hidden or moved columns out of the
// next.
class VueRapport : public ::testing::Test {
protected:
    VueRapport() : hote(racine.path()), rapport(hote)
    {
        colonnes_par_defaut(true);
        // One account is the starting point; tests about password signatures or button rights
        // raise the number themselves.
        hote.reglages().definit_nb_comptes(1);
    }
    ~VueRapport() override { colonnes_par_defaut(true); }
    // Runs after the test body but before the members are destroyed, so the script of expected
    // boxes and menus is checked while the report still exists.
    void TearDown() override { EXPECT_TRUE(ui.done()); }
    // One sample number at three dilutions, which the detail list closes with an average row: rows
    // 0 to 2 are samples and row 3 is the average.
    void trois_dilutions()
    {
        rapport.doc.ajoute_a_la_liste(echantillon(u"S1", u"1e-1", 120));
        rapport.doc.ajoute_a_la_liste(echantillon(u"S1", u"1e-2", 15, LIMITE_NON_ATTEINTE));
        rapport.doc.ajoute_a_la_liste(echantillon(u"S1", u"1e-3", 2, LIMITE_NON_ATTEINTE));
    }

    TempFolder racine;
    HoteTest hote;
    // A complaint from the scripted host becomes a non-fatal failure, so the test carries on and
    // its later checks still report.
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    Rapport rapport;
};

TEST_F(VueRapport, FillsAndChangesModes)
{
    trois_dilutions();
    rapport.demarre();
    // Three samples plus the average row of their common number.
    ASSERT_EQ(rapport.arbre().topLevelItemCount(), 4);
    EXPECT_EQ(rapport.texte(3, 2), u"--- Average ---");
    // The average is weighted, not a mean of the three concentrations: (120 + 15) / (0.1 + 0.01) =
    // 1227.3. The count of 2 at 1e-3 takes no part in it; with it the result would be 137 / 0.111
    // = 1234.2.
    EXPECT_EQ(rapport.texte(3, 5), u"1.227E+03");
    // The last row is selected after a fill that adds rows.
    EXPECT_TRUE(rapport.arbre().topLevelItem(3)->isSelected());

    CComboBox* combo = rapport.vue->item<CComboBox>(IDC_MODE_AFFICHAGE);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3);
    // The choice is set in the combo and the handler is then called by hand, standing for the
    // user's change. The other mode changes in these tests follow the same two steps.
    combo->SetCurSel(MODE_ICONES);
    rapport.vue->OnModeAffichage();
    EXPECT_EQ(rapport.vue->resultats().mode_affichage(), MODE_ICONES);
    // The average row disappears in the icon display, where each row stands for one sample.
    EXPECT_EQ(rapport.arbre().topLevelItemCount(), 3);
    // The icon grid takes the tree's place.
    ASSERT_NE(rapport.grille(), nullptr);
    EXPECT_FALSE(rapport.grille()->isHidden());
    EXPECT_TRUE(rapport.arbre().isHidden());

    combo->SetCurSel(MODE_MULTILIGNES);
    rapport.vue->OnModeAffichage();
    EXPECT_TRUE(rapport.grille()->isHidden());
    EXPECT_FALSE(rapport.arbre().isHidden());
    EXPECT_EQ(rapport.arbre().columnCount(), 21);
    EXPECT_EQ(rapport.arbre().topLevelItemCount(), 4);

    // A new sample (hint 1) refills the list.
    rapport.doc.ajoute_a_la_liste(echantillon(u"S2", u"1", 50));
    rapport.doc.UpdateAllViews(nullptr, HINT_COMPTEUR_ECHANTILLON_AJOUTE);
    // Three S1 rows, their average and S2. A number with a single sample gets no average row of
    // its own.
    EXPECT_EQ(rapport.arbre().topLevelItemCount(), 5);
}

TEST_F(VueRapport, ColumnOneWithoutAndWithRobot)
{
    rapport.doc.ajoute_a_la_liste(echantillon(u"S1", u"1", 10));
    rapport.demarre();
    EXPECT_EQ(Rapport::from_qt_text(rapport.arbre().headerItem()->text(1)), u"Approval");
    hote.reglages().definit_mode_robot(ROBOT_HOTE);
    // The robot mode was changed after the list was filled. A general update without a hint must
    // therefore redo the header as well as the cell texts.
    rapport.doc.UpdateAllViews(nullptr);
    EXPECT_EQ(Rapport::from_qt_text(rapport.arbre().headerItem()->text(1)), u"Validation");
    EXPECT_EQ(rapport.texte(0, 1), u"Waiting");
}

// One press of a button: the status the sample has before it and the status expected after it.
struct CasRevision {
    int bouton;
    int statut;
    int nouveau;  // -1: unchanged, box 2777 or 2778
};

TEST_F(VueRapport, ReviewButtons)
{
    // Marking as reviewed works from the not reviewed, reviewed and rejected states but not from
    // the approved one. Approval needs a signed review: a sample merely marked as reviewed is
    // turned down like one not reviewed at all.
    const CasRevision cas[] = {
        {IDC_REVISER, STATUT_NON_REVISE, STATUT_REVISE},   {IDC_REVISER, STATUT_REVISE, STATUT_REVISE},
        {IDC_REVISER, STATUT_REJETE, STATUT_REVISE},       {IDC_REVISER, STATUT_APPROUVE, -1},
        {IDC_SIGNER_REVISION, STATUT_NON_REVISE, STATUT_REVISION_SIGNEE},
        {IDC_SIGNER_APPROBATION, STATUT_REVISE, -1},       {IDC_SIGNER_APPROBATION, STATUT_NON_REVISE, -1},
        {IDC_SIGNER_APPROBATION, STATUT_REVISION_SIGNEE, STATUT_APPROUVE},
        {IDC_SIGNER_REJET, STATUT_REVISION_SIGNEE, STATUT_REJETE},
    };
    hote.approbation = true;
    rapport.doc.ajoute_a_la_liste(echantillon(u"7", u"1", 10));
    rapport.demarre();
    CEchantillon_compteur& e = rapport.echantillon(0);
    for (const CasRevision& c : cas) {
        SCOPED_TRACE(testing::Message() << c.bouton << " " << c.statut);
        e.m_statut_revision = c.statut;
        // The same record serves each case, so the reviewer is cleared to prove that the name
        // checked below was written by this press.
        e.m_reviseur.Empty();
        // The history keeps growing from case to case, so only the difference is checked: one
        // entry for an accepted press, none for a refused one.
        const size_t historique = e.m_historique.size();
        rapport.selectionne({0});
        // A sample not in the button's step is refused before the signature
        // is asked for.
        if (c.bouton != IDC_REVISER && c.nouveau >= 0)
            ui.expect_box(IDS_CONFIRME_SIGNATURE, IDYES);
        // Exactly one box is expected on a refusal, and its text depends on the button. Pressing
        // the approval button on a sample that is only marked as reviewed shows
        // IDS_SIGNATURE_IMPOSSIBLE and leaves both status and history as they were.
        if (c.nouveau < 0)
            ui.expect_box(c.bouton == IDC_REVISER ? IDS_REVISION_IMPOSSIBLE : IDS_SIGNATURE_IMPOSSIBLE, IDOK);
        ASSERT_TRUE(press(*rapport.vue, c.bouton));
        EXPECT_EQ(e.m_statut_revision, c.nouveau < 0 ? c.statut : c.nouveau);
        EXPECT_EQ(e.m_historique.size(), historique + (c.nouveau < 0 ? 0 : 1));
        if (c.nouveau == STATUT_REVISE) {
            EXPECT_EQ(e.m_reviseur, u"ana");
        }
    }
    EXPECT_TRUE(hote.trace(u"Signed approval of \"7\" sample."));
    EXPECT_TRUE(rapport.doc.IsModified());
}

TEST_F(VueRapport, PasswordSignatureWithTwoAccounts)
{
    // With two accounts the signature is asked of the host, not through the yes/no box seen with
    // one account, so no box is scripted here.
    hote.reglages().definit_nb_comptes(2);
    hote.niveau = NIVEAU_ANALYSTE;
    rapport.doc.ajoute_a_la_liste(echantillon(u"7", u"1", 10));
    rapport.demarre();
    rapport.selectionne({0});
    // A refused signature must leave the status alone. The counter shows that the host really was
    // asked, so the unchanged status is not just a press that did nothing.
    hote.signature_acceptee = false;
    ASSERT_TRUE(press(*rapport.vue, IDC_SIGNER_REVISION));
    EXPECT_EQ(hote.signatures, 1);
    EXPECT_EQ(rapport.echantillon(0).m_statut_revision, STATUT_NON_REVISE);
    hote.signature_acceptee = true;
    rapport.selectionne({0});
    ASSERT_TRUE(press(*rapport.vue, IDC_SIGNER_REVISION));
    EXPECT_EQ(rapport.echantillon(0).m_statut_revision, STATUT_REVISION_SIGNEE);
    EXPECT_TRUE(hote.trace(u"Signed review of \"7\" sample."));
}

TEST_F(VueRapport, NoSelectionAndDeletedOnes)
{
    trois_dilutions();
    // The deleted state is put in the record before the first fill, with the number framed by X as
    // a deletion through the list would leave it.
    rapport.echantillon(1).m_supprime = true;
    rapport.echantillon(1).m_numero = u"XS1X";
    rapport.demarre();
    // The fill leaves its last row selected, so the selection has to be emptied to reach the
    // "nothing selected" message.
    rapport.arbre().clearSelection();
    ui.expect_box(IDS_AUCUN_ECHANTILLON_SELECTIONNE, IDOK);
    ASSERT_TRUE(press(*rapport.vue, IDC_REVISER));
    // The deleted sample and the average row are passed over.
    rapport.selectionne({1});
    // A selection holding only a deleted sample gets the same message as a sample in the wrong
    // state, not the one for an empty selection.
    ui.expect_box(IDS_REVISION_IMPOSSIBLE, IDOK);
    ASSERT_TRUE(press(*rapport.vue, IDC_REVISER));
    EXPECT_EQ(rapport.echantillon(1).m_statut_revision, STATUT_NON_REVISE);
}

TEST_F(VueRapport, AutomaticSaveAfterReview)
{
    hote.reglages().definit_sauvegarde_automatique(true);
    rapport.doc.ajoute_a_la_liste(echantillon(u"7", u"1", 10));
    const CString chemin = from_fs_path(racine.path() / "run.sca");
    // The document needs a path before the press, as the automatic save has to know where to write
    // without asking.
    rapport.doc.SetPathName(chemin);
    rapport.demarre();
    rapport.selectionne({0});
    ASSERT_TRUE(press(*rapport.vue, IDC_REVISER));
    EXPECT_TRUE(fs::exists(to_fs_path(chemin)));
    // Saving clears the modified mark. Without the automatic save the same press leaves the
    // document modified, as ReviewButtons checks.
    EXPECT_FALSE(rapport.doc.IsModified());
}

TEST_F(VueRapport, ButtonVisibility)
{
    // The four flags follow the order of the boutons array below: mark as reviewed, sign the
    // review, approve, reject.
    struct Cas {
        int comptes, niveau;
        bool edition, approbation;
        bool visibles[4];
    };
    // With one account the edit right alone decides the first pair of buttons. With two accounts
    // the level counts too: level 2 shows none of the four although both rights are set, while
    // level 5 shows only approve and reject.
    const Cas cas[] = {
        {1, -1, true, false, {true, true, false, false}},
        {2, 5, true, true, {false, false, true, true}},
        {2, 2, true, true, {false, false, false, false}},
        {2, 4, false, false, {true, true, false, false}},
    };
    for (const Cas& c : cas) {
        // Each case gets a new host in a folder of its own. The name is accounts * 10 + level + 1,
        // which gives 10, 26, 23 and 25 for these rows; the + 1 keeps level -1 from making the sum
        // fall below the tens.
        HoteTest h(racine.path() / std::to_string(c.comptes * 10 + c.niveau + 1));
        h.reglages().definit_nb_comptes(c.comptes);
        h.niveau = c.niveau;
        h.edition = c.edition;
        h.approbation = c.approbation;
        Rapport r(h);
        r.demarre();
        const int boutons[] = {IDC_REVISER, IDC_SIGNER_REVISION, IDC_SIGNER_APPROBATION, IDC_SIGNER_REJET};
        // The parent widget is never shown, so isVisible() would be false for each button.
        // isVisibleTo asks whether the button would appear if the view did, which is what the
        // rights control.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.vue->control(boutons[i])->isVisibleTo(r.vue->widget()), c.visibles[i]) << c.niveau << " " << i;
    }
}

TEST_F(VueRapport, DeleteKeyAndRowMenu)
{
    rapport.doc.ajoute_a_la_liste(echantillon(u"12", u"1", 10));
    rapport.doc.ajoute_a_la_liste(echantillon(u"13", u"1", 10));
    rapport.demarre();
    rapport.selectionne({0});
    rapport.arbre().setFocus();
    // The key must act on the selected row only: the second sample is deleted separately through
    // its menu below.
    QTest::keyClick(&rapport.arbre(), Qt::Key_Delete);
    CEchantillon_compteur& e = rapport.echantillon(0);
    EXPECT_TRUE(e.m_supprime);
    // Deletion keeps the record and its row. It sets the mark and frames the number with X, so
    // "12" becomes "X12X", while the audit line quotes the number from before the change.
    EXPECT_EQ(e.m_numero, u"X12X");
    EXPECT_EQ(rapport.texte(0, 0), u"X12X");
    EXPECT_EQ(e.m_historique.size(), 1u);
    EXPECT_TRUE(hote.trace(u"Sample N° 12. Record deleted"));
    EXPECT_TRUE(rapport.doc.IsModified());

    // The row menu of the second sample: delete.
    ui.expect_menu(ID_SUPPRIMER_ECHANTILLON);
    right_click_row(rapport.arbre(), 1);
    EXPECT_TRUE(rapport.echantillon(1).m_supprime);
    EXPECT_EQ(rapport.echantillon(1).m_historique.size(), 1u);
    EXPECT_TRUE(hote.trace(u"Sample N° 13. Record deleted"));

    // Restore the first: exactly the first and last characters go.
    rapport.echantillon(0).m_numero = u"XX12XX";
    ui.expect_menu(ID_RESTAURER_ECHANTILLON);
    right_click_row(rapport.arbre(), 0);
    EXPECT_FALSE(rapport.echantillon(0).m_supprime);
    EXPECT_EQ(rapport.echantillon(0).m_numero, u"X12X");
    EXPECT_TRUE(hote.trace(u"Sample N° X12X. Record restored"));
    ASSERT_EQ(ui.menus.size(), 2u);
    // The menu of a deleted sample holds a single entry, the restore command; deletion, printing
    // and PDF are not offered.
    EXPECT_EQ(ui.menus[1].size(), 1u);
    EXPECT_EQ(ui.menus[1][0].text, u"Restore this record");

    // Without the edit right: the key does nothing, a deleted sample has no menu.
    hote.edition = false;
    rapport.selectionne({0});
    QTest::keyClick(&rapport.arbre(), Qt::Key_Delete);
    EXPECT_FALSE(rapport.echantillon(0).m_supprime);
    right_click_row(rapport.arbre(), 1);
    // Row 1 is still deleted, so restoring is its only possible command. Without the edit right
    // nothing remains to show, and the count of menus stays at two.
    EXPECT_EQ(ui.menus.size(), 2u);
}

// Replaces the record dialog and notes what the view asks of it. The view receives each dialog as
// a unique_ptr and disposes of it, so the notes live in an Etat owned by the test, which must
// outlive the dialog.
class FauxDialogue final : public DialogueEchantillonCompteur {
public:
    struct Etat {
        int charges = 0;
        std::intptr_t fin = IDOK;
        bool modifie = false;
        // Called while the dialog counts as open, which lets a test change the record or look at
        // the list at that moment.
        std::function<void(const CEchantillon_compteur&)> edite;
        int impressions = 0, pdf = 0;
        bool charge_ok = true;
        CString pdf_session;
        int nombre_pdf = 0;
    };
    explicit FauxDialogue(Etat& etat) : m_etat(etat) {}
    // Keeps the address of the record, not a copy, so the test can tell which record was opened.
    // DoModal depends on this call having come first whenever edite is set.
    bool charge_echantillon(const CEchantillon_compteur& e) override
    {
        ++m_etat.charges;
        m_e = &e;
        return m_etat.charge_ok;
    }
    // Plays a whole session at once: the scripted edit, if there is one, then the scripted closing
    // code.
    std::intptr_t DoModal() override
    {
        if (m_etat.edite)
            m_etat.edite(*m_e);
        return m_etat.fin;
    }
    bool modifie() const override { return m_etat.modifie; }
    void imprime() override { ++m_etat.impressions; }
    void exporte_pdf() override { ++m_etat.pdf; }
    void construit_pdf(const CString& nom, int nombre) override
    {
        m_etat.pdf_session = nom;
        m_etat.nombre_pdf = nombre;
    }

private:
    Etat& m_etat;
    const CEchantillon_compteur* m_e = nullptr;
};

TEST_F(VueRapport, DoubleClickWithTheDialog)
{
    hote.reglages().definit_sauvegarde_automatique(true);
    rapport.doc.ajoute_a_la_liste(echantillon(u"A1", u"1", 10));
    rapport.doc.ajoute_a_la_liste(echantillon(u"A2", u"1", 10));
    const CString chemin = from_fs_path(racine.path() / "run.sca");
    rapport.doc.SetPathName(chemin);
    rapport.demarre();
    FauxDialogue::Etat etat;
    // The factory runs again for each opening, so successive dialogs share the same etat and their
    // calls add up in it.
    rapport.vue->definit_fabrique_dialogue([&](CResultats_compteur&) {
        return std::make_unique<FauxDialogue>(etat);
    });
    etat.modifie = true;
    // What the dialog kept, as the model's edit would have made it.
    etat.edite = [&](const CEchantillon_compteur& e) {
        // The dialog sees the record as const, so the writable one is found again through its
        // index in the document.
        CEchantillon_compteur& r = rapport.echantillon(rapport.doc.echantillons().indice(&e));
        r.m_numero = u"B7";
        r.m_nombre_ufc = 99;
        r.m_concentration = static_cast<float>(99 / r.m_taux_dilution.applique(1.0f));
    };
    double_click_row(rapport.arbre(), 1);
    EXPECT_EQ(etat.charges, 1);
    // The cell shows the new count, so the row was written again after the dialog closed with OK
    // and reported a change.
    EXPECT_EQ(rapport.texte(1, 2), u"99");
    EXPECT_TRUE(fs::exists(to_fs_path(chemin)));
    EXPECT_FALSE(rapport.doc.IsModified());
    // The last sample's new number gives the next proposal.
    EXPECT_EQ(rapport.doc.numero_echantillon().m_numero_complet, u"B8");

    // Cancelled or refused: nothing changes.
    etat = {};
    etat.fin = IDCANCEL;
    double_click_row(rapport.arbre(), 0);
    EXPECT_FALSE(rapport.doc.IsModified());
    // The dialog now refuses to load the record. Loading is still tried, hence two loads in total:
    // the cancelled opening and this one.
    etat.charge_ok = false;
    double_click_row(rapport.arbre(), 0);
    EXPECT_EQ(etat.charges, 2);

    // Print and PDF from the row menu.
    etat = {};
    ui.expect_menu(ID_IMPRIMER_ECHANTILLON);
    right_click_row(rapport.arbre(), 0);
    ui.expect_menu(ID_PDF_ECHANTILLON);
    right_click_row(rapport.arbre(), 0);
    // The two menu commands call the dialog's print and PDF functions, once each.
    EXPECT_EQ(etat.impressions, 1);
    EXPECT_EQ(etat.pdf, 1);
}

// The icon display: a wrapping grid of the samples' pictures with their
// numbers, over the tree's rows and selection; clicks, double clicks, the
// Delete key and the row menu act on the grid's item.
TEST_F(VueRapport, IconGrid)
{
    QImage photo(120, 120, QImage::Format_RGB888);
    photo.fill(QColor(200, 30, 30));
    const fs::path chemin_photo = racine.path() / "rouge.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(chemin_photo.string())));
    note_image_du_programme(chemin_photo);
    // A null dilution marks the sample without a picture, which is then given dilution 1. S1
    // appears twice so that the tree has an average row and the grid can be seen to leave it out.
    const std::pair<const char16_t*, const char16_t*> echantillons[] = {
        {u"S1", u"1e-1"}, {u"S1", u"1e-2"}, {u"S2", nullptr}, {u"S3", u"1"}};
    for (const auto& [numero, dilution] : echantillons) {
        auto e = echantillon(numero, dilution ? dilution : u"1", 50);
        // S2 has no picture.
        if (dilution)
            e->m_images[0].chemin = from_fs_path(chemin_photo);
        rapport.doc.ajoute_a_la_liste(std::move(e));
    }
    // Fills in a thumbnail only where a record has a picture path and no thumbnail yet, so S2
    // stays without one and an existing thumbnail is not replaced.
    for (int i = 0; i < 4; ++i)
        if (CEchantillon_compteur& e = rapport.echantillon(i); !e.m_images[0].chemin.IsEmpty() && !e.m_vignettes[0])
            e.m_vignettes[0] = CEchantillon_compteur::cree_vignette(e.m_images[0].chemin, 64);
    rapport.demarre();
    // Narrow on purpose: only two items fit side by side, which makes the third wrap and lets the
    // layout checks below tell a grid from a single row.
    rapport.parent.resize(260, 420);
    rapport.vue->widget()->resize(260, 420);
    // The parent must really be shown here, because isVisible() needs visible ancestors and the
    // clicks need items that have been laid out.
    rapport.parent.show();
    CComboBox* combo = rapport.vue->item<CComboBox>(IDC_MODE_AFFICHAGE);
    combo->SetCurSel(MODE_ICONES);
    rapport.vue->OnModeAffichage();

    QListView* grille = rapport.grille();
    ASSERT_NE(grille, nullptr);
    ASSERT_TRUE(grille->isVisible());
    EXPECT_FALSE(rapport.arbre().isVisible());
    EXPECT_EQ(grille->viewMode(), QListView::IconMode);
    // One item per sample (no average), its number under its picture: the
    // sample's thumbnail, or the no-picture image for S2.
    const QAbstractItemModel& modele = *grille->model();
    ASSERT_EQ(modele.rowCount(), 4);
    const char* numeros[] = {"S1", "S1", "S2", "S3"};
    for (int i = 0; i < 4; ++i) {
        const QModelIndex index = modele.index(i, 0);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QString(numeros[i])) << i;
        const QIcon icone = index.data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icone.isNull()) << i;
        const QImage image = icone.pixmap(64, 64).toImage();
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // The centre pixel tells the pictures apart: the photo is filled with (200, 30, 30), so
        // red above 150 and green below 80 hold for it. They must fail for item 2, which shows the
        // no-picture image.
        EXPECT_EQ(centre.red() > 150 && centre.green() < 80, i != 2) << i << " " << centre.name().toStdString();
    }
    // A grid: the first two side by side, the third wraps under the first.
    const QRect r0 = grille->visualRect(modele.index(0, 0));
    const QRect r1 = grille->visualRect(modele.index(1, 0));
    const QRect r2 = grille->visualRect(modele.index(2, 0));
    EXPECT_EQ(r1.top(), r0.top());
    // QRect::right() is the last column inside the rectangle. With r0 ending at 99, the test
    // accepts r1 from 99 on, so neighbours may touch but not overlap further.
    EXPECT_GT(r1.left(), r0.right() - 1);
    EXPECT_GT(r2.top(), r0.bottom() - 1);
    EXPECT_EQ(r2.left(), r0.left());
    EXPECT_GE(r0.width(), 64);
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(screenshot(*rapport.vue).save(ZENT_SCREENSHOT_DIR "/rapport_compteur_grille_icones.png"));

    // A click selects the sample's row in both displays.
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, grille->visualRect(modele.index(3, 0)).center());
    EXPECT_EQ(rapport.vue->resultats().lignes_selectionnees(), std::vector<int>{3});
    EXPECT_TRUE(rapport.arbre().topLevelItem(3)->isSelected());
    // The list selects a row: the grid shows it.
    rapport.selectionne({1});
    EXPECT_TRUE(grille->selectionModel()->isRowSelected(1, {}));
    EXPECT_FALSE(grille->selectionModel()->isRowSelected(3, {}));

    // A double click opens the record dialog on that sample.
    FauxDialogue::Etat etat;
    etat.fin = IDCANCEL;
    const CEchantillon_compteur* ouvert = nullptr;
    etat.edite = [&](const CEchantillon_compteur& e) { ouvert = &e; };
    rapport.vue->definit_fabrique_dialogue([&](CResultats_compteur&) {
        return std::make_unique<FauxDialogue>(etat);
    });
    const QPoint s2 = grille->visualRect(modele.index(2, 0)).center();
    // A plain click comes before the double click, as with a real mouse. The single load counted
    // below shows that the first click only selected.
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, s2);
    QTest::mouseDClick(grille->viewport(), Qt::LeftButton, {}, s2);
    EXPECT_EQ(etat.charges, 1);
    EXPECT_EQ(ouvert, &rapport.echantillon(2));

    // The row menu of the item under the pointer (dismissed here).
    ui.expect_menu(0);
    const QPoint point = grille->visualRect(modele.index(1, 0)).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, grille->viewport()->mapToGlobal(point));
    QApplication::sendEvent(grille->viewport(), &menu);
    ASSERT_EQ(ui.menus.size(), 1u);
    // Row 2 was selected by the double click. Opening the menu moves the selection to the item
    // under the pointer, so a command would act on the sample the user pointed at.
    EXPECT_EQ(rapport.vue->resultats().lignes_selectionnees(), std::vector<int>{1});

    // The Delete key deletes the selected sample; the grid stays.
    grille->setFocus();
    QTest::keyClick(grille, Qt::Key_Delete);
    EXPECT_TRUE(rapport.echantillon(1).m_supprime);
    EXPECT_FALSE(rapport.echantillon(0).m_supprime);
    EXPECT_TRUE(grille->isVisible());
    // A deleted sample keeps its place in the grid, so rows and records still match one to one.
    EXPECT_EQ(grille->model()->rowCount(), 4);

    // Back to details: the tree again, with the average row.
    combo->SetCurSel(MODE_DETAILS);
    rapport.vue->OnModeAffichage();
    EXPECT_FALSE(grille->isVisible());
    EXPECT_TRUE(rapport.arbre().isVisible());
}

// Rows with thumbnails are as tall as their pictures in the list displays,
// when the list is first filled and after every refill (a new record, a
// deleted one, a change of display), wherever the list is scrolled.
TEST_F(VueRapport, ThumbnailRowsAreAsTallAsTheirPicturesAfterEveryRefill)
{
    QImage photo(120, 120, QImage::Format_RGB888);
    photo.fill(QColor(30, 120, 30));
    const fs::path chemin_photo = racine.path() / "vert.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(chemin_photo.string())));
    note_image_du_programme(chemin_photo);
    // Adds a record with its thumbnail already made, so the row has a picture from its first
    // display on.
    const auto ajoute = [&](const char16_t* numero, bool avec_photo) {
        auto e = echantillon(numero, u"1", 40);
        if (avec_photo) {
            e->m_images[0].chemin = from_fs_path(chemin_photo);
            e->m_vignettes[0] = CEchantillon_compteur::cree_vignette(e->m_images[0].chemin, 64);
        }
        rapport.doc.ajoute_a_la_liste(std::move(e));
    };
    // The first sample has no picture: its row leads the list.
    ajoute(u"P0", false);
    for (const char16_t* numero : {u"P1", u"P2", u"P3"})
        ajoute(numero, true);
    rapport.demarre();
    rapport.parent.resize(700, 300);
    rapport.vue->widget()->resize(700, 300);
    rapport.parent.show();
    QTreeWidget& arbre = rapport.arbre();
    CComboBox* combo = rapport.vue->item<CComboBox>(IDC_MODE_AFFICHAGE);

    // Checks the rows as the user would see them. Pending events are handled first so that a
    // postponed layout is done before anything is measured.
    const auto verifie = [&](const std::string& quand) {
        SCOPED_TRACE(quand);
        QApplication::processEvents();
        ASSERT_GT(arbre.topLevelItemCount(), 0);
        const int image = arbre.iconSize().height();
        for (int i = 0; i < arbre.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = arbre.topLevelItem(i);
            // Rows without a picture, such as P0 and average rows, may be lower than an icon and
            // are left out.
            if (item->icon(0).isNull())
                continue;
            // The row is brought into view before it is measured, so the check also covers rows
            // that lie below the visible part of the list.
            arbre.scrollToItem(item);
            EXPECT_GE(arbre.visualItemRect(item).height(), image) << "row " << i;
        }
    };
    const struct {
        int mode;
        const char* nom;
    } modes[] = {{MODE_DETAILS, "details"}, {MODE_MULTILIGNES, "multi-line"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.nom);
        combo->SetCurSel(m.mode);
        rapport.vue->OnModeAffichage();
        verifie("first fill");
        // Scrolled to the right, then refilled by a new record.
        arbre.horizontalScrollBar()->setValue(arbre.horizontalScrollBar()->maximum());
        ajoute(u"P4", true);
        // The update after an added sample and the general one below may refill the list
        // differently, so each is followed by its own measurement.
        rapport.doc.UpdateAllViews(nullptr, HINT_COMPTEUR_ECHANTILLON_AJOUTE);
        verifie("after a new record");
        rapport.doc.UpdateAllViews(nullptr);
        verifie("after a full refill");
    }
}

TEST_F(VueRapport, DialogNavigation)
{
    for (const char16_t* n : {u"1", u"2", u"3", u"4"}) {
        auto e = echantillon(n, u"1", 10);
        // The file does not exist. The walk goes by whether a picture path is set, so no real
        // image is needed.
        e->m_images[0].chemin = u"/nowhere/p.png";
        rapport.doc.ajoute_a_la_liste(std::move(e));
    }
    // Samples 1 and 2 are made unfit for the walk for two different reasons, deletion and a
    // missing picture path, which leaves only 0 and 3 to visit.
    rapport.echantillon(1).m_supprime = true;
    rapport.echantillon(2).m_images[0].chemin.Empty();
    rapport.demarre();
    // The list the record dialog walks is the one handed to it when a row
    // is double-clicked; the walk runs while that dialog is open.
    FauxDialogue::Etat etat;
    etat.fin = IDCANCEL;
    CResultats_compteur* navigation = nullptr;
    rapport.vue->definit_fabrique_dialogue([&](CResultats_compteur& l) {
        navigation = &l;
        return std::make_unique<FauxDialogue>(etat);
    });
    etat.edite = [&](const CEchantillon_compteur& e) {
        EXPECT_EQ(&e, &rapport.echantillon(0));
        ASSERT_NE(navigation, nullptr);
        CResultats_compteur& liste = *navigation;
        EXPECT_EQ(liste.m_position_courante, 0);
        // Asking for the first sample while already on it gives null: the functions return a
        // record only when there is somewhere to go.
        EXPECT_EQ(liste.premier_echantillon(), nullptr);
        EXPECT_EQ(liste.echantillon_precedent(), nullptr);
        // Passes over 1 and 2 in one step and moves both the position and the selected row to 3.
        EXPECT_EQ(liste.echantillon_suivant(), &rapport.echantillon(3));
        EXPECT_TRUE(rapport.arbre().topLevelItem(3)->isSelected());
        // A step beyond the end gives null and leaves the position at 3, which the next line
        // proves by walking back from there to 0.
        EXPECT_EQ(liste.echantillon_suivant(), nullptr);
        EXPECT_EQ(liste.echantillon_precedent(), &rapport.echantillon(0));
        EXPECT_EQ(liste.dernier_echantillon(), &rapport.echantillon(3));
    };
    double_click_row(rapport.arbre(), 0);
    EXPECT_EQ(etat.charges, 1);
    EXPECT_FALSE(rapport.doc.IsModified());
}

TEST_F(VueRapport, DroppedFiles)
{
    rapport.demarre();
    // Two files are dropped but only the first is opened.
    rapport.vue->OnDropFiles({u"/data/run.sca", u"/data/other.sca"});
    ASSERT_EQ(hote.sessions_ouvertes.size(), 1u);
    EXPECT_EQ(hote.sessions_ouvertes[0], u"/data/run.sca");
    EXPECT_TRUE(hote.documents_propose);
    ui.expect_box(IDS_ECHEC_OUVERTURE_FICHIER, IDOK);
    // The extension is compared with regard to case: "RUN.SCA" is refused with a message, and the
    // number of opened sessions stays at one.
    rapport.vue->OnDropFiles({u"/data/RUN.SCA"});
    EXPECT_EQ(hote.sessions_ouvertes.size(), 1u);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, u"Failed to open \n/data/RUN.SCA file");
}

TEST_F(VueRapport, ColumnMenuSharedBetweenDocuments)
{
    rapport.doc.ajoute_a_la_liste(echantillon(u"1", u"1", 10));
    rapport.demarre();
    // The second document gets its own host and folder, so what passes between the two lists can
    // only be the shared column layout.
    HoteTest autre_hote(racine.path() / "autre");
    Rapport autre(autre_hote);
    autre.doc.ajoute_a_la_liste(echantillon(u"2", u"1", 10));
    autre.demarre();
    // The layout reaches the other documents through the parameter-set
    // notifications; the first document is the active one.
    DocumentsCompteur fenetres({&rapport.doc, &autre.doc}, &rapport.doc);
    NotificationsCompteur notifications(hote.reglages(), hote.parametres(), fenetres);
    const NotificationsInstallees installees(notifications);

    // "Comment" (column 15) hidden from the first list's header menu.
    UINT id_commentaire = 0;
    // The command number is looked up by title, so the test does not depend on where the menu
    // places the column. Zero means the title was not found.
    for (const ElementMenuColonne& m : menu_colonnes(MODE_DETAILS, rapport.arbre().columnCount(), false))
        if (m.titre == u"Comment")
            id_commentaire = static_cast<UINT>(m.id);
    ASSERT_NE(id_commentaire, 0u);
    ui.expect_menu(id_commentaire);
    right_click_header(rapport.arbre());
    ASSERT_EQ(ui.menus.size(), 1u);
    // Menu numbers start at 1 in the order of the entries, so entry n stands at index n - 1.
    EXPECT_EQ(ui.menus[0][id_commentaire - 1].text, u"Comment");
    EXPECT_TRUE(ui.menus[0][id_commentaire - 1].checked);
    // Hiding a column is stored as width 0. Choosing the same entry again brings back the width of
    // 85.
    EXPECT_EQ(largeurs_colonnes[15], 0);
    EXPECT_TRUE(rapport.arbre().isColumnHidden(15));
    EXPECT_TRUE(autre.arbre().isColumnHidden(15));
    ui.expect_menu(id_commentaire);
    right_click_header(rapport.arbre());
    EXPECT_EQ(largeurs_colonnes[15], 85);
    EXPECT_FALSE(autre.arbre().isColumnHidden(15));

    // A header drag in one list moves the column in the other.
    QHeaderView* entete = rapport.arbre().header();
    // moveSection works with visual places, so the logical column 15 is first turned into the
    // place it occupies now. resizeSection below takes the logical number directly.
    entete->moveSection(entete->visualIndex(15), 2);
    EXPECT_EQ(positions_colonnes_details[15], 2);
    EXPECT_EQ(autre.arbre().header()->visualIndex(15), 2);
    // A width dragged on the header is stored and shown in the other list.
    entete->resizeSection(3, 123);
    EXPECT_EQ(largeurs_colonnes[3], 123);
    EXPECT_EQ(autre.arbre().columnWidth(3), 123);

    // Reset: the built-in layout, after the confirmation.
    ui.expect_box(IDS_CONFIRME_COLONNES_DEFAUT, IDCANCEL);
    ASSERT_TRUE(press(*rapport.vue, IDC_REINITIALISER_COLONNES));
    // Cancelling the confirmation must leave the dragged layout in place.
    EXPECT_EQ(positions_colonnes_details[15], 2);
    ui.expect_box(IDS_CONFIRME_COLONNES_DEFAUT, IDOK);
    ASSERT_TRUE(press(*rapport.vue, IDC_REINITIALISER_COLONNES));
    // The stored place and the place on screen are different things: 29 is the built-in order
    // value of column 15, while the header, with fewer columns, shows it at 15.
    EXPECT_EQ(positions_colonnes_details[15], 29);
    EXPECT_EQ(largeurs_colonnes[3], 75);
    EXPECT_EQ(autre.arbre().header()->visualIndex(15), 15);
}

TEST_F(VueRapport, ScreenshotsOfTheThreeModes)
{
    trois_dilutions();
    auto e = echantillon(u"C1", u"1e-1", 120);
    e->m_nombre_classes = 2;
    // The two class counts add up to the sample's total: 100 + 20 = 120. Counts start at index 1
    // here, while the class definitions below start at 0.
    e->m_ufc_classe[1] = 100;
    e->m_ufc_classe[2] = 20;
    e->m_parametre.m_nombre_classes_definies = 2;
    // Colours are stored as COLORREF values with red in the lowest byte, so 0x0000FF is red and
    // not blue.
    e->m_parametre.m_classes[0] = {true, 0x0000FF, u"Red"};
    e->m_parametre.m_classes[1] = {true, 0x00C000, u"Green"};
    e->m_parametre.m_indices_classes[1] = 1;
    rapport.doc.ajoute_a_la_liste(std::move(e));
    // A deleted sample is added so that its appearance is part of the saved pictures as well.
    auto x = echantillon(u"XS9X", u"1", 4);
    x->m_supprime = true;
    rapport.doc.ajoute_a_la_liste(std::move(x));
    rapport.demarre();
    rapport.parent.resize(1200, 420);
    rapport.vue->widget()->resize(1200, 420);
    rapport.parent.show();
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    CComboBox* combo = rapport.vue->item<CComboBox>(IDC_MODE_AFFICHAGE);
    for (const auto& [mode, nom] : {std::pair{MODE_DETAILS, "rapport_compteur_details"},
                                    std::pair{MODE_ICONES, "rapport_compteur_icones"},
                                    std::pair{MODE_MULTILIGNES, "rapport_compteur_multilignes"}}) {
        combo->SetCurSel(mode);
        rapport.vue->OnModeAffichage();
        // A change of display refills the list and may move the selection, so row 0 is selected
        // again to keep the three pictures comparable.
        rapport.selectionne({0});
        const QImage image = screenshot(*rapport.vue);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QString(ZENT_SCREENSHOT_DIR "/") + nom + ".png"));
    }
}

// ---- PDF reports

class RapportPdf : public VueRapport {
protected:
    // Lines after the digest line of the trail as it is now.
    int lignes_trail()
    {
        // The trail file is UTF-16LE and must be decoded before counting, since a search for
        // single newline bytes could also hit half of another character.
        const std::u16string t = from_utf16le(read_file(to_fs_path(hote.trail().chemin_audit_trail())));
        int n = 0;
        for (char16_t c : t)
            n += c == u'\n';
        return n - 1;
    }
    // The wide letter m makes the width of a line predictable: 10 characters stay on one printed
    // line, 170 run over onto a second.
    void ajoute_lignes(int n, int longueur = 10)
    {
        for (int i = 0; i < n; ++i)
            hote.trail().ajoute_audit_trail(u"ana", CString(u'm', longueur));
    }
    fs::path pdf(const std::string& nom) { return racine.path() / nom; }
    // The page's text without blanks (the extraction drops some).
    static std::string sans_blancs(std::string t)
    {
        std::erase(t, ' ');
        return t;
    }
};

TEST_F(RapportPdf, OnePagePerThirtyFourLines)
{
    rapport.demarre();
    // Opening the document may already have written to the trail, so it is topped up to 34 instead
    // of receiving 34 lines. This works as long as no more than 34 are there.
    ajoute_lignes(34 - lignes_trail());
    ASSERT_EQ(lignes_trail(), 34);
    hote.pdf_choisis = {from_fs_path(pdf("un.pdf"))};
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail());
    // Exactly 34 lines still fit on one page; the test then goes past that limit to see a second
    // page appear.
    EXPECT_EQ(pages_pdf(pdf("un.pdf")), 1);
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], from_fs_path(pdf("un.pdf")));

    ajoute_lignes(1);
    hote.pdf_choisis = {from_fs_path(pdf("deux.pdf"))};
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail());
    ASSERT_EQ(pages_pdf(pdf("deux.pdf")), 2);
    const std::string page1 = texte_pdf(pdf("deux.pdf"), 1);
    EXPECT_NE(page1.find("Audit trail report generated by ana"), std::string::npos);
    EXPECT_NE(sans_blancs(page1).find("1/2"), std::string::npos);
    EXPECT_NE(sans_blancs(texte_pdf(pdf("deux.pdf"), 2)).find("2/2"), std::string::npos);
    EXPECT_TRUE(hote.trace(u"Exporting PDF file \"" + from_fs_path(pdf("deux.pdf")) + u"\""));
    capture_pdf(pdf("deux.pdf"), "rapport_audit_trail");
}

// Every character of the trail reaches its PDF: typographic quotes, Western
// letters, a user name beyond Latin-1.
TEST_F(RapportPdf, EveryCharacterOfTheTrailIsWritten)
{
    rapport.demarre();
    // The L with stroke and the typographic quotes lie outside Latin-1, while the accented letters
    // are inside it. A conversion through a single-byte Western character set would lose or
    // replace some of them.
    hote.trail().ajoute_audit_trail(u"\u0141ukasz", u"Change current user\u2019s password \u201Cx\u201D \u00E9 \u00DF \u00D8 \u00B5");
    hote.pdf_choisis = {from_fs_path(pdf("signes.pdf"))};
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail());
    const std::string texte = texte_pdf(pdf("signes.pdf"));
    for (const char* attendu : {"\u0141ukasz", "Change current user\u2019s password \u201Cx\u201D \u00E9 \u00DF \u00D8 \u00B5"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n" << texte;
}

TEST_F(RapportPdf, LongLinesCountDouble)
{
    rapport.demarre();
    const int deja = lignes_trail();
    // The number of long lines makes up for those already there. With 2 present, 16 - 1 = 15 are
    // added, which takes 2 + 30 = 32 units.
    ajoute_lignes(16 - deja / 2, 170);
    hote.pdf_choisis = {from_fs_path(pdf("longues.pdf"))};
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail());
    // The short lines already there count one, each long line two.
    const int unites = deja + 2 * (16 - deja / 2);
    EXPECT_EQ(pages_pdf(pdf("longues.pdf")), unites <= 34 ? 1 : 2);
}

TEST_F(RapportPdf, SplitIntoSeveralFiles)
{
    rapport.demarre();
    ajoute_lignes(40);
    hote.pdf_choisis = {from_fs_path(pdf("report.pdf"))};
    // The last argument limits each file to one page, so more than 34 lines give two files.
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail(), 1);
    // The chosen name serves only as a pattern: "_1" and "_2" go before the extension and
    // "report.pdf" itself is not created.
    EXPECT_FALSE(fs::exists(pdf("report.pdf")));
    ASSERT_EQ(pages_pdf(pdf("report_1.pdf")), 1);
    ASSERT_EQ(pages_pdf(pdf("report_2.pdf")), 1);
    // Page numbers run through the whole report and not through each file, so the single page of
    // the second file reads 2/2.
    EXPECT_NE(sans_blancs(texte_pdf(pdf("report_2.pdf"))).find("2/2"), std::string::npos);
    ASSERT_EQ(ui.opened.size(), 2u);
    EXPECT_EQ(ui.opened[1], from_fs_path(pdf("report_2.pdf")));
    EXPECT_TRUE(hote.trace(u"Exporting PDF file \"" + from_fs_path(pdf("report_1.pdf")) + u"\""));
    EXPECT_TRUE(hote.trace(u"Exporting PDF file \"" + from_fs_path(pdf("report_2.pdf")) + u"\""));
}

TEST_F(RapportPdf, JapaneseAndLogoFromTheProgramFolder)
{
    rapport.demarre();
    hote.langue = u"JPN";
    const fs::path programme = racine.path() / "factory";
    fs::create_directories(programme);
    QImage logo(40, 20, QImage::Format_RGB888);
    logo.fill(Qt::green);
    // An unusual size of 40 by 20 makes the logo easy to recognise in the list of images taken
    // from the PDF.
    ASSERT_TRUE(logo.save(QString::fromStdString((programme / "LOGO.png").string())));
    hote.pdf_choisis = {from_fs_path(pdf("jpn.pdf"))};
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail());
    ASSERT_EQ(pages_pdf(pdf("jpn.pdf")), 1);
    const std::string images = sortie_commande("pdfimages -list " + chemin_shell(pdf("jpn.pdf")));
    // pdfimages prints width and height in padded columns, and the blanks in the searched text
    // keep 40 and 20 from matching parts of larger numbers.
    EXPECT_NE(images.find("   40    20 "), std::string::npos) << images;
    const std::string polices = sortie_commande("pdffonts " + chemin_shell(pdf("jpn.pdf")));
    // 90msp-RKSJ-H is the predefined Shift-JIS character map of the PDF format, so finding it
    // shows that the Japanese font was really chosen.
    EXPECT_NE(polices.find("90msp-RKSJ-H"), std::string::npos) << polices;
}

TEST_F(RapportPdf, AnUnreachableFolderWritesNothing)
{
    rapport.demarre();
    const int avant = lignes_trail();
    // The folder "absent" is never created, so the file cannot be opened for writing.
    const fs::path cible = racine.path() / "absent" / "x.pdf";
    hote.pdf_choisis = {from_fs_path(cible)};
    ui.expect_box(0, IDOK);
    rapport.vue->exporte_audit_trail_pdf(hote.trail().chemin_audit_trail());
    EXPECT_FALSE(fs::exists(cible));
    ASSERT_FALSE(ui.boxes.empty());
    // Find must return 0: the message has to begin with the path, while the system's own text
    // after it is left unchecked because it varies.
    EXPECT_EQ(ui.boxes.back().text.Find(from_fs_path(cible) + u" :\n"), 0);
    // A failed export leaves no audit line, as the trail must not mention a file that was not
    // written.
    EXPECT_EQ(lignes_trail(), avant);
    EXPECT_TRUE(ui.opened.empty());

    // An unreadable trail: its path and the system's text, nothing written.
    hote.pdf_choisis = {from_fs_path(pdf("rien.pdf"))};
    ui.expect_box(0, IDOK);
    rapport.vue->exporte_audit_trail_pdf(from_fs_path(racine.path() / "absent.trail"));
    EXPECT_FALSE(fs::exists(pdf("rien.pdf")));
}

TEST_F(RapportPdf, SessionPdfThroughTheDialog)
{
    for (const char16_t* n : {u"1", u"2", u"3"}) {
        auto e = echantillon(n, u"1", 10);
        e->m_images[0].chemin = u"/nowhere/p.png";
        rapport.doc.ajoute_a_la_liste(std::move(e));
    }
    // One of the three samples is deleted, so two remain for the report and the first of them is
    // at position 1.
    rapport.echantillon(0).m_supprime = true;
    rapport.demarre();
    FauxDialogue::Etat etat;
    int dialogues = 0;
    rapport.vue->definit_fabrique_dialogue([&](CResultats_compteur&) {
        ++dialogues;
        return std::make_unique<FauxDialogue>(etat);
    });
    hote.pdf_choisis = {u"/tmp/session.pdf"};
    rapport.vue->exporte_session_pdf();
    // Only one record is loaded by the view. The dialog receives the file name and the number of
    // pages and is expected to walk to the other samples itself.
    EXPECT_EQ(etat.charges, 1);
    EXPECT_EQ(etat.pdf_session, u"/tmp/session.pdf");
    EXPECT_EQ(etat.nombre_pdf, 2);
    EXPECT_EQ(rapport.vue->resultats().m_position_courante, 1);
    EXPECT_TRUE(rapport.arbre().topLevelItem(1)->isSelected());

    // Nothing to export: no chooser, no dialog.
    rapport.echantillon(1).m_supprime = true;
    rapport.echantillon(2).m_images[0].chemin.Empty();
    hote.pdf_choisis = {u"/tmp/vide.pdf"};
    rapport.vue->exporte_session_pdf();
    EXPECT_EQ(dialogues, 1);
    // The prepared name is still in the queue, which proves that the file chooser was not opened.
    EXPECT_EQ(hote.pdf_choisis.size(), 1u);
}

// Records on one small picture, opened by the real record dialog.
void echantillons_sur_photo(Rapport& rapport, const fs::path& dossier, std::initializer_list<const char16_t*> numeros)
{
    QImage photo(120, 120, QImage::Format_RGB888);
    photo.fill(Qt::darkGray);
    const fs::path chemin_photo = dossier / "plaque.png";
    ASSERT_TRUE(photo.save(QString::fromStdString(chemin_photo.string())));
    note_image_du_programme(chemin_photo);
    for (const char16_t* n : numeros) {
        auto e = echantillon(n, u"1", 10);
        e->m_images[0].chemin = from_fs_path(chemin_photo);
        // The size matches the 120 by 120 photo, so the record agrees with the picture the real
        // dialog will load.
        e->m_largeur_image = e->m_hauteur_image = 120;
        e->m_champ_mm = 90.0f;
        // Counted automatically: showing the record recounts it on the
        // blank plate, which the outputs must not leave in the record.
        e->m_compte_automatique = true;
        rapport.doc.ajoute_a_la_liste(std::move(e));
    }
    rapport.demarre();
    // Adding the samples may mark the document as modified. The mark is cleared here so that a
    // later IsModified() speaks only of the outputs.
    rapport.doc.SetModifiedFlag(false);
    rapport.vue->definit_fabrique_dialogue([](CResultats_compteur& liste) {
        return std::make_unique<CDialog_echantillon_compteur>(liste);
    });
}

TEST_F(RapportPdf, ThreePageSessionPdfWithoutTouchingTheRecords)
{
    echantillons_sur_photo(rapport, racine.path(), {u"P1", u"P2", u"P3"});
    // Full copies, taken before the export, to compare the records with afterwards.
    std::vector<CEchantillon_compteur> avant;
    for (int i = 0; i < 3; ++i)
        avant.push_back(rapport.echantillon(i));
    const int lignes = lignes_trail();
    hote.pdf_choisis = {from_fs_path(pdf("session.pdf"))};
    rapport.vue->exporte_session_pdf();
    ASSERT_EQ(pages_pdf(pdf("session.pdf")), 3);
    for (int page = 1; page <= 3; ++page) {
        const std::string texte = texte_pdf(pdf("session.pdf"), page);
        EXPECT_NE(sans_blancs(texte).find(std::to_string(page) + "/3"), std::string::npos) << texte;
        EXPECT_NE(texte.find("P" + std::to_string(page)), std::string::npos) << texte;
    }
    // One audit line for the file, not one for each of its three pages.
    EXPECT_EQ(lignes_trail(), lignes + 1);
    EXPECT_TRUE(hote.trace(u"Exporting PDF file \"" + from_fs_path(pdf("session.pdf")) + u"\""));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(rapport.echantillon(i).est_egal(avant[static_cast<size_t>(i)])) << i;
        EXPECT_EQ(rapport.echantillon(i).m_historique.size(), avant[static_cast<size_t>(i)].m_historique.size());
    }
    EXPECT_FALSE(rapport.doc.IsModified());

    // The second record's picture is gone: the loader's message, no file.
    rapport.echantillon(1).m_images[0].chemin = from_fs_path(racine.path() / "absente.png");
    hote.pdf_choisis = {from_fs_path(pdf("incomplete.pdf"))};
    ui.expect_box(0, IDOK);
    rapport.vue->exporte_session_pdf();
    EXPECT_FALSE(fs::exists(pdf("incomplete.pdf")));
    EXPECT_EQ(lignes_trail(), lignes + 1);
    EXPECT_FALSE(rapport.doc.IsModified());
}

TEST_F(RapportPdf, PrintAndPdfFromTheRowMenuThroughTheDialog)
{
    echantillons_sur_photo(rapport, racine.path(), {u"R1", u"R2"});
    const CEchantillon_compteur avant = rapport.echantillon(1);
    // Both steps are announced before the click because the menu choice leads straight into the
    // printer request, here directed to a file.
    ui.expect_menu(ID_IMPRIMER_ECHANTILLON).expect_printer(from_fs_path(pdf("imprime.pdf")), true);
    right_click_row(rapport.arbre(), 1);
    ASSERT_EQ(ui.printer_requests.size(), 1u);
    EXPECT_EQ(pages_pdf(pdf("imprime.pdf")), 1);
    EXPECT_NE(texte_pdf(pdf("imprime.pdf")).find("R2"), std::string::npos);

    const int lignes = lignes_trail();
    ui.expect_menu(ID_PDF_ECHANTILLON);
    hote.pdf_choisis = {from_fs_path(pdf("R2.pdf"))};
    right_click_row(rapport.arbre(), 1);
    EXPECT_EQ(pages_pdf(pdf("R2.pdf")), 1);
    EXPECT_NE(texte_pdf(pdf("R2.pdf")).find("R2"), std::string::npos);
    EXPECT_EQ(lignes_trail(), lignes + 1);

    // The chooser cancelled: no file, no audit line.
    hote.pdf_choisis = {};
    ui.expect_menu(ID_PDF_ECHANTILLON);
    right_click_row(rapport.arbre(), 1);
    EXPECT_EQ(lignes_trail(), lignes + 1);

    // Checked once after printing, exporting and cancelling, so a change left behind by one of the
    // three would show here.
    EXPECT_TRUE(rapport.echantillon(1).est_egal(avant));
    EXPECT_EQ(rapport.echantillon(1).m_historique.size(), avant.m_historique.size());
    EXPECT_FALSE(rapport.doc.IsModified());
}

} // namespace

namespace {

// The list's halo and plain-colony pictures and the canvas's exclusion
// buttons (draw, delete) share the picture folder: four pictures,
// none standing in for another.
TEST(ImagesResultats, TheListsPicturesAreNotTheCanvasButtons)
{
    const std::vector<unsigned char> images[] = {resources().picture(ID_DESSINE_EXCLUSION),
                                                 resources().picture(ID_SUPPRIME_EXCLUSION),
                                                 resources().picture("RESULTATS_HALO"),
                                                 resources().picture("RESULTATS_COLONIES")};
    for (size_t i = 0; i < std::size(images); ++i) {
        // Tested before the comparison, because a picture that could not be found would also
        // differ from the others and pass unnoticed.
        EXPECT_FALSE(images[i].empty()) << i;
        // Starting at i + 1 compares each pair once, which makes six comparisons for four
        // pictures, and never a picture with itself.
        for (size_t j = i + 1; j < std::size(images); ++j)
            EXPECT_NE(images[i], images[j]) << i << " " << j;
    }
}

} // namespace
