// The inhibition-zone parameter-set editor window, driven through its real
// controls offscreen: opened by the mode's notifications over an open zone
// document whose rules come from the fixture files of two standards on a
// temporary machine root; its settings view is a recording one.

#include "antibio/antibio_doc.h"
#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/paths.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/antibio/dialog_parametre_antibio.h"
#include "parameters/antibio/liaison_notifications_antibio.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "security/audit/md5.h"
#include "tests/antibio/hote_test.h"
#include "tests/parameters/antibio/faux_antibio.h"
#include "tests/support/notification_printer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTabBar>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The tests run on copies under the temporary root, so a case may damage a rules file without
// touching the fixtures in the source tree.
const fs::path REGLES = fs::path(ZENT_SOURCE_DIR) / "tests/parameters/antibio/regles";
// Digests of the fixture rules files, as md5sum gives them.
const CString MD5_CASFM = u"7b8449a2075df3cc7f1bc79923324044";
// A fixture file and its digest go together: any byte changed in the file, a line ending included,
// needs a new value here. With a digest that no longer matches, the rules are refused with a
// message box and the lists come up empty, as ChangedRulesFileEmptiesTheListsAndKeepsTheNames
// shows.
const CString MD5_EUCAST = u"c70fc83d3edb294f9ff12d24f537b797";

// Handed to ScriptedHost as its failure report. ADD_FAILURE marks the test failed but lets it run
// on, so the checks after an unexpected box are still made.
void echec(const std::string& m) { ADD_FAILURE() << m; }

using Lignes = std::vector<std::string>;
using Hints = std::vector<NotificationParametre>;

// The fixture is both the owner of the windows and the one open document, so what the
// notifications send out comes back into its own overrides. The hints are recorded there and the
// selection follows them, which lets a test check what the documents were told as well as what the
// window shows.
struct FenetreAntibio : testing::Test, FenetresParametres<Cliste_parametre_antibio>, DocumentParametres {
    FenetreAntibio()
    {
        // copy_file creates no folders, so the target folders must already exist under the root
        // when this body runs. The members racine and hote are built before it.
        for (const char* f : {"CASFM_2024-01.csv", "EUCAST_2024-01.csv"})
            fs::copy_file(REGLES / f, racine / "factory/Antibiotic Rules" / f);
        fs::copy_file(fs::path(ZENT_SOURCE_DIR) / "resources/factory/CUSTOM.csv", racine / "factory/CUSTOM.csv");
        // The ranks count from 1 within the rules of the set's own bacterium, and 0 means not
        // resolved. For Bacterium A the rules run AMX, CIP, GEN, hence 1, 2, 3. Bacterium B has no
        // rule for CIP, so GEN moves up to rank 2 in the second set.
        const struct {
            const char16_t* nom;
            int norme;
            const char16_t* bacterie;
            int indice;
            std::vector<const char16_t*> antibiotiques;
            std::vector<int> rangs;  // as the settings view resolved them
        } sets[] = {
            {u"Urine", 1, u"Bacterium A", 1, {u"AMX", u"CIP", u"GEN"}, {1, 2, 3}},
            {u"Blood", 1, u"Bacterium B", 2, {u"GEN"}, {2}},
            {u"Common", 2, u"", 0, {}, {}},
        };
        // The sets keep this order in the list, and the tests address them by it: 0 is "Urine", 1
        // is "Blood", 2 is "Common". Antibiotic arrays count from 0, so the form's position 1 is
        // element 0.
        for (const auto& s : sets) {
            auto p = std::make_unique<Cparametre_antibio>();
            p->m_nom = s.nom;
            p->m_norme = s.norme;
            p->m_bacterie = s.bacterie;
            p->m_indice_bacterie = s.indice;
            for (size_t i = 0; i < s.antibiotiques.size(); ++i) {
                p->m_antibiotiques[i] = s.antibiotiques[i];
                p->m_codes_antibiotiques[i] = s.rangs[i];
            }
            liste.ajoute(std::move(p));
        }
        // The one set that is not persisted: for it the window's close box cancels instead of
        // saving.
        liste.element(2)->m_persistant = false;
        doc = std::make_unique<CAntibioDoc>(hote);
        // The place of a digest in the list matches the value of m_norme: place 1 holds CASFM and
        // place 2 EUCAST, the standards 1 and 2 of the sets above.
        doc->regles() = CReglesAntibio(
            hote.r.dossier_programme(), [](const CString& c) { return Cmd5Hash::digest_file(c); },
            {CString(), MD5_CASFM, MD5_EUCAST, CString(), CString(), CString()});
        doc->attache_vue_reglages(&vue);
        // The view only points at the document's own rules, so it follows each reload without
        // being told, and must not be used once doc is gone.
        vue.regles = &doc->regles_antibiotiques();
        // Comes last because prend dereferences doc and reads the filled list.
        prend(0);
    }
    ~FenetreAntibio() override
    {
        // The editor holds a reference to liaison, which is declared after notifications and so
        // destroyed before it. Closing here, while each member is still alive, keeps the editor
        // from outliving what it refers to. The bacteria list is not a member and outlasts the
        // fixture, so names left in it would show up in the next test.
        notifications.ferme_dialogue_parametre(-1);
        liste_bacteries.clear();
    }

    // The document's current set, as its settings view makes it.
    void prend(int i)
    {
        // The index, the document's set and the view's set must move together, since the
        // notifications ask for the index while the document and the view work on the set itself.
        // An index of -1 stands for no set and gives null pointers without asking the list.
        indice = i;
        doc->definit_indice_parametre(i);
        doc->definit_parametre(i >= 0 ? liste.element(i) : nullptr);
        vue.parametre = i >= 0 ? liste.element(i) : nullptr;
    }

    // FenetresParametres
    std::vector<DocumentParametres*> documents() override { return {this}; }
    DocumentParametres* document_actif() override { return this; }
    std::unique_ptr<EditeurParametres<Cliste_parametre_antibio>> cree_editeur() override
    {
        return std::make_unique<CDialog_parametre_antibio>(liaison);
    }
    CSize taille_ecran() const override { return {1600, 1200}; }
    void etat_instrument() override { ++etats_instrument; }
    // DocumentParametres: the recording settings view follows the hints.
    void maj_vue_reglages(NotificationParametre n) override
    {
        // Each hint is recorded first, also the kinds that leave the selection alone, such as a
        // change or a new name. An added set is selected at 0 because a saved creation lands at
        // the head of the list. After a removal the first set is taken, or -1 once the list is
        // empty.
        hints.push_back(n);
        if (n.nature == MAJ_PARAMETRE_AJOUTE)
            prend(0);
        else if (n.nature == MAJ_PARAMETRE_SELECTIONNE)
            prend(n.indice);
        else if (n.nature == MAJ_PARAMETRE_SUPPRIME)
            prend(liste.IsEmpty() ? -1 : 0);
    }
    bool actif() const override { return true; }
    int indice_parametre() const override { return indice; }
    CRect rect_vue_ecran() const override { return {0, 0, 800, 600}; }
    void applique_colonnes() override {}

    CDialog_parametre_antibio& ouvre(int i, bool creation)
    {
        // The call that opens the window is given no index: it asks the active document through
        // indice_parametre(), so the selection must be in place first. The editor returned belongs
        // to notifications, and the reference is dead as soon as the window has closed.
        prend(i);
        notifications.ouvre_dialogue_parametre(creation ? 1 : 0);
        auto* d = dynamic_cast<CDialog_parametre_antibio*>(notifications.editeur());
        EXPECT_NE(d, nullptr);
        EXPECT_EQ(editeur_antibio(), nullptr);  // the run's pointer is not installed here
        return *d;
    }
    // Save and Cancel close once the click is over.
    void termine() { QApplication::processEvents(); }
    // One string for each trail entry, with the user in front, as in "bob|Change settings ...".
    // Tests that open several editors clear hote.entrees in between, otherwise the lines of the
    // earlier ones are still in the result.
    Lignes audit() const
    {
        Lignes l;
        for (const CString& e : hote.entrees)
            l.push_back(e.ToUtf8());
        return l;
    }
    // A file that does not exist yet reads as an empty string, so a search in it simply finds
    // nothing. Binary mode matters because the content is searched as raw UTF-16 bytes.
    std::string fichier() const
    {
        std::ifstream in(fs::path(chemin_parametres_antibio(hote.r).ToUtf8()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Looks for the text as UTF-16 in the machine's byte order, two bytes for each unit: "Urine"
    // is a run of 10 bytes. It is a plain substring search, so "Blood" is also found in a file
    // that holds only "Blood 2".
    bool fichier_contient(const char16_t* texte) const
    {
        const std::u16string s(texte);
        return fichier().find(std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2)) != std::string::npos;
    }
    Hints modifs() const
    {
        Hints h;
        for (const auto& x : hints)
            if (x.nature == MAJ_PARAMETRE_MODIFIE)
                h.push_back(x);
        return h;
    }

    // The order of the members counts: hote is built on racine, and doc, notifications and liaison
    // depend on hote. Destruction runs the other way, so the temporary folder goes after the
    // objects that work in it.
    TempFolder racine;
    HoteTest hote{racine};
    ScriptedHost ui{echec};
    Cliste_parametre_antibio liste;
    std::unique_ptr<CAntibioDoc> doc;
    Lignes vue_appels;
    VueEnregistree vue{vue_appels};
    LienEnregistre lien;
    int indice = 0;
    int etats_instrument = 0;
    Hints hints;
    NotificationsAntibio notifications{hote.r, liste, *this};
    // The document is reached through functions, not a stored pointer, because doc is still null
    // while the members are being built and is only created in the constructor's body. The name
    // function gives an empty string when the document has no set.
    LiaisonNotificationsAntibio liaison{&notifications,
                                        hote,
                                        {[] { return CString(u"bob"); },
                                         [this] { return doc->parametre() ? doc->parametre()->m_nom : CString(); },
                                         {},
                                         {},
                                         {},
                                         {}},
                                        hote.r,
                                        [this]() -> DocumentEditeurAntibio* { return doc.get(); }};
};

// A user's choice in a list: the item, then its notification.
bool choisit(CWnd& d, int id, int item)
{
    // Refuses what a user could not do: a control that is no list, is disabled or hidden, or has
    // too few rows. Callers rely on the false result, for instance to show that position 13 cannot
    // be chosen when the count is 12.
    auto* box = qobject_cast<QComboBox*>(d.control(id));
    if (!box || !box->isEnabled() || !box->isVisibleTo(box->window()) || item >= box->count())
        return false;
    // Qt emits activated only for a user's own choice, not for setCurrentIndex, so the signal is
    // sent by hand. The index goes first because the handler may read it from the box.
    box->setCurrentIndex(item);
    emit box->activated(item);
    return true;
}

// Row 0 is the prompt ("Select antibiotic"), so row n is the n-th rule or bacterium, the same
// numbering the set stores. A control that is no list gives an empty result.
std::vector<std::string> items(CWnd& d, int id)
{
    std::vector<std::string> r;
    if (auto* l = d.item<CComboBox>(id))
        for (int i = 0; i < l->GetCount(); ++i)
            r.push_back(l->GetLBText(i).ToUtf8());
    return r;
}

// Asks whether the control would show if the window did, so the result counts hidden parents
// between the two, such as another tab's page, but not the state of the window itself. The control
// must exist, as its pointer is used unchecked.
bool visible(CWnd& d, int id) { return d.control(id)->isVisibleTo(d.widget()); }

void capture(CWnd& w, const char* nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    QApplication::processEvents();  // the layout of the page just shown
    EXPECT_TRUE(screenshot(w).save(QString(ZENT_SCREENSHOT_DIR) + "/" + nom + ".png"));
}

// setCurrentIndex makes the tab bar emit currentChanged as a click would, so the dialog's own
// handler runs. Asking for the tab already in front emits nothing.
void page(CDialog_parametre_antibio& d, int p)
{
    // The user's click on the tab.
    if (auto* onglets = qobject_cast<QTabBar*>(d.control(IDC_ONGLETS_ANTIBIO)))
        onglets->setCurrentIndex(p);
}

TEST_F(FenetreAntibio, CreationModeWalksThePagesThenWritesTheCreationLine)
{
    CDialog_parametre_antibio& d = ouvre(1, true);
    d.nouveau_parametre(false);
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO).ToUtf8(), "New setting 1");
    // The new set is the editor's own until Save.
    EXPECT_EQ(liste.GetCount(), 3);
    EXPECT_TRUE(hints.empty());
    // Three presses lead through pages 0 to 2, each with "Next" on the button. Only the fourth
    // page, lighting, reads "Save", and Previous is hidden on page 0 alone.
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(d.page_courante(), p);
        EXPECT_EQ(d.GetDlgItemText(IDC_ENREGISTRER_ANTIBIO).ToUtf8(), "Next");
        EXPECT_EQ(visible(d, IDC_PRECEDENT_ANTIBIO), p > 0);
        ASSERT_TRUE(press(d, IDC_ENREGISTRER_ANTIBIO));
    }
    EXPECT_EQ(d.page_courante(), PAGE_ECLAIRAGE_ANTIBIO);
    EXPECT_EQ(d.GetDlgItemText(IDC_ENREGISTRER_ANTIBIO).ToUtf8(), "Save");
    EXPECT_TRUE(visible(d, IDC_PRECEDENT_ANTIBIO));
    ASSERT_TRUE(press(d, IDC_PRECEDENT_ANTIBIO));
    EXPECT_EQ(d.page_courante(), PAGE_ECHANTILLON);
    EXPECT_EQ(d.GetDlgItemText(IDC_ENREGISTRER_ANTIBIO).ToUtf8(), "Next");
    // A page reached by its tab leaves the captions; Save then saves as they say.
    page(d, PAGE_ECLAIRAGE_ANTIBIO);
    EXPECT_EQ(d.GetDlgItemText(IDC_ENREGISTRER_ANTIBIO).ToUtf8(), "Next");
    page(d, PAGE_NORME);
    EXPECT_TRUE(visible(d, IDC_PRECEDENT_ANTIBIO));
    ASSERT_TRUE(press(d, IDC_NORME_EUCAST));
    page(d, PAGE_ECLAIRAGE_ANTIBIO);
    // What the press does goes by the page and not by the caption: last read as "Next", the button
    // saves and closes here because the lighting page is in front.
    ASSERT_TRUE(press(d, IDC_ENREGISTRER_ANTIBIO));
    termine();
    EXPECT_EQ(notifications.editeur(), nullptr);
    // A creation leaves a single line. The switch to EUCAST made on the way is part of the new set
    // and gets no line of its own.
    EXPECT_EQ(audit(), (Lignes{"bob|Create new settings: \"New setting 1\""}));
    EXPECT_TRUE(fichier_contient(u"New setting 1"));
    EXPECT_EQ(liste.element(0)->m_norme, 2);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.front(), (NotificationParametre{MAJ_PARAMETRE_AJOUTE, 0}));
}

TEST_F(FenetreAntibio, ATypedNameNamesTheNewSetAndACopyTakesTheChanges)
{
    CDialog_parametre_antibio& d = ouvre(0, true);
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Sputum"));  // not yet committed
    d.nouveau_parametre(false);
    EXPECT_EQ(d.edition().parametre()->m_nom, CString(u"Sputum"));
    notifications.ferme_dialogue_parametre(-1);
    hote.entrees.clear();

    CDialog_parametre_antibio& e = ouvre(1, false);  // "Urine"
    page(e, PAGE_GELOSE);
    ASSERT_TRUE(press(e, IDC_IMAGE_GELOSE_SANG));
    // A copy starts from the set as edited, unsaved changes included: the new set has medium 2,
    // blood agar, while the list's set stays at 1. The generated name starts again at 1 since the
    // set made earlier was closed without Save.
    e.nouveau_parametre(true);
    EXPECT_EQ(e.edition().parametre()->m_gelose, 2);
    EXPECT_EQ(liste.element(1)->m_gelose, 1);  // "Urine" as last traced
    EXPECT_EQ(e.GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO).ToUtf8(), "New setting 1");
}

TEST_F(FenetreAntibio, SaveOfAPersistedSetWritesItsLinesInOrder)
{
    CDialog_parametre_antibio& d = ouvre(1, false);  // "Blood": CASFM, Bacterium B, GEN
    capture(d, "parametre_antibio_norme");
    ASSERT_TRUE(press(d, IDC_IMAGE_NORME_EUCAST));
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_NORME_EUCAST), BST_CHECKED);
    EXPECT_TRUE(d.image(IDC_IMAGE_NORME_EUCAST)->IsChecked());
    EXPECT_FALSE(d.image(IDC_IMAGE_NORME_CASFM)->IsChecked());
    page(d, PAGE_GELOSE);
    ASSERT_TRUE(press(d, IDC_GELOSE_CHOCOLAT));
    EXPECT_TRUE(d.image(IDC_IMAGE_GELOSE_CHOCOLAT)->IsChecked());
    capture(d, "parametre_antibio_milieu");
    page(d, PAGE_ECHANTILLON);
    // Two counts are tried, yet the trail will say "12 (Was before: 6)": the lines compare the set
    // at Save with the set as last traced, so the 8 in between leaves no mark. The same holds for
    // the cylinder choices below, which end as a cut well.
    ASSERT_TRUE(press(d, IDC_NOMBRE_8));
    ASSERT_TRUE(press(d, IDC_NOMBRE_12));
    EXPECT_EQ(d.image_affichee(IDC_DISPOSITION_DISQUES), 409);
    EXPECT_TRUE(visible(d, IDC_BOITE_150));
    EXPECT_FALSE(visible(d, IDC_BOITE_100));
    EXPECT_TRUE(visible(d, IDC_ANTIBIOTIQUE_12) && visible(d, IDC_POSITION_12));
    EXPECT_FALSE(visible(d, IDC_ANTIBIOTIQUE_13) || visible(d, IDC_POSITION_13));
    // The cylinder radios give the codes the analysis reads: 2 cylinders in
    // place, 3 removed.
    ASSERT_TRUE(press(d, IDC_AVEC_CYLINDRE));
    EXPECT_EQ(d.edition().parametre()->m_type_disque, DISQUE_CYLINDRE_PENI);
    ASSERT_TRUE(press(d, IDC_SANS_CYLINDRE));
    EXPECT_EQ(d.edition().parametre()->m_type_disque, DISQUE_SANS_CYLINDRE_PENI);
    // A well takes no disc size: the diameter list is disabled while the stored code stays at 6
    // mm, so the trail gets no diameter line.
    ASSERT_TRUE(press(d, IDC_DISQUE_PUITS));
    EXPECT_FALSE(d.GetDlgItem(IDC_DIAMETRE_DISQUE)->IsWindowEnabled());
    EXPECT_EQ(d.edition().parametre()->m_diametre_disque, DIAMETRE_DISQUE_6_MM);
    EXPECT_EQ(items(d, IDC_BACTERIE), (Lignes{"Select bacteria (microbe)", "Bacterium B", "Bacterium C"}));
    ASSERT_TRUE(choisit(d, IDC_BACTERIE, 2));
    // "/": no rule of the file for that bacterium.
    EXPECT_EQ(items(d, IDC_ANTIBIOTIQUE_1), (Lignes{"Select antibiotic", "AMX Amoxicillin"}));
    ASSERT_TRUE(choisit(d, IDC_BACTERIE, 1));
    EXPECT_EQ(items(d, IDC_ANTIBIOTIQUE_1),
              (Lignes{"Select antibiotic", "AMX Amoxicillin", "TZP Piperacillin-tazobactam"}));
    ASSERT_TRUE(choisit(d, IDC_ANTIBIOTIQUE_1, 2));
    ASSERT_TRUE(choisit(d, IDC_ANTIBIOTIQUE_2, 1));
    ASSERT_TRUE(choisit(d, IDC_ANTIBIOTIQUE_12, 2));
    // Returning to Bacterium C, which has a rule for AMX only, leaves the antibiotics already
    // chosen by name. That is why the trail still reports TZP at positions 1 and 12.
    ASSERT_TRUE(choisit(d, IDC_BACTERIE, 2));
    ASSERT_FALSE(choisit(d, IDC_ANTIBIOTIQUE_13, 1));
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Blood 2"));
    ASSERT_TRUE(press(d, IDC_ENREGISTRER_ANTIBIO));
    termine();
    // The lines follow a fixed order and not that of the clicks: the standard was changed first,
    // but the agar line precedes it. The header already carries the new name, and a position that
    // was empty shows nothing after "Was before".
    EXPECT_EQ(audit(), (Lignes{
                           "bob|Change settings \"Blood 2\"",
                           "bob|Agar: Chocolate agar (was before: Mueller-Hinton agar)",
                           "bob|Standard: EUCAST (was before: CASFM)",
                           "bob|Cut well (Before: Paper disc)",
                           "bob|Number of antibiotics: 12 (Was before: 6)",
                           "bob|Bacteria: Bacterium C (Was before: Bacterium B)",
                           "bob|Antibiotic 1: TZP (Was before: GEN)",
                           "bob|Antibiotic 2: AMX (Was before: )",
                           "bob|Antibiotic 12: TZP (Was before: )",
                       }));
    EXPECT_TRUE(fichier_contient(u"Blood 2"));
    // At Save the documents learn of the new name and of each change.
    EXPECT_NE(std::find_if(hints.begin(), hints.end(),
                           [](const NotificationParametre& h) { return h.nature == MAJ_PARAMETRE_RENOMME; }),
              hints.end());
}

TEST_F(FenetreAntibio, RenamingAloneGivesTheHeaderWithTheNewName)
{
    // A name taken by another set gets the first free number: "Blood" becomes "Blood 2", and once
    // the third set is called "Blood 2" the same entry becomes "Blood 3". The set's own name does
    // not count as taken. sur_modif_nom is called by hand because typing alone does not commit the
    // field.
    CDialog_parametre_antibio& d = ouvre(0, false);
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Blood"));
    d.sur_modif_nom();
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO).ToUtf8(), "Blood 2");
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Urine"));
    d.sur_modif_nom();
    liste.element(2)->m_nom = u"Blood 2";
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Blood"));
    d.sur_modif_nom();
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO).ToUtf8(), "Blood 3");
    // Its own name changes nothing.
    hints.clear();
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Blood 3"));
    d.sur_modif_nom();
    EXPECT_TRUE(hints.empty());
    // Typed but not committed: Save has to pick the name up from the field. The names tried before
    // it are not traced.
    ASSERT_TRUE(type_into(d, IDC_NOM_PARAMETRE_ANTIBIO, u"Urine new"));
    ASSERT_TRUE(press(d, IDC_ENREGISTRER_ANTIBIO));
    termine();
    EXPECT_EQ(audit(), (Lignes{"bob|Change settings \"Urine new\""}));
}

TEST_F(FenetreAntibio, CancelOfAChangedSetRestoresReloadsAndSelects)
{
    CDialog_parametre_antibio& d = ouvre(0, false);  // "Urine", Bacterium A
    EXPECT_EQ(doc->regles_edition().size(), 3u);
    page(d, PAGE_ECHANTILLON);
    ASSERT_TRUE(choisit(d, IDC_BACTERIE, 2));
    EXPECT_EQ(d.edition().parametre()->m_bacterie, CString(u"Bacterium B"));
    EXPECT_EQ(liste.element(0)->m_bacterie, CString(u"Bacterium A"));
    ASSERT_TRUE(press(d, IDC_NOMBRE_7));
    hints.clear();
    ASSERT_TRUE(press(d, IDC_ANNULER_ANTIBIO));
    termine();
    EXPECT_EQ(notifications.editeur(), nullptr);
    EXPECT_EQ(liste.element(0)->m_bacterie, CString(u"Bacterium A"));
    EXPECT_EQ(liste.element(0)->m_nombre_antibiotiques, 6);
    // The rules of the restored bacterium: CIP has a rule for A, none for B.
    EXPECT_EQ(doc->regles_antibiotiques()[1].m_code, CString(u"CIP"));
    // Index 1 here is rank 2. For Bacterium A that is CIP, whereas the rules of Bacterium B would
    // have GEN in this place, so the check tells the two tables apart.
    EXPECT_EQ(doc->regles_antibiotiques()[1].m_seuil_s, 25);
    for (const NotificationParametre& h : hints)
        EXPECT_NE(h.nature, MAJ_PARAMETRE_MODIFIE);  // the documents never saw the change
    EXPECT_TRUE(audit().empty());
}

TEST_F(FenetreAntibio, CancelAfterACreationRemovesTheNewSet)
{
    // Both passes share one fixture, so the second also shows that the first cancel left the list
    // as it was. Renaming the earlier set while the editor is open checks that Cancel returns to
    // that very set, whatever it is called by then.
    for (bool renomme : {false, true}) {
        SCOPED_TRACE(renomme);
        hints.clear();
        CDialog_parametre_antibio& d = ouvre(1, true);
        d.nouveau_parametre(false);
        EXPECT_EQ(liste.GetCount(), 3);  // the new set is the editor's own until Save
        if (renomme)
            liste.element(1)->m_nom = u"Blood renamed";  // the earlier set
        ASSERT_TRUE(press(d, IDC_ANNULER_ANTIBIO));
        termine();
        EXPECT_EQ(liste.GetCount(), 3);
        EXPECT_FALSE(fichier_contient(u"New setting 1"));
        // The views never saw the new set: they keep the earlier one.
        for (const NotificationParametre& h : hints)
            EXPECT_NE(h.nature, MAJ_PARAMETRE_AJOUTE);
        EXPECT_EQ(doc->parametre(), liste.element(1));
    }
    EXPECT_TRUE(audit().empty());
}

TEST_F(FenetreAntibio, CloseBoxSavesAPersistedSetAndCancelsOtherwise)
{
    CDialog_parametre_antibio& d = ouvre(0, false);
    page(d, PAGE_GELOSE);
    ASSERT_TRUE(press(d, IDC_GELOSE_SANG));
    close_window(d);
    termine();
    EXPECT_EQ(audit(), (Lignes{"bob|Change settings \"Urine\"", "bob|Agar: Blood agar (was before: Mueller-Hinton agar)"}));
    EXPECT_EQ(liste.element(0)->m_gelose, 2);

    hote.entrees.clear();
    CDialog_parametre_antibio& e = ouvre(2, false);  // not persisted
    page(e, PAGE_GELOSE);
    ASSERT_TRUE(press(e, IDC_GELOSE_SANG));
    close_window(e);
    termine();
    EXPECT_EQ(liste.element(2)->m_gelose, 1);
    EXPECT_FALSE(fichier_contient(u"Common"));

    CDialog_parametre_antibio& f = ouvre(1, true);  // creation mode
    page(f, PAGE_GELOSE);
    ASSERT_TRUE(press(f, IDC_GELOSE_CHOCOLAT));
    // The set at index 1 is persisted, so it is the creation mode that turns the close box into
    // Cancel here.
    f.ferme_systeme();
    termine();
    EXPECT_EQ(liste.element(1)->m_gelose, 1);

    // Escape is Cancel.
    CDialog_parametre_antibio& g = ouvre(0, false);
    page(g, PAGE_GELOSE);
    ASSERT_TRUE(press(g, IDC_GELOSE_CHOCOLAT));
    g.GetDlgItem(IDC_GELOSE_CHOCOLAT)->SetFocus();
    ASSERT_TRUE(press_key(g, Qt::Key_Escape));
    termine();
    EXPECT_EQ(notifications.editeur(), nullptr);
    // Still 2, the blood agar saved by the first window of this test: Cancel goes back to the last
    // traced state, not to the set's first one. The trail is empty because it was cleared after
    // that save.
    EXPECT_EQ(liste.element(0)->m_gelose, 2);
    EXPECT_TRUE(audit().empty());
}

TEST_F(FenetreAntibio, SwitchingSetsWritesTheLeftSetsLinesFirst)
{
    CDialog_parametre_antibio& d = ouvre(0, false);
    page(d, PAGE_ECHANTILLON);
    ASSERT_TRUE(press(d, IDC_NOMBRE_16));
    capture(d, "parametre_antibio_echantillon_16");
    // The document moves to the new set before the editor is told. The editor must therefore write
    // the lines of the set it is leaving from what it holds itself, under the name "Urine" and not
    // the current "Blood".
    prend(1);
    d.selectionne_parametre(1);
    EXPECT_EQ(audit(), (Lignes{"bob|Change settings \"Urine\"", "bob|Number of antibiotics: 16 (Was before: 6)"}));
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO).ToUtf8(), "Blood");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_NOMBRE_6), BST_CHECKED);
    EXPECT_FALSE(visible(d, IDC_ANTIBIOTIQUE_7));
    d.selectionne_parametre(7);  // refused
    EXPECT_EQ(d.GetDlgItemText(IDC_NOM_PARAMETRE_ANTIBIO).ToUtf8(), "Blood");
    ASSERT_TRUE(press(d, IDC_ENREGISTRER_ANTIBIO));
    termine();
    // Still the two lines of "Urine": saving "Blood" unchanged adds nothing, not even a header.
    EXPECT_EQ(audit().size(), 2u);
}

TEST_F(FenetreAntibio, StandardChoiceResolvesAgainstTheNewRules)
{
    CDialog_parametre_antibio& d = ouvre(0, false);  // Bacterium A, AMX CIP GEN
    EXPECT_EQ(items(d, IDC_BACTERIE), (Lignes{"Select bacteria (microbe)", "Bacterium A", "Bacterium B"}));
    page(d, PAGE_ECHANTILLON);
    EXPECT_EQ(d.item<CComboBox>(IDC_ANTIBIOTIQUE_2)->GetCurSel(), 2);  // CIP, row 2 of the sorted table
    capture(d, "parametre_antibio_echantillon_6");
    page(d, PAGE_NORME);
    hints.clear();
    ASSERT_TRUE(press(d, IDC_NORME_EUCAST));
    const Cparametre_antibio& p = *d.edition().parametre();
    EXPECT_EQ(p.m_indice_bacterie, 0);
    EXPECT_TRUE(p.m_bacterie.IsEmpty());
    // Bacterium A is not in the EUCAST file, so its name is emptied and its index falls to 0. Of
    // the three antibiotics only AMX still finds a rule, at rank 1. CIP and GEN get rank 0 but
    // keep their names, and their lists show the prompt.
    EXPECT_EQ(std::vector<int>(p.m_codes_antibiotiques, p.m_codes_antibiotiques + 3), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(p.m_antibiotiques[1], CString(u"CIP"));
    page(d, PAGE_ECHANTILLON);
    EXPECT_EQ(d.item<CComboBox>(IDC_ANTIBIOTIQUE_2)->GetLBText(d.item<CComboBox>(IDC_ANTIBIOTIQUE_2)->GetCurSel()).ToUtf8(),
              "Select antibiotic");
    // Position 7 lies beyond the set's count of 6, so its list has no selection at all, not even
    // the prompt.
    EXPECT_EQ(d.item<CComboBox>(IDC_ANTIBIOTIQUE_7)->GetCurSel(), -1);
    EXPECT_TRUE(hints.empty());  // the documents learn of it at Save
    EXPECT_NE(std::find(vue_appels.begin(), vue_appels.end(), "vue affiche_standard"), vue_appels.end());
}

TEST_F(FenetreAntibio, ChangedRulesFileEmptiesTheListsAndKeepsTheNames)
{
    CDialog_parametre_antibio& d = ouvre(0, false);
    // Opened for reading and writing without truncation, so a single byte is replaced and the
    // length stays the same. The close flushes that byte before the editor reads the file again.
    std::fstream f(racine / "factory/Antibiotic Rules/EUCAST_2024-01.csv", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(3);
    f.put('X');
    f.close();
    // Announced before the press, since the box opens while the click is being handled. done()
    // then confirms that it really appeared.
    ui.expect_box(451, IDOK);
    ASSERT_TRUE(press(d, IDC_NORME_EUCAST));
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(doc->regles_antibiotiques().empty());
    EXPECT_TRUE(liste_bacteries.empty());
    EXPECT_EQ(items(d, IDC_BACTERIE), (Lignes{"Select bacteria (microbe)"}));
    EXPECT_EQ(items(d, IDC_ANTIBIOTIQUE_1), (Lignes{"Select antibiotic"}));
    const Cparametre_antibio& p = *d.edition().parametre();
    // Unlike a change to a readable standard, a refused file keeps the bacterium's name. Only the
    // ranks go to 0, because there is no table left to point into.
    EXPECT_EQ(p.m_bacterie, CString(u"Bacterium A"));
    EXPECT_EQ(p.m_indice_bacterie, 0);
    EXPECT_EQ(p.m_antibiotiques[0], CString(u"AMX"));
    EXPECT_EQ(p.m_codes_antibiotiques[0], 0);
}

TEST_F(FenetreAntibio, SmallModelsHideTheLargeCountsButASetsOwn)
{
    // A smaller model hides the counts 8, 12 and 16, except the one the set already has: K3 with a
    // set of 12 still shows 12, and K12 with 16 still shows 16. K40 shows all three whatever the
    // set holds.
    const struct {
        const char16_t* modele;
        int nombre;
        std::vector<bool> visibles;  // 8, 12, 16
    } cas[] = {
        {u"K5", 6, {false, false, false}}, {u"K3", 12, {false, true, false}},
        {u"K12", 16, {false, false, true}}, {u"K40", 6, {true, true, true}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(CString(c.modele).ToUtf8());
        hote.branche_instrument(c.modele);
        // Set before the window opens, because the editor works on a copy taken at that moment.
        // The close at the end of each turn makes the next one start with a new editor under the
        // next model.
        liste.element(0)->m_nombre_antibiotiques = c.nombre;
        CDialog_parametre_antibio& d = ouvre(0, false);
        d.selectionne_onglet(PAGE_ECHANTILLON);
        d.affiche_echantillon();
        EXPECT_EQ((std::vector<bool>{visible(d, IDC_NOMBRE_8), visible(d, IDC_NOMBRE_12), visible(d, IDC_NOMBRE_16)}),
                  c.visibles);
        EXPECT_TRUE(visible(d, IDC_NOMBRE_7));
        EXPECT_EQ(visible(d, IDC_ANTIBIOTIQUE_16), c.nombre == 16);
        notifications.ferme_dialogue_parametre(-1);
    }
}

TEST_F(FenetreAntibio, LightingPageWithoutAndWithTheInstrument)
{
    hote.branche_instrument(u"K40");
    liste.element(0)->m_fond = 1;
    CDialog_parametre_antibio& d = ouvre(0, false);
    // Without the instrument the page recalls the set's lighting.
    EXPECT_FALSE(d.GetDlgItem(IDC_SANS_FOND)->IsWindowEnabled());
    page(d, PAGE_ECLAIRAGE_ANTIBIO);
    EXPECT_EQ(d.image_affichee(IDC_IMAGE_ECLAIRAGE_HAUT), IMAGE_HAUT_ALLUME_K40);
    EXPECT_EQ(d.image_affichee(IDC_IMAGE_ECLAIRAGE_BAS), IMAGE_BAS_ALLUME_FOND_K40);
    capture(d, "parametre_antibio_eclairage");
    const std::string avant = fichier();
    hints.clear();
    ASSERT_TRUE(press(d, IDC_ECLAIRAGE_HAUT));
    EXPECT_EQ(d.edition().parametre()->m_eclairage_haut, 0);
    EXPECT_EQ(d.image_affichee(IDC_IMAGE_ECLAIRAGE_HAUT), IMAGE_HAUT_ETEINT_K40);
    EXPECT_TRUE(hints.empty());
    EXPECT_EQ(fichier(), avant);  // nothing written before Save
    EXPECT_EQ(vue_appels.back(), "vue affiche_eclairage");
    ASSERT_TRUE(press(d, IDC_SANS_FOND));
    EXPECT_EQ(d.edition().parametre()->m_fond, 0);
    EXPECT_EQ(d.image_affichee(IDC_IMAGE_ECLAIRAGE_BAS), IMAGE_BAS_ALLUME_K40);
    notifications.ferme_dialogue_parametre(-1);
    hote.entrees.clear();

    // A USB instrument: the box goes back to its report and the command leaves.
    hote.r.installe_lien_instrument(std::make_unique<LienEnregistre>());
    auto& usb = static_cast<LienEnregistre&>(*hote.r.lien_instrument());
    usb.haute = false;
    // The closed editor kept nothing: the set's top light is off as a start.
    EXPECT_EQ(liste.element(0)->m_eclairage_haut, 1);
    liste.element(0)->m_eclairage_haut = 0;
    liste.element(0)->m_fond = 0;
    CDialog_parametre_antibio& e = ouvre(0, false);
    EXPECT_EQ(e.GetDlgItemText(IDC_TEXTE_ECLAIRAGE_ANTIBIO).ToUtf8(),
              "This tab aims at recalling light and background settings.");
    page(e, PAGE_ECLAIRAGE_ANTIBIO);
    // The wish and the state are kept apart: the edited set stores 1 at once, while the box shows
    // what the instrument reports, still off. It is ticked only after the report has changed and
    // the page is redrawn.
    ASSERT_TRUE(press(e, IDC_ECLAIRAGE_HAUT));  // ticked: on asked
    EXPECT_EQ(e.edition().parametre()->m_eclairage_haut, 1);
    EXPECT_EQ(e.IsDlgButtonChecked(IDC_ECLAIRAGE_HAUT), BST_UNCHECKED);
    EXPECT_EQ(usb.commandes, (Lignes{"allume haute"}));
    usb.haute = true;  // the instrument reports; the application redisplays
    e.affiche_eclairage();
    EXPECT_EQ(e.IsDlgButtonChecked(IDC_ECLAIRAGE_HAUT), BST_CHECKED);
    ASSERT_TRUE(press(e, IDC_FOND_BLANC));
    ASSERT_FALSE(usb.commandes.empty());
    EXPECT_EQ(usb.commandes.back(), "fond blanc");
    // Once a background command has left, the four lighting controls are locked, so no second
    // command can be given from this page meanwhile.
    for (int id : {IDC_ECLAIRAGE_HAUT, IDC_ECLAIRAGE_BAS, IDC_FOND_BLANC, IDC_SANS_FOND})
        EXPECT_FALSE(e.GetDlgItem(id)->IsWindowEnabled()) << id;
    // Without the live image the instrument sets the lights itself.
    const CString plaque = from_fs_path(racine / "plaque.png");
    ASSERT_GT(CSimple_image_DIB(64, 64, 24).enregistre_image(plaque, FORMAT_IMAGE_PNG), 0);
    ASSERT_TRUE(doc->change_image(&plaque, false));
    e.affiche_eclairage();
    EXPECT_FALSE(e.GetDlgItem(IDC_ECLAIRAGE_BAS)->IsWindowEnabled());
    EXPECT_EQ(e.image_affichee(IDC_IMAGE_ECLAIRAGE_HAUT), IMAGE_HAUT_INSTRUMENT_K40);
    EXPECT_EQ(e.image_affichee(IDC_IMAGE_ECLAIRAGE_BAS), IMAGE_BAS_INSTRUMENT_K40);
}

TEST_F(FenetreAntibio, ARefusedIndexCreatesNoWindow)
{
    prend(0);
    // The index is changed directly because prend(9) would ask the list for a set it does not
    // have: it holds three, 0 to 2.
    indice = 9;
    notifications.ouvre_dialogue_parametre(0);
    EXPECT_EQ(notifications.editeur(), nullptr);
}

} // namespace
