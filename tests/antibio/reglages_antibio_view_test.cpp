// The inhibition-zone settings form driven through its real widgets,
// offscreen, with two documents of the mode open on a temporary machine
// root: the run's set list, the fixture rules files of two standards, the
// mode's notifications with a recording editor, a recording instrument link
// and LIMS link.

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "links/lims/bdd_communication.h"

#include "model/antibio/indexe_regles.h"
#include "model/antibio/table_resultats_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "platform/core/archive.h"
#include "platform/core/locale_info.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "tests/support/window/scripted_host.h"
#include "model/reglages/reglages_modes.h"
#include "resource_ids.h"
#include "security/audit/md5.h"
#include "tests/antibio/hote_test.h"
#include "tests/links/reglages_liens.h"
#include "tests/parameters/antibio/faux_antibio.h"
#include "analysis/image/regles_fichiers_image.h"
#include "tests/support/synthetic_antibiogram.h"

#include "tests/support/desktop_locale.h"

#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDir>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <set>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path REGLES = fs::path(ZENT_SOURCE_DIR) / "tests/parameters/antibio/regles";
const CString MD5_CASFM = u"7b8449a2075df3cc7f1bc79923324044";
const CString MD5_EUCAST = u"c70fc83d3edb294f9ff12d24f537b797";

void echec(const std::string& m) { ADD_FAILURE() << m; }

CSimple_image_DIB plaque_de(int taille)
{
    synthetic::AntibiogramSpec spec;
    spec.size = taille;
    spec.zone_mm = {8, 8, 8, 8, 8, 8};
    return synthetic::make_antibiogram(spec).image;
}

// The editor as the views drive it: every call recorded.
struct EditeurEnregistre final : EditeurParametresAntibio {
    explicit EditeurEnregistre(std::vector<std::string>& appels) : appels(appels) {}
    void set_liste_parametre(JeuxParametres<Cliste_parametre_antibio>&, int indice) override
    {
        appels.push_back("liste " + std::to_string(indice));
    }
    bool cree_fenetre(int) override { return true; }
    CSize taille() const override { return {400, 300}; }
    void place(int, int) override {}
    void premier_plan() override {}
    void detruit_fenetre() override { appels.push_back("detruit"); }
    void selectionne_parametre(int i) override { appels.push_back("selectionne " + std::to_string(i)); }
    void set_index_parametre(int i) override { appels.push_back("index " + std::to_string(i)); }
    void selectionne_onglet(int page) override { appels.push_back("onglet " + std::to_string(page)); }
    void nouveau_parametre(bool d) override { appels.push_back(d ? "duplique" : "nouveau"); }
    void affiche_norme() override { appels.push_back("affiche_norme"); }
    void affiche_milieu() override { appels.push_back("affiche_milieu"); }
    void affiche_echantillon() override { appels.push_back("affiche_echantillon"); }
    void affiche_eclairage() override { appels.push_back("affiche_eclairage"); }
    void remplit_bacteries() override { appels.push_back("remplit_bacteries"); }
    void remplit_antibiotiques() override { appels.push_back("remplit_antibiotiques"); }
    void ferme_systeme() override;

    std::vector<std::string>& appels;
    NotificationsAntibio* notifications = nullptr;
};

void EditeurEnregistre::ferme_systeme()
{
    appels.push_back("ferme");
    notifications->ferme_dialogue_parametre(-1);
}

// A LIMS link whose row the test sets.
struct LimsEnregistre final : CBDDCommunicationAntibio {
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    bool IsOpen() const override { return ouvert; }
    long lit_echantillon(const CString& numero) override
    {
        lus.push_back(numero);
        if (exception)
            throw CDBException(u"connection lost");
        return lignes;
    }
    long lignes = 1;
    bool exception = false, ouvert = true;
    std::vector<CString> lus;
};

// One open document of the mode with its three panes.
struct Session {
    explicit Session(HoteTest& hote, const fs::path& programme) : doc(hote)
    {
        EXPECT_TRUE(doc.OnNewDocument());
        doc.regles() = CReglesAntibio(
            from_fs_path(programme), [](const CString& c) { return Cmd5Hash::digest_file(c); },
            {CString(), MD5_CASFM, MD5_EUCAST, CString(), CString(), CString()});
        fenetre.resize(900, 700);
        image.Create(&fenetre);
        reglages.Create(&fenetre);
        doc.AddView(&image);
        doc.AddView(&reglages);
    }
    ~Session()
    {
        doc.RemoveView(&reglages);
        doc.RemoveView(&image);
    }
    void ouvre()
    {
        image.OnInitialUpdate();
        reglages.OnInitialUpdate();
    }
    std::vector<std::string> items() const
    {
        std::vector<std::string> r;
        QComboBox* box = const_cast<CReglagesAntibioView&>(reglages).combo().combo();
        for (int i = 0; i < box->count(); ++i)
            r.push_back(box->itemText(i).toStdString());
        return r;
    }
    int selection() { return reglages.combo().GetCurSel(); }
    // The user picks a combo entry.
    void choisit(int position)
    {
        QComboBox* box = reglages.combo().combo();
        box->setCurrentIndex(position);
        emit box->activated(position);
    }
    bool verrou(int position) { return !reglages.combo().combo()->itemIcon(position).isNull(); }
    bool actif(int id) { return reglages.control(id) && reglages.control(id)->isEnabled(); }

    CAntibioDoc doc;
    QWidget fenetre;
    CImageAntibioView image;
    CReglagesAntibioView reglages;
};

struct ReglagesAntibio : testing::Test, FenetresParametres<Cliste_parametre_antibio> {
    ReglagesAntibio()
    {
        for (const char* f : {"CASFM_2024-01.csv", "EUCAST_2024-01.csv"})
            fs::copy_file(REGLES / f, racine / "factory/Antibiotic Rules" / f);
        liste().vide();
        // Each test's documents start on the first set, whatever set an
        // earlier test left in use.
        nom_parametre_defaut_antibio = CString();
        ajoute(u"Urine", NORME_CASFM, u"Bacterium A", {u"AMX", u"CIP", u"GEN", u"", u"XYZ", u"AMX"}, 6);
        ajoute(u"Blood", NORME_EUCAST, u"Bacterium B", {u"TZP"}, 16);
        ajoute(u"Common", NORME_CASFM, u"", {}, 7);
        liste().element(2)->m_persistant = false;
        installe_notifications(nullptr, &notifications);
    }
    ~ReglagesAntibio() override
    {
        notifications.ferme_dialogue_parametre(-1);
        installe_notifications(nullptr, nullptr);
        sessions.clear();
        liste().vide();
        liste_bacteries.clear();
    }
    static Cliste_parametre_antibio& liste() { return liste_parametres_antibio(); }
    void ajoute(const char16_t* nom, int norme, const char16_t* bacterie, std::vector<const char16_t*> codes,
                int nombre)
    {
        auto p = std::make_unique<Cparametre_antibio>();
        p->m_nom = nom;
        p->m_norme = norme;
        p->m_bacterie = bacterie;
        p->m_nombre_antibiotiques = nombre;
        for (size_t i = 0; i < codes.size(); ++i)
            p->m_antibiotiques[i] = codes[i];
        liste().ajoute(std::move(p));
    }
    Session& ouvre()
    {
        sessions.push_back(std::make_unique<Session>(hote, racine / "factory"));
        sessions.back()->ouvre();
        return *sessions.back();
    }
    // A session reviewing a synthetic plate imported from `nom`.
    Session& ouvre_avec_plaque(const char* nom)
    {
        Session& s = ouvre();
        const CString fichier = from_fs_path(racine / nom);
        EXPECT_NE(plaque_de(400).enregistre_image(fichier, FORMAT_IMAGE_PNG), 0);
        s.doc.importe_fichier_image(fichier);
        return s;
    }
    std::vector<std::string> audit() const
    {
        std::vector<std::string> r;
        for (const CString& e : hote.entrees)
            r.push_back(e.ToUtf8());
        return r;
    }
    EditeurEnregistre* editeur() { return dynamic_cast<EditeurEnregistre*>(notifications.editeur()); }

    // FenetresParametres
    std::vector<DocumentParametres*> documents() override
    {
        std::vector<DocumentParametres*> d;
        for (auto& s : sessions)
            d.push_back(&s->doc);
        return d;
    }
    DocumentParametres* document_actif() override
    {
        for (auto& s : sessions)
            if (s->doc.actif())
                return &s->doc;
        return nullptr;
    }
    std::unique_ptr<EditeurParametres<Cliste_parametre_antibio>> cree_editeur() override
    {
        auto e = std::make_unique<EditeurEnregistre>(appels);
        e->notifications = &notifications;
        return e;
    }
    CSize taille_ecran() const override { return {1600, 1200}; }
    void etat_instrument() override {}

    TempFolder racine;
    HoteTest hote{racine};
    ScriptedHost ui{echec};
    std::vector<std::string> appels;
    NotificationsAntibio notifications{hote.r, liste(), *this};
    std::vector<std::unique_ptr<Session>> sessions;
};

TEST_F(ReglagesAntibio, ComboListsTheSetsAndChoosingOneLinksItToItsRules)
{
    Session& s = ouvre();
    EXPECT_EQ(s.items(), (std::vector<std::string>{"< Add... >", "Urine", "Blood", "Common"}));
    EXPECT_EQ(s.selection(), 1);
    // The first set is current with its standard's rules: rows by code (a
    // repeated code takes the first row, an unknown or empty code none).
    Cparametre_antibio& urine = *liste().element(0);
    EXPECT_EQ(s.doc.parametre(), &urine);
    // (the rows are kept sorted by code: AMX, CIP, GEN)
    ASSERT_EQ(s.doc.regles_antibiotiques().size(), 3u);
    EXPECT_EQ(std::vector<int>(urine.m_codes_antibiotiques, urine.m_codes_antibiotiques + 6),
              (std::vector<int>{1, 2, 3, 0, 0, 1}));
    EXPECT_EQ(urine.m_indice_bacterie, 1);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_DISPOSITION), 406);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_STANDARD), 413);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_MILIEU_ANTIBIO), 473);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_ECLAIRAGE_ANTIBIO), ECLAIRAGE_HAUT_BAS);  // both lights, dark

    // An open editor follows a choice.
    notifications.ouvre_dialogue_parametre(0);
    appels.clear();
    s.choisit(2);
    Cparametre_antibio& blood = *liste().element(1);
    EXPECT_EQ(s.doc.indice_parametre(), 1);
    EXPECT_EQ(s.doc.parametre(), &blood);
    EXPECT_EQ(s.doc.echantillon_travail().m_parametre.m_nom, CString(u"Blood"));
    EXPECT_EQ(blood.m_codes_antibiotiques[0], 2);
    EXPECT_EQ(blood.m_indice_bacterie, 1);  // first of EUCAST's bacteria
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_DISPOSITION), 410);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_STANDARD), 414);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_MILIEU_ANTIBIO), 481);
    EXPECT_EQ(appels, (std::vector<std::string>{"selectionne 1", "remplit_bacteries", "remplit_antibiotiques"}));

    // Seven discs have their own medium picture.
    s.choisit(3);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_STANDARD), 413);
    EXPECT_EQ(s.reglages.image_affichee(IDC_IMAGE_MILIEU_ANTIBIO), 484);
}

TEST_F(ReglagesAntibio, LockImagesFollowAccountsRightsAndOwnSets)
{
    const struct {
        int comptes;
        bool droit;
        std::vector<bool> verrous;  // Urine, Blood, Common
    } cas[] = {
        {0, false, {false, false, true}},
        {1, true, {false, false, true}},
        {2, false, {true, true, true}},
    };
    Session& s = ouvre();
    for (const auto& c : cas) {
        hote.r.definit_nb_comptes(c.comptes);
        hote.droit_parametres = c.droit;
        s.reglages.remplit_liste_parametres();
        EXPECT_FALSE(s.verrou(0));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.verrou(i + 1), c.verrous[size_t(i)]) << c.comptes << " " << c.droit << " " << i;
    }
}

TEST_F(ReglagesAntibio, AddEntryNeedsTheSettingsRight)
{
    Session& s = ouvre();
    hote.droit_parametres = false;
    ui.expect_box(IDS_CREATION_INTERDITE, IDOK);
    s.choisit(0);
    EXPECT_EQ(s.selection(), 1);
    EXPECT_EQ(editeur(), nullptr);
    hote.droit_parametres = true;
    s.choisit(0);
    ASSERT_NE(editeur(), nullptr);
    EXPECT_EQ(editeur()->m_mode, 1);
    EXPECT_EQ(appels.back(), "nouveau");
    EXPECT_EQ(s.selection(), 1);
    // The Change buttons open it on their page.
    appels.clear();
    s.reglages.OnCmdMsg(IDC_CHANGE_ECLAIRAGE, BN_CLICKED, nullptr);
    EXPECT_EQ(appels, (std::vector<std::string>{"onglet 3", "affiche_eclairage"}));
}

TEST_F(ReglagesAntibio, DeletingKeepsEveryDocumentOnASet)
{
    Session& a = ouvre();
    Session& b = ouvre();
    b.doc.sur_activation(false);
    // The last set of the list: the one before becomes current.
    a.choisit(3);
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
    a.reglages.OnCmdMsg(IDC_SUPPRIME_PARAMETRE_ANTIBIO, BN_CLICKED, nullptr);
    EXPECT_EQ(a.items(), (std::vector<std::string>{"< Add... >", "Urine", "Blood"}));
    EXPECT_EQ(a.doc.parametre(), liste().element(1));
    EXPECT_EQ(a.selection(), 2);
    EXPECT_EQ(b.items(), a.items());
    EXPECT_EQ(b.doc.parametre(), liste().element(0));
    EXPECT_EQ(audit(), (std::vector<std::string>{"bob|Delete settings \"Common\""}));
    // Down to the only set: a default set takes its place in both.
    for (int i = 0; i < 2; ++i) {
        ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
        a.reglages.OnCmdMsg(IDC_SUPPRIME_PARAMETRE_ANTIBIO, BN_CLICKED, nullptr);
    }
    ASSERT_EQ(liste().GetCount(), 1);
    EXPECT_EQ(a.doc.parametre(), liste().element(0));
    EXPECT_EQ(b.doc.parametre(), liste().element(0));
    EXPECT_EQ(a.items().size(), 2u);
    EXPECT_EQ(b.selection(), 1);
    // No is no.
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDNO);
    a.reglages.OnCmdMsg(IDC_SUPPRIME_PARAMETRE_ANTIBIO, BN_CLICKED, nullptr);
    EXPECT_EQ(liste().GetCount(), 1);
}

// A deletion the set file refuses (its name a folder) or the trail refuses
// (every line failing): the set stays in the list, the combos and the
// file, and no line tells a deletion; then, both usable, the deletion has
// its line and leaves the file.
TEST_F(ReglagesAntibio, ADeletionIsInTheFileExactlyWhenItsLineIsInTheTrail)
{
    Session& a = ouvre();
    a.choisit(2);
    ASSERT_TRUE(enregistre_parametres_antibio(hote.r, liste()));
    const fs::path chemin = to_fs_path(chemin_parametres_antibio(hote.r));
    const auto noms_du_fichier = [&] {
        Cliste_parametre_antibio lue;
        CFile f(from_fs_path(chemin), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        lue.serialise(ar, true);
        std::vector<std::string> noms;
        for (int i = 0; i < lue.GetCount(); ++i)
            noms.push_back(lue.element(i)->m_nom.ToUtf8());
        return noms;
    };
    // The machine's common set is not the user's file's.
    const std::vector<std::string> tous{"Urine", "Blood"};
    for (const bool par_le_fichier : {true, false}) {
        SCOPED_TRACE(par_le_fichier ? "file refused" : "trail refused");
        const fs::path cache = chemin.string() + ".cache";
        if (par_le_fichier) {
            fs::rename(chemin, cache);
            fs::create_directory(chemin);
        }
        hote.trail_echoue = !par_le_fichier;
        ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
        if (par_le_fichier)
            ui.expect_box(0, IDOK);  // the file's refusal, in the system's words
        a.reglages.OnCmdMsg(IDC_SUPPRIME_PARAMETRE_ANTIBIO, BN_CLICKED, nullptr);
        EXPECT_TRUE(ui.done());
        hote.trail_echoue = false;
        if (par_le_fichier) {
            fs::remove(chemin);
            fs::rename(cache, chemin);
        }
        EXPECT_EQ(a.items(), (std::vector<std::string>{"< Add... >", "Urine", "Blood", "Common"}));
        EXPECT_EQ(a.doc.parametre(), liste().element(1));
        EXPECT_EQ(a.selection(), 2);
        EXPECT_EQ(noms_du_fichier(), tous);
        EXPECT_TRUE(audit().empty());
    }
    ui.expect_box(IDS_CONFIRME_SUPPRESSION, IDYES);
    a.reglages.OnCmdMsg(IDC_SUPPRIME_PARAMETRE_ANTIBIO, BN_CLICKED, nullptr);
    EXPECT_EQ(noms_du_fichier(), (std::vector<std::string>{"Urine"}));
    EXPECT_EQ(audit(), (std::vector<std::string>{"bob|Delete settings \"Blood\""}));
}

TEST_F(ReglagesAntibio, RenameAdditionAndReorderReachTheOtherDocument)
{
    Session& a = ouvre();
    Session& b = ouvre();
    b.doc.sur_activation(false);
    b.choisit(2);  // Blood
    liste().element(0)->m_nom = u"Urine 2";
    notifications.signale_renommage_parametre(0);
    EXPECT_EQ(b.items()[1], "Urine 2");
    // A set added at the head (the editor's way).
    auto p = std::make_unique<Cparametre_antibio>();
    p->m_nom = u"New";
    liste().ajoute(std::move(p));
    liste().deplace(3, 0);
    notifications.signale_ajout_parametre();
    EXPECT_EQ(b.items(), (std::vector<std::string>{"< Add... >", "New", "Urine 2", "Blood", "Common"}));
    EXPECT_EQ(b.doc.parametre()->m_nom, CString(u"Blood"));
    EXPECT_EQ(b.selection(), 3);
    EXPECT_EQ(a.doc.parametre()->m_nom, CString(u"New"));
    // Drag "Common" (4) to the top in the active document: the list follows,
    // the document stays on its set, the other one refills.
    CDragDropComboBoxEx& box = a.reglages.combo();
    const DWORD_PTR donnee = box.GetItemData(4);
    const CString texte = box.GetLBText(4);
    box.DeleteString(4);
    box.InsertString(1, texte);
    box.SetItemData(1, donnee);
    box.SetCurSel(1);
    a.reglages.OnCmdMsg(IDC_LISTE_PARAMETRES_ANTIBIO, CBN_ITEMMOVED, nullptr);
    EXPECT_EQ(liste().element(0)->m_nom, CString(u"Common"));
    EXPECT_EQ(a.doc.parametre()->m_nom, CString(u"New"));
    EXPECT_EQ(a.doc.indice_parametre(), 1);
    EXPECT_EQ(a.selection(), 2);
    EXPECT_EQ(b.items(), (std::vector<std::string>{"< Add... >", "Common", "New", "Urine 2", "Blood"}));
    EXPECT_EQ(b.selection(), 4);
}

TEST_F(ReglagesAntibio, FactoryResetCopiesTheModelsFileOrSaysItFailed)
{
    Session& a = ouvre();
    Session& b = ouvre();
    b.doc.sur_activation(false);
    b.choisit(2);
    // No factory file: a failure, nothing audited.
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDOK).expect_box(IDS_ECHEC_REINITIALISATION, IDOK);
    a.reglages.OnCmdMsg(IDC_REINITIALISE_PARAMETRES_ANTIBIO, BN_CLICKED, nullptr);
    EXPECT_TRUE(audit().empty());
    EXPECT_EQ(liste().GetCount(), 3);
    // The factory file: two sets, written as the program writes lists.
    {
        Cliste_parametre_antibio usine;
        for (const char16_t* nom : {u"Factory A", u"Factory B"}) {
            auto p = std::make_unique<Cparametre_antibio>();
            p->m_nom = nom;
            usine.ajoute(std::move(p));
        }
        CFile f(hote.r.fichier_usine_parametres_antibio(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        usine.enregistre(ar);
    }
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDCANCEL);
    a.reglages.OnCmdMsg(IDC_REINITIALISE_PARAMETRES_ANTIBIO, BN_CLICKED, nullptr);
    EXPECT_EQ(liste().GetCount(), 3);
    ui.expect_box(IDS_CONFIRME_REINITIALISATION, IDOK);
    a.reglages.OnCmdMsg(IDC_REINITIALISE_PARAMETRES_ANTIBIO, BN_CLICKED, nullptr);
    ASSERT_EQ(liste().GetCount(), 2);
    EXPECT_TRUE(fs::exists(to_fs_path(chemin_parametres_antibio(hote.r))));
    for (Session* s : {&a, &b}) {
        EXPECT_EQ(s->items(), (std::vector<std::string>{"< Add... >", "Factory A", "Factory B"}));
        EXPECT_EQ(s->doc.parametre(), liste().element(0));
    }
    EXPECT_EQ(audit(), (std::vector<std::string>{"bob|Reset list of settings (Return to factory settings)"}));
}

TEST_F(ReglagesAntibio, RightsLightingAndWheel)
{
    Session& s = ouvre();
    const struct {
        bool edition, reglages, usine;
        int position;
        std::vector<bool> attendus;  // 130, 442, 450, 432, 476, 436, 461, 472, 439
    } cas[] = {
        {true, true, true, 1, {true, true, true, true, true, true, true, true, true}},
        {false, true, false, 1, {false, true, false, true, true, true, true, true, true}},
        {true, true, true, 3, {true, true, true, false, false, false, false, false, false}},  // a common set
        {true, false, true, 1, {true, false, true, false, false, false, false, false, false}},
    };
    const int ids[] = {IDC_ANALYSE, IDC_NOUVEAU_PARAMETRE_ANTIBIO, IDC_REINITIALISE_PARAMETRES_ANTIBIO,
                       IDC_SUPPRIME_PARAMETRE_ANTIBIO, IDC_DUPLIQUE_PARAMETRE_ANTIBIO, IDC_CHANGE_ANTIBIOTIQUES,
                       IDC_CHANGE_STANDARD, IDC_CHANGE_MILIEU, IDC_CHANGE_ECLAIRAGE};
    for (const auto& c : cas) {
        hote.edition = c.edition, hote.droit_parametres = c.reglages, hote.droit_reinitialisation = c.usine;
        s.choisit(c.position);
        s.reglages.applique_droits();
        for (size_t k = 0; k < std::size(ids); ++k)
            EXPECT_EQ(s.actif(ids[k]), c.attendus[k]) << ids[k];
    }
    // Hint 16 closes an open editor for a user without the settings right.
    hote.droit_parametres = true;
    notifications.ouvre_dialogue_parametre(0);
    hote.droit_parametres = false;
    s.doc.UpdateAllViews(nullptr, MAJ_DROITS);
    EXPECT_EQ(editeur(), nullptr);
    EXPECT_EQ(appels.back(), "detruit");

    // The set's lights and background: a USB link, or any link when forced.
    auto lien = std::make_unique<LienEnregistre>();
    LienEnregistre& l = *lien;
    hote.r.installe_lien_instrument(std::move(lien));
    s.choisit(1);
    liste().element(0)->m_eclairage_bas = 0;
    liste().element(0)->m_fond = 1;
    s.doc.definit_eclairage_conforme(false);
    l.type = 2;
    s.reglages.applique_eclairage(false);
    EXPECT_TRUE(l.commandes.empty());
    s.reglages.applique_eclairage(true);
    EXPECT_EQ(l.commandes, (std::vector<std::string>{"allume haute", "eteint basse", "fond blanc"}));
    EXPECT_TRUE(s.doc.eclairage_conforme());
    l.commandes.clear();
    l.type = LIAISON_USB;
    s.reglages.applique_eclairage(false);
    EXPECT_EQ(l.commandes.size(), 3u);
    hote.r.installe_lien_instrument(nullptr);

    // The wheel over the form zooms the canvas.
    const CSimple_image_DIB plaque = plaque_de(400);
    s.image.fenetre().definit_image(&plaque, 90.0f, false, false);
    const int avant = s.image.fenetre().m_pas_zoom;
    EXPECT_TRUE(s.reglages.OnMouseWheel(0, 120, CPoint(5, 5)));
    EXPECT_EQ(s.image.fenetre().m_pas_zoom, avant + 1);
}

TEST_F(ReglagesAntibio, CodesFromStoredIndexesAndRefusedRules)
{
    Cparametre_antibio& urine = *liste().element(0);
    urine.m_antibiotiques_par_nom = false;
    const int indexes[] = {2, 10, 60, 0, 26, 57};
    for (int i = 0; i < 6; ++i) {
        urine.m_antibiotiques[i].Empty();
        urine.m_codes_antibiotiques[i] = indexes[i];
    }
    Session& s = ouvre();
    EXPECT_TRUE(urine.m_antibiotiques_par_nom);
    const std::vector<std::string> codes = {"AMX", "CIP", "", "", "GEN", "VA"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(urine.m_antibiotiques[i].ToUtf8(), codes[size_t(i)]);
    EXPECT_EQ(std::vector<int>(urine.m_codes_antibiotiques, urine.m_codes_antibiotiques + 6),
              (std::vector<int>{1, 2, 0, 0, 3, 0}));
    // Once upgraded, the rows stay rows.
    s.choisit(2);
    s.choisit(1);
    EXPECT_EQ(urine.m_antibiotiques[1].ToUtf8(), "CIP");

    // The rules file changed behind the program's back: no row survives.
    std::ofstream(racine / "factory/Antibiotic Rules/CASFM_2024-01.csv", std::ios::app) << "VA;Vancomycin;15;17\n";
    s.choisit(2);
    ui.expect_box(0, IDOK);
    s.choisit(1);
    EXPECT_TRUE(s.doc.regles_antibiotiques().empty());
    EXPECT_EQ(std::vector<int>(urine.m_codes_antibiotiques, urine.m_codes_antibiotiques + 6),
              (std::vector<int>(6, 0)));
}

TEST_F(ReglagesAntibio, LimsRowNamesTheSet)
{
    Session& s = ouvre();
    auto lien = std::make_unique<LimsEnregistre>();
    LimsEnregistre& l = *lien;
    l.m_nom_champs_CodeDataMatrix = u"SAMPLE";
    l.m_nom_champs_NomParametre = u"PARAM";
    hote.r.installe_lien_bdd_antibio(std::move(lien));
    // Without a picture nothing is asked.
    s.reglages.parametre_depuis_lims();
    EXPECT_TRUE(l.lus.empty());
    const CString plaque = from_fs_path(racine / "plaque-200.png");
    ASSERT_NE(plaque_de(200).enregistre_image(plaque, FORMAT_IMAGE_PNG), 0);
    ASSERT_TRUE(s.doc.change_image(&plaque, false));
    s.doc.echantillon_travail().m_numero = u"S-17";

    l.m_nom_parametre = u"Blood";
    s.reglages.parametre_depuis_lims();
    EXPECT_EQ(l.lus.back(), CString(u"S-17"));
    EXPECT_EQ(s.doc.parametre(), liste().element(1));
    EXPECT_EQ(s.selection(), 2);
    EXPECT_FALSE(s.doc.erreur_bdd());

    l.m_nom_parametre = u"blood";  // exact names only
    ui.expect_box_text(u"No parameter set matching field database : PARAM = blood", IDOK);
    s.reglages.parametre_depuis_lims();
    EXPECT_EQ(s.doc.parametre(), liste().element(1));

    l.lignes = 0;
    ui.expect_box_text(u"Database reading error : SAMPLE = S-17", IDOK);
    s.reglages.parametre_depuis_lims();
    EXPECT_TRUE(s.doc.erreur_bdd());

    l.exception = true;
    l.ouvert = false;
    hote.r.definit_bdd_antibio_valide(true);
    ui.expect_box_text(u"connection lost", IDOK);
    s.reglages.parametre_depuis_lims();
    EXPECT_TRUE(s.doc.erreur_bdd());
    EXPECT_FALSE(hote.r.bdd_antibio_valide());
}

// The same look-up through the real link: a SQLite database read through
// the SQLite ODBC driver, the number bound as a parameter.
TEST_F(ReglagesAntibio, LimsRowOnARealDataSource)
{
    ReglagesLiens liens;
    liens.regle(CONFIGURATION_ANTIBIO);
    auto lien = std::make_unique<CBDDCommunicationAntibioODBC>(u"antibio", EnvironnementLims{liens.reglages.get(), {}});
    ASSERT_TRUE(lien->lit_configuration());
    ASSERT_TRUE(lien->ouvre());
    CBDDCommunicationAntibioODBC& l = *lien;
    hote.r.installe_lien_bdd_antibio(std::move(lien));
    // The link goes before the data source it reads.
    const struct Retire {
        CReglages_application& r;
        ~Retire() { r.installe_lien_bdd_antibio(nullptr); }
    } retire{hote.r};
    hote.r.definit_bdd_antibio_valide(true);
    liens.source.execute("INSERT INTO antibio (sample, param) VALUES ('S-1', 'Blood'), ('S-2', 'Blood '),"
                         " ('S-3', NULL), ('S-4', 'Common'), ('S-5', 'Urine')");
    Session& s = ouvre();
    const CString plaque = from_fs_path(racine / "plaque-200.png");
    ASSERT_NE(plaque_de(200).enregistre_image(plaque, FORMAT_IMAGE_PNG), 0);
    ASSERT_TRUE(s.doc.change_image(&plaque, false));

    const struct {
        const char16_t* numero;
        const char16_t* boite; // none: no box
        int jeu;               // the current set afterwards
        bool erreur;
    } cas[] = {
        {u"S-1", nullptr, 1, false},
        {u"S-4", nullptr, 2, false},
        // Exact names only: a trailing blank names no set; nor does NULL.
        {u"S-2", u"No parameter set matching field database : param = Blood ", 2, false},
        {u"S-3", u"No parameter set matching field database : param = ", 2, false},
        {u"S-5", nullptr, 0, false},
        {u"S-9", u"Database reading error : sample = S-9", 0, true},
        // A number that would match every row if it reached the statement.
        {u"x' OR '1'='1", u"Database reading error : sample = x' OR '1'='1", 0, true},
        {u"S-4", nullptr, 2, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(CString(c.numero).ToUtf8());
        s.doc.echantillon_travail().m_numero = c.numero;
        if (c.boite)
            ui.expect_box_text(c.boite, IDOK);
        s.reglages.parametre_depuis_lims();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(s.doc.parametre(), liste().element(c.jeu));
        EXPECT_EQ(s.selection(), c.jeu + 1);
        EXPECT_EQ(s.doc.erreur_bdd(), c.erreur);
    }
    EXPECT_TRUE(hote.r.bdd_antibio_valide());

    // The driver fails (the table went away behind the link): its own text
    // under "Database reading error"; the connection stays open.
    liens.source.execute("DROP TABLE antibio");
    ui.boxes.clear();
    ui.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
    s.doc.echantillon_travail().m_numero = u"S-1";
    s.reglages.parametre_depuis_lims();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_GE(ui.boxes[0].text.Find(u"no such table"), 0) << ui.boxes[0].text.ToUtf8();
    EXPECT_EQ(ui.boxes[0].caption, CString(u"Database reading error"));
    EXPECT_EQ(ui.boxes[0].icon(), unsigned(MB_ICONEXCLAMATION));
    EXPECT_TRUE(s.doc.erreur_bdd());
    EXPECT_TRUE(hote.r.bdd_antibio_valide());
    EXPECT_EQ(s.doc.parametre(), liste().element(2));

    // The connection lost: the link is no longer valid.
    l.Close();
    ui.expect_box_text(u"The LIMS database is not connected.", IDOK);
    s.reglages.parametre_depuis_lims();
    EXPECT_TRUE(s.doc.erreur_bdd());
    EXPECT_FALSE(hote.r.bdd_antibio_valide());
    EXPECT_EQ(s.doc.parametre(), liste().element(2));
}

// The report pane as the settings view tells it of zone changes.
struct RapportEnregistre final : CView {
    void OnUpdate(CView*, LPARAM hint, CObject* objet) override
    {
        // The zone the notification names (0 for none).
        const NotificationAntibio* n = NotificationAntibio::de(objet);
        hints.emplace_back(int(hint), n && n->zone >= 0 ? n->zone : 0);
    }
    std::vector<std::pair<int, int>> hints;
};

// Edits of the set of the sample under review reach it once the editor is
// saved, as one change of the record; a new plate layout never measures the
// recorded sample again: the review ends and the session keeps it.
TEST_F(ReglagesAntibio, EditsOfTheSetReachTheSampleUnderReviewOnceSaved)
{
    hote.r.definit_sauvegarde_automatique(true);
    Session& s = ouvre();
    RapportEnregistre rapport;
    s.doc.AddView(&rapport);
    const CString fichier = from_fs_path(racine / "plaque.png");
    ASSERT_NE(plaque_de(400).enregistre_image(fichier, FORMAT_IMAGE_PNG), 0);
    s.doc.importe_fichier_image(fichier);
    s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().size(), 1u);
    ASSERT_TRUE(s.doc.occupe());
    const CEchantillon_antibio& e = *s.doc.echantillons().back();
    const CEchantillon_antibio analyse(e);
    Cparametre_antibio& urine = *liste().element(0);

    // Kind 7: position 2 now CIP, position 1 an unknown code; nothing
    // reaches the record before Save, nor after a Cancel.
    urine.m_antibiotiques[0] = u"XYZ";
    urine.m_antibiotiques[1] = u"CIP";
    s.reglages.indexe_antibiotiques();
    rapport.hints.clear();
    notifications.signale_modif_parametre(0, MODIF_ANTIBIOTIQUES);
    EXPECT_TRUE(e.est_egal(analyse));
    EXPECT_TRUE(rapport.hints.empty());
    s.reglages.fin_edition_parametre(false);
    EXPECT_TRUE(e.est_egal(analyse));
    notifications.signale_modif_parametre(0, MODIF_ANTIBIOTIQUES);
    s.reglages.fin_edition_parametre(true);
    EXPECT_EQ(e.m_codes_antibiotiques[1], CString(u"CIP"));
    EXPECT_EQ(e.m_noms_antibiotiques[1], CString(u"CIP Ciprofloxacin"));
    EXPECT_EQ(e.m_seuils_bas[1], 22);
    EXPECT_TRUE(e.m_codes_antibiotiques[0].IsEmpty());
    EXPECT_EQ(e.m_disques[0].drapeaux[0], 0);
    EXPECT_EQ(e.m_disques[1].drapeaux[0], 1);
    EXPECT_TRUE(urine.m_antibiotiques[0].IsEmpty());
    ASSERT_GE(rapport.hints.size(), 2u);
    EXPECT_EQ(rapport.hints[0], std::make_pair(int(MAJ_REGLE_PERDUE), 0));
    EXPECT_EQ(rapport.hints[1], std::make_pair(int(MAJ_ANTIBIOTIQUE_CHANGE), 1));
    EXPECT_EQ(s.doc.echantillon_travail().m_parametre.m_antibiotiques[1], CString(u"CIP"));
    // One change of the record, named after the set.
    ASSERT_EQ(e.m_historique.size(), analyse.m_historique.size() + 1);
    EXPECT_EQ(e.m_historique.back().m_texte, CString(u"Change settings \"Urine\""));
    EXPECT_EQ(e.m_nombre_modifications, analyse.m_nombre_modifications + 1);

    // Kind 8 and 10.
    urine.m_indice_bacterie = 2;
    urine.m_norme = NORME_EUCAST;
    rapport.hints.clear();
    notifications.signale_modif_parametre(0, MODIF_BACTERIE);
    notifications.signale_modif_parametre(0, MODIF_NORME);
    EXPECT_TRUE(rapport.hints.empty());
    s.reglages.fin_edition_parametre(true);
    EXPECT_EQ(e.m_parametre.m_bacterie, CString(u"Bacterium B"));
    EXPECT_EQ(e.m_norme, CString(u"EUCAST"));
    EXPECT_EQ(e.m_parametre.m_norme, NORME_EUCAST);
    EXPECT_EQ(rapport.hints, (std::vector<std::pair<int, int>>{{MAJ_BACTERIE, 0}, {MAJ_NORME, 0}}));

    // Kind 9: the review ends; the recorded sample stays as measured.
    const CEchantillon_antibio avant_plaque(e);
    urine.m_nombre_antibiotiques = 7;
    notifications.signale_modif_parametre(0, MODIF_DISPOSITION);
    EXPECT_TRUE(s.doc.occupe());
    s.reglages.fin_edition_parametre(true);
    ASSERT_EQ(s.doc.echantillons().size(), 1u);
    EXPECT_TRUE(s.doc.echantillons().back()->est_egal(avant_plaque));
    EXPECT_EQ(s.doc.echantillons().back()->m_parametre.m_nombre_antibiotiques, 6);
    EXPECT_FALSE(s.doc.occupe());
    CAntibioDoc relu(hote);
    ASSERT_TRUE(relu.OnOpenDocument(from_fs_path(racine / "sessions" / (s.doc.GetTitle().ToUtf8() + ".bio"))));
    ASSERT_EQ(relu.echantillons().size(), 1u);
    EXPECT_EQ(relu.echantillons().back()->m_codes_antibiotiques[1], CString(u"CIP"));
    s.doc.RemoveView(&rapport);
}

// A zone LIMS link that records the rows written.
struct LimsEcritures final : CBDDCommunicationAntibio {
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    long lit_echantillon(const CString&) override { return 1; }
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunicationAntibio&)>&) override
    {
        ecrits.push_back(numero);
    }
    std::vector<CString> ecrits;
};

// Each set change applied to the sample under review writes the sample's
// LIMS row once, however many zones the report is told about; a Cancel and
// a new plate layout (which ends the review) write none.
TEST_F(ReglagesAntibio, EachSetChangeAppliedToTheSampleUnderReviewWritesItsRowOnce)
{
    Session& s = ouvre_avec_plaque("plaque.png");
    CRapportAntibioView rapport;
    rapport.Create(&s.fenetre);
    s.doc.AddView(&rapport);
    rapport.OnInitialUpdate();
    auto lien = std::make_unique<LimsEcritures>();
    LimsEcritures& l = *lien;
    hote.r.installe_lien_bdd_antibio(std::move(lien));
    const struct Retire {
        CReglages_application& r;
        ~Retire() { r.installe_lien_bdd_antibio(nullptr); }
    } retire{hote.r};
    hote.r.definit_bdd_antibio_valide(true);
    s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().size(), 1u);
    ASSERT_TRUE(s.doc.occupe());
    const CString numero = s.doc.echantillons().back()->m_numero;
    Cparametre_antibio& urine = *liste().element(0);

    const struct Cas {
        const char* nom;
        std::function<void()> edite;
        std::vector<int> natures;
        bool confirme;
        size_t ecritures;
    } cas[] = {
        {"antibiotics, cancelled",
         [&] {
             urine.m_antibiotiques[1] = u"CIP";
             s.reglages.indexe_antibiotiques();
         },
         {MODIF_ANTIBIOTIQUES}, false, 0},
        {"antibiotics", [] {}, {MODIF_ANTIBIOTIQUES}, true, 1},
        {"bacterium and standard",
         [&] {
             urine.m_indice_bacterie = 2;
             urine.m_norme = NORME_EUCAST;
         },
         {MODIF_BACTERIE, MODIF_NORME}, true, 1},
        {"plate layout", [&] { urine.m_nombre_antibiotiques = 7; }, {MODIF_DISPOSITION}, true, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A session not saved since the analysis.
        s.doc.SetModifiedFlag(true);
        c.edite();
        l.ecrits.clear();
        for (const int n : c.natures)
            notifications.signale_modif_parametre(0, n);
        s.reglages.fin_edition_parametre(c.confirme);
        std::vector<std::string> ecrits;
        for (const CString& n : l.ecrits)
            ecrits.push_back(n.ToUtf8());
        EXPECT_EQ(ecrits, std::vector<std::string>(c.ecritures, numero.ToUtf8()));
    }
    EXPECT_FALSE(s.doc.occupe());
    s.doc.RemoveView(&rapport);
}

// The report grid and the canvas show what a set's antibiotic change made of
// the sample under review: one zone lost its rule, another took a new one.
TEST_F(ReglagesAntibio, AntibioticChangeOfTheSetShowsInTheReportAndOnTheCanvas)
{
    Session& s = ouvre();
    CRapportAntibioView rapport;
    rapport.Create(&s.fenetre);
    s.doc.AddView(&rapport);
    rapport.OnInitialUpdate();
    const CString fichier = from_fs_path(racine / "plaque.png");
    ASSERT_NE(plaque_de(400).enregistre_image(fichier, FORMAT_IMAGE_PNG), 0);
    s.doc.importe_fichier_image(fichier);
    s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().size(), 1u);
    const CEchantillon_antibio& e = *s.doc.echantillons().back();
    ASSERT_NE(e.m_disques[1].x, 0);

    Cparametre_antibio& urine = *liste().element(0);
    urine.m_antibiotiques[0] = u"XYZ";
    urine.m_antibiotiques[1] = u"CIP";
    s.reglages.indexe_antibiotiques();
    notifications.signale_modif_parametre(0, MODIF_ANTIBIOTIQUES);
    s.reglages.fin_edition_parametre(true);

    const TableResultatsAntibio& table = rapport.resultats().table();
    const int perdue = table.ligne_zone(0, 0), changee = table.ligne_zone(0, 1);
    ASSERT_GE(perdue, 0);
    ASSERT_GE(changee, 0);
    for (int c : {COL_ANTIBIOTIQUE, COL_CATEGORIE, COL_SEUILS, COL_INCERTITUDE})
        EXPECT_EQ(table.lignes[size_t(perdue)].texte(c), CString(u" ")) << c;
    EXPECT_EQ(table.lignes[size_t(changee)].texte(COL_ANTIBIOTIQUE), CString(u"CIP Ciprofloxacin"));
    EXPECT_EQ(table.lignes[size_t(changee)].texte(COL_CATEGORIE), e.m_interpretations[1]);
    EXPECT_EQ(table.lignes[size_t(changee)].texte(COL_SEUILS), texte_seuils_zone(e, 1));
    // The canvas's discs take the sample's categories.
    for (int z : {0, 1})
        EXPECT_EQ(s.image.fenetre().m_disques[z].categorie, e.m_disques[z].categorie) << z;
    EXPECT_EQ(e.m_disques[0].categorie, -1);
    EXPECT_TRUE(s.doc.IsModified());
    s.doc.RemoveView(&rapport);
}

TEST_F(ReglagesAntibio, Screenshots)
{
    Session& s = ouvre();
    fs::create_directories(ZENT_SCREENSHOT_DIR);
    QWidget* formulaire = s.reglages.widget();
    const auto prend = [&](int largeur, const std::string& nom) {
        formulaire->resize(largeur, std::max(200, s.reglages.hauteur_formulaire() + 30));
        s.reglages.OnSize(0, largeur, formulaire->height());
        formulaire->layout()->activate();
        EXPECT_TRUE(formulaire->grab().save(QString::fromStdString(std::string(ZENT_SCREENSHOT_DIR) + "/" + nom)));
    };
    prend(1000, "reglages_antibio_large.png");
    prend(420, "reglages_antibio_etroit.png");
    EXPECT_GT(s.reglages.hauteur_formulaire(), 0);
    for (int i = 1; i <= 3; ++i) {
        s.choisit(i);
        prend(800, "reglages_antibio_jeu_" + std::to_string(i) + ".png");
    }
}

// ---- the document's commands

TEST_F(ReglagesAntibio, BatchRunAnalysesAFolderInOrderAndSavesTheSession)
{
    hote.r.definit_sauvegarde_automatique(true);
    Session& s = ouvre();
    const fs::path dossier = racine / "Blood";
    fs::create_directories(dossier);
    for (const char* nom : {"a1.png", "c3.PNG"})
        ASSERT_NE(plaque_de(400).enregistre_image(from_fs_path(dossier / nom), FORMAT_IMAGE_PNG), 0);
    ASSERT_NE(plaque_de(400).enregistre_image(from_fs_path(dossier / "b2.jpg"), FORMAT_IMAGE_JPEG), 0);
    ASSERT_NE(plaque_de(400).ecrit_bmp(from_fs_path(dossier / "z9.bmp")), 0);
    std::ofstream(dossier / "d4.png") << "not a picture";
    std::ofstream(dossier / "notes.txt") << "skipped";
    ui.expect_file({from_fs_path(dossier / "a1.png")}).expect_box(IDS_ECHEC_OUVERTURE_IMAGE, IDOK);
    s.doc.analyse_dossier();
    EXPECT_EQ(s.doc.parametre(), liste().element(1));
    EXPECT_EQ(s.selection(), 2);
    std::vector<std::string> numeros;
    for (const auto& e : s.doc.echantillons())
        numeros.push_back(e->m_numero.ToUtf8());
    // The undecodable picture is reported and leaves the former one, still
    // under review: ANALYSE leaves it. PNG, then BMP, then JPEG pictures.
    EXPECT_EQ(numeros, (std::vector<std::string>{"a1", "c3", "z9", "b2"}));
    CAntibioDoc relu(hote);
    ASSERT_TRUE(relu.OnOpenDocument(from_fs_path(racine / "sessions" / (s.doc.GetTitle().ToUtf8() + ".bio"))));
    EXPECT_EQ(relu.echantillons().size(), 4u);

    // A folder named like no set: one box, the current set kept; Escape
    // typed before the run stops it after the first picture.
    const fs::path autre = racine / "Unknown";
    fs::create_directories(autre);
    for (const char* nom : {"e5.png", "f6.png"})
        ASSERT_NE(plaque_de(400).enregistre_image(from_fs_path(autre / nom), FORMAT_IMAGE_PNG), 0);
    ui.expect_file({from_fs_path(autre / "e5.png")}).expect_box_text(u"Erreur de nom de réglage avec : Unknown", IDOK);
    s.doc.definit_occupe(false);
    QCoreApplication::postEvent(s.reglages.widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    s.doc.analyse_dossier();
    EXPECT_EQ(s.doc.parametre(), liste().element(1));
    EXPECT_EQ(s.doc.echantillons().size(), 5u);
    EXPECT_EQ(s.doc.echantillons().back()->m_numero, CString(u"e5"));
    // Cancelled: nothing.
    ui.expect_file({});
    s.doc.analyse_dossier();
    EXPECT_EQ(s.doc.echantillons().size(), 5u);
}

TEST_F(ReglagesAntibio, ReferencePlatesModeSwitchAndServiceInputs)
{
    Session& s = ouvre_avec_plaque("plaque.png");
    ui.expect_box(IDS_QUESTION_ANALYSE_ETALON, IDNO);
    s.doc.OnCmdMsg(ID_ANALYSE_ETALON, BN_CLICKED, nullptr);
    EXPECT_TRUE(s.doc.echantillons().empty());
    ui.expect_box(IDS_QUESTION_ANALYSE_ETALON, IDYES);
    s.doc.OnCmdMsg(ID_ANALYSE_ETALON, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().size(), 1u);
    EXPECT_FALSE(s.doc.analyse_etalon());
    // The control plate's categories, not the rules'.
    EXPECT_TRUE(s.doc.echantillons().back()->m_codes_antibiotiques[0].IsEmpty());
    // The square plate's No: the flag cleared too (its five runs below).
    ui.expect_box(IDS_QUESTION_ANALYSE_ETALON_CARREE, IDNO);
    s.doc.OnCmdMsg(ID_ANALYSE_ETALON_CARREE, BN_CLICKED, nullptr);
    EXPECT_FALSE(s.doc.analyse_etalon_carree());

    // Calibration values: those the instrument has not given are told.
    ui.expect_box_text(u"Standard plate circle diameter : unknown pixels.\nCompensation lighting value : "
                       u"unknown.\nDistortion coefficient : 0.000000.\nRed gain : 0.\nBlue gain : 0.",
                       IDOK);
    s.doc.OnCmdMsg(ID_INFO_CALIBRATION, BN_CLICKED, nullptr);

    // The audit-trail backup copied to the desktop (of the temporary root).
    set_paths(paths_under_root(racine.path()));
    const CString sauvegarde = join_path(paths().folder(Folder::common_documents), u"svg_at_vel.zip");
    fs::create_directories(to_fs_path(paths().folder(Folder::common_documents)));
    fs::create_directories(to_fs_path(paths().folder(Folder::desktop)));
    std::ofstream(to_fs_path(sauvegarde)) << "zip";
    s.doc.OnCmdMsg(ID_COPIE_AUDIT_TRAIL, BN_CLICKED, nullptr);
    EXPECT_TRUE(fs::exists(to_fs_path(join_path(paths().folder(Folder::desktop), u"zent_audit_trail.zip"))));
    set_paths(std::nullopt);

    // The mode switch: a cancelled save prompt changes nothing.
    hote.mode_choisi = false;
    s.doc.SetModifiedFlag(true);
    ui.expect_box(0, IDCANCEL);
    s.doc.OnCmdMsg(ID_MODE_COMPTEUR, BN_CLICKED, nullptr);
    EXPECT_FALSE(hote.mode_choisi);
    EXPECT_EQ(std::count(hote.entrees.begin(), hote.entrees.end(), CString(u"bob|Colony counter mode activated")), 0);
}

// Every route that ends a review prepares the next sample's number as an
// import does: after another set chosen in the list, after the set's plate
// changed in its editor, or after another picture, the next ANALYSE takes a
// new number, never the reviewed sample's.
TEST_F(ReglagesAntibio, EveryRouteEndingAReviewPreparesTheNextNumber)
{
    Session& s = ouvre_avec_plaque("plaque.png");
    enum Route { autre_jeu, plaque_du_jeu, autre_image };
    const Route routes[] = {autre_jeu, plaque_du_jeu, autre_image, autre_jeu};
    std::vector<std::string> numeros;
    const auto analyse = [&] {
        const size_t avant = s.doc.echantillons().size();
        s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
        ASSERT_EQ(s.doc.echantillons().size(), avant + 1);
        ASSERT_TRUE(s.doc.occupe());
        numeros.push_back(s.doc.echantillons().back()->m_numero.ToUtf8());
    };
    for (const Route route : routes) {
        SCOPED_TRACE(route);
        analyse();
        if (HasFatalFailure())
            return;
        switch (route) {
        case autre_jeu:
            // Positions: the new-set entry, then Urine, Blood, Common.
            s.choisit(s.selection() == 1 ? 3 : 1);
            break;
        case plaque_du_jeu: {
            const int indice = s.doc.indice_parametre();
            liste().element(indice)->m_nombre_antibiotiques += 1;
            notifications.signale_modif_parametre(indice, MODIF_DISPOSITION);
            s.reglages.fin_edition_parametre(true);
            break;
        }
        case autre_image: {
            const CString fichier = from_fs_path(racine / "autre.png");
            ASSERT_NE(plaque_de(400).enregistre_image(fichier, FORMAT_IMAGE_PNG), 0);
            s.doc.importe_fichier_image(fichier);
            break;
        }
        }
        EXPECT_FALSE(s.doc.occupe());
    }
    analyse();
    ASSERT_EQ(numeros.size(), std::size(routes) + 1);
    EXPECT_EQ(std::set<std::string>(numeros.begin(), numeros.end()).size(), numeros.size())
        << testing::PrintToString(numeros);
}

// The control plate (Ctrl+Alt+Shift+E) names its discs by the set in force:
// in a fresh session, and after an ANALYSE with another set whose discs are
// in another order.
TEST_F(ReglagesAntibio, TheControlPlateNamesItsDiscsByTheSetInForce)
{
    Cparametre_antibio& common = *liste().element(2);
    const char16_t* ordre[] = {u"GEN", u"AMX", u"", u"CIP", u"AMX", u"XYZ", u"GEN"};
    for (int i = 0; i < 7; ++i)
        common.m_antibiotiques[i] = ordre[i];
    Session& s = ouvre_avec_plaque("plaque.png");
    const auto controle = [&] {
        ui.expect_box(IDS_QUESTION_ANALYSE_ETALON, IDYES);
        s.doc.OnCmdMsg(ID_ANALYSE_ETALON, BN_CLICKED, nullptr);
        EXPECT_TRUE(ui.done());
        ASSERT_FALSE(s.doc.echantillons().empty());
        const CEchantillon_antibio& e = *s.doc.echantillons().back();
        const Cparametre_antibio& jeu = *s.doc.parametre();
        ASSERT_GT(e.m_nombre_zones, 0);
        for (int i = 0; i < e.m_nombre_zones; ++i) {
            EXPECT_EQ(e.m_noms_antibiotiques[i], jeu.m_antibiotiques[i]) << i;
            EXPECT_TRUE(e.m_codes_antibiotiques[i].IsEmpty()) << i;
        }
    };
    SCOPED_TRACE("fresh session");
    controle();
    s.choisit(3);  // the review ends
    s.choisit(1);  // Urine
    ASSERT_FALSE(s.doc.occupe());
    s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().back()->m_noms_antibiotiques[0].Find(u"AMX "), 0);  // named by its rule
    s.choisit(3);  // Common
    ASSERT_EQ(s.doc.parametre(), &common);
    SCOPED_TRACE("after an analysis with another set");
    controle();
}

TEST_F(ReglagesAntibio, SquareReferencePlateAnalysesFiveTimes)
{
    Session& s = ouvre_avec_plaque("carree.png");
    CRapportAntibioView rapport;
    rapport.Create(&s.fenetre);
    s.doc.AddView(&rapport);
    rapport.OnInitialUpdate();
    ui.expect_box(IDS_QUESTION_ANALYSE_ETALON_CARREE, IDYES);
    s.doc.OnCmdMsg(ID_ANALYSE_ETALON_CARREE, BN_CLICKED, nullptr);
    // Each run records the plate, then the zoom is cancelled (the document
    // is free again) for the next one.
    std::vector<std::string> numeros;
    for (const auto& e : s.doc.echantillons())
        numeros.push_back(e->m_numero.ToUtf8());
    ASSERT_EQ(numeros.size(), 5u);
    EXPECT_EQ(std::set<std::string>(numeros.begin(), numeros.end()).size(), 5u);
    EXPECT_FALSE(s.doc.occupe());
    EXPECT_FALSE(s.doc.analyse_etalon_carree());

    // The grid shows every calculated diameter with its one decimal after
    // the analysis as after a reopening: the analysis that ran when the
    // grid was filled does not change how the session's figures read.
    const auto diametres = [](const TableResultatsAntibio& table) {
        std::vector<std::string> textes;
        for (const LigneResultatAntibio& l : table.lignes)
            if (l.zone >= 0)
                textes.push_back(l.texte(COL_DIAMETRE).ToUtf8());
        return textes;
    };
    const std::vector<std::string> apres = diametres(rapport.resultats().table());
    ASSERT_FALSE(apres.empty());
    for (const std::string& d : apres) {
        const size_t point = d.find('.');
        ASSERT_NE(point, std::string::npos) << d;
        EXPECT_EQ(d.size() - point - 1, 1u) << d;
    }
    rapport.OnInitialUpdate();
    EXPECT_EQ(diametres(rapport.resultats().table()), apres);
    s.doc.RemoveView(&rapport);
}

TEST_F(ReglagesAntibio, ExitClosesTheCounterLimsRecordsetFirst)
{
    struct Recordset final : CBDDCommunication {
        explicit Recordset(std::vector<CString>& j) : journal(j) {}
        bool lit_configuration() override { return true; }
        bool ouvre() override { return true; }
        bool est_a_conserver() override { return true; }
        void Close() override { journal.push_back(u"close LIMS"); }
        std::vector<CString>& journal;
    };
    Session& s = ouvre();
    s.doc.OnCmdMsg(ID_APP_EXIT, BN_CLICKED, nullptr);
    EXPECT_EQ(hote.appels_application, std::vector<CString>{u"exit"});
    hote.appels_application.clear();
    hote.r.installe_lien_bdd(std::make_unique<Recordset>(hote.appels_application));
    s.doc.OnCmdMsg(ID_APP_EXIT, BN_CLICKED, nullptr);
    EXPECT_EQ(hote.appels_application, (std::vector<CString>{u"close LIMS", u"exit"}));
    hote.r.installe_lien_bdd(nullptr);
}

// The pixels of a picture file as the document holds them.
bool memes_pixels(const CSimple_image_DIB& a, const fs::path& fichier)
{
    CSimple_image_DIB b;
    if (!b.importe_image(from_fs_path(fichier)) || a.largeur() != b.largeur() || a.hauteur() != b.hauteur() ||
        a.octets_par_pixel() != b.octets_par_pixel())
        return false;
    const size_t octets = static_cast<size_t>(a.largeur() * a.octets_par_pixel());
    for (int y = 0; y < a.hauteur(); ++y)
        if (!std::equal(a.ligne(y), a.ligne(y) + octets, b.ligne(y)))
            return false;
    return true;
}

// An imported plate is measured at its import's scale: the instrument's
// camera framing meanwhile, and a change of the set that sets the camera up
// again, leave its zones as the plain import measured them.
TEST_F(ReglagesAntibio, AnImportedPlateKeepsItsScaleWhenTheSetSetsTheCameraUp)
{
    Session& s = ouvre_avec_plaque("plaque.png");
    s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().size(), 1u);
    const CEchantillon_antibio simple = *s.doc.echantillons().back();
    ASSERT_GT(simple.m_nombre_zones, 0);
    s.doc.definit_occupe(false);

    // The camera frames a plate of its own, at the camera's scale.
    hote.branche_instrument(MODELE_SANS_INSTRUMENT).show(plaque_de(640));
    ASSERT_NE(hote.r.echelle_image(), simple.m_champ_mm);
    // The set's disc size entered again in the editor.
    notifications.signale_modif_parametre(0, MODIF_DIAMETRE_DISQUE);
    ASSERT_FALSE(s.doc.image_direct());
    s.reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    ASSERT_EQ(s.doc.echantillons().size(), 2u);
    const CEchantillon_antibio& apres = *s.doc.echantillons().back();
    EXPECT_FLOAT_EQ(apres.m_champ_mm, simple.m_champ_mm);
    ASSERT_EQ(apres.m_nombre_zones, simple.m_nombre_zones);
    for (int i = 0; i < simple.m_parametre.m_nombre_antibiotiques; ++i)
        EXPECT_FLOAT_EQ(apres.m_rayons_zones[i], simple.m_rayons_zones[i]) << i;
}

TEST_F(ReglagesAntibio, ImportExportAndBackToTheLiveImage)
{
    Session& s = ouvre();
    // No picture yet: nothing to export, no live image to go back to.
    s.doc.OnCmdMsg(ID_EXPORTER_IMAGE, BN_CLICKED, nullptr);
    EXPECT_TRUE(ui.file_requests.empty());
    EXPECT_FALSE(command_state(s.doc, ID_AFFICHE_IMAGE_CAMERA).enabled());

    const fs::path plaque = racine / "plaque.png";
    ASSERT_NE(plaque_de(400).enregistre_image(from_fs_path(plaque), FORMAT_IMAGE_PNG), 0);
    ui.expect_file({}); // cancelled: nothing
    s.doc.OnCmdMsg(ID_IMPORTER_IMAGE, BN_CLICKED, nullptr);
    EXPECT_FALSE(command_state(s.doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
    ui.expect_file({from_fs_path(plaque)});
    s.doc.OnCmdMsg(ID_IMPORTER_IMAGE, BN_CLICKED, nullptr);
    ASSERT_EQ(ui.file_requests.size(), 2u);
    const FileChoice& choix = ui.file_requests.back();
    EXPECT_TRUE(choix.open);
    EXPECT_EQ(choix.default_extension, CString(u".bmp"));
    EXPECT_EQ(choix.folder, CString(u"/home/bob/Documents"));
    EXPECT_EQ(choix.filter.Left(15), CString(u"All image types"));
    ASSERT_FALSE(s.doc.image_direct());
    EXPECT_TRUE(memes_pixels(*s.doc.image_courante(), plaque));
    // Only a camera has a live picture to go back to.
    EXPECT_FALSE(command_state(s.doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
    hote.branche_instrument(MODELE_SANS_INSTRUMENT);
    EXPECT_TRUE(command_state(s.doc, ID_AFFICHE_IMAGE_CAMERA).enabled());

    // Free: the picture as imported; busy: the analysed working copy.
    const fs::path libre = racine / "libre.png", occupe = racine / "occupe.png";
    ui.expect_file({from_fs_path(libre)}, 2);  // as Portable Network Graphics
    s.doc.OnCmdMsg(ID_EXPORTER_IMAGE, BN_CLICKED, nullptr);
    EXPECT_TRUE(memes_pixels(*s.doc.image_courante(), libre));
    s.reglages.sur_analyse();
    ASSERT_TRUE(s.doc.occupe());
    ASSERT_TRUE(s.doc.image_analysee());
    CSimple_image_DIB travail = *s.doc.image_analysee();
    ui.expect_file({from_fs_path(occupe)}, 2);
    s.doc.OnCmdMsg(ID_EXPORTER_IMAGE, BN_CLICKED, nullptr);
    EXPECT_TRUE(memes_pixels(travail, occupe));
    EXPECT_EQ(std::count_if(hote.entrees.begin(), hote.entrees.end(),
                            [](const CString& e) { return e.Find(u"libre.png") >= 0 || e.Find(u"occupe.png") >= 0; }),
              2);

    // Back to the live image: the item greyed; on a USB link the open
    // editor shows its lighting page.
    notifications.ouvre_dialogue_parametre(0);
    ASSERT_NE(editeur(), nullptr);
    hote.r.installe_lien_instrument(std::make_unique<LienEnregistre>());
    appels.clear();
    s.doc.annule_zoom(true);
    s.doc.OnCmdMsg(ID_AFFICHE_IMAGE_CAMERA, BN_CLICKED, nullptr);
    EXPECT_TRUE(s.doc.image_direct());
    EXPECT_FALSE(command_state(s.doc, ID_AFFICHE_IMAGE_CAMERA).enabled());
    EXPECT_EQ(std::count(appels.begin(), appels.end(), "affiche_eclairage"), 1);
    hote.r.installe_lien_instrument(nullptr);
}

// The two calibration values typed through their dialog, with the trail
// refusing every line and with it usable: a value is set and sent to the
// instrument exactly when its line is in the trail; the same value again
// has no line and is sent again.
TEST_F(ReglagesAntibio, ACalibrationValueIsSetExactlyWhenItsLineIsInTheTrail)
{
    Session& s = ouvre_avec_plaque("etalon.png");
    const DesktopLocale desktop("C.UTF-8");
    struct Cas {
        UINT commande;
        const char16_t* tape;
        std::vector<CString> appels;
        const char* ligne;
    };
    const Cas cas[] = {
        {ID_SAISIE_DISTORSION, u"0.5", {u"distortion 0.5", CString(u"CD 0.5\0\0\0", 9)},
         "bob|Distortion coefficient: 0.5 (was before: 0)"},
        {ID_SAISIE_DIAMETRE_ETALON, u"75", {u"diameter 75", CString(u"PIX 75\0", 7)},
         "bob|Standard plate circle diameter: 75 pixels (was before: not set)"},
    };
    for (const Cas& c : cas) {
        for (const bool refuse : {true, false}) {
            SCOPED_TRACE(CString(c.tape).ToUtf8() + (refuse ? " refused" : " written"));
            hote.trail_echoue = refuse;
            hote.entrees.clear();
            ui.expect_dialog(IDD_SAISIE_VALEURS, [&](CDialog& d) {
                EXPECT_TRUE(type_into(d, IDC_VALEUR, c.tape));
                press(d, IDOK);
            });
            hote.appels_application.clear();
            s.doc.OnCmdMsg(c.commande, BN_CLICKED, nullptr);
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(hote.appels_application, refuse ? std::vector<CString>{} : c.appels);
            EXPECT_EQ(audit(), refuse ? std::vector<std::string>{} : std::vector<std::string>{c.ligne});
        }
    }
    // The diameter kept: typed again, no line, sent again.
    hote.calibration.diametre_plaque_etalon = u"75";
    hote.entrees.clear();
    ui.expect_dialog(IDD_SAISIE_VALEURS, [&](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_VALEUR, u"75"));
        press(d, IDOK);
    });
    hote.appels_application.clear();
    s.doc.OnCmdMsg(ID_SAISIE_DIAMETRE_ETALON, BN_CLICKED, nullptr);
    EXPECT_EQ(hote.appels_application, cas[1].appels);
    EXPECT_TRUE(audit().empty());
}

// The two value inputs through their dialog: what is typed reaches the
// application and the instrument's link; a closed dialog changes nothing.
TEST_F(ReglagesAntibio, DistortionAndStandardDiameterInputs)
{
    Session& s = ouvre_avec_plaque("etalon.png");
    const auto saisit = [&](UINT commande, const CString& libelle, const CString& texte) {
        ui.expect_dialog(IDD_SAISIE_VALEURS, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_LIBELLE), libelle);
            if (texte.IsEmpty()) {
                close_window(d);
                return;
            }
            EXPECT_TRUE(type_into(d, IDC_VALEUR, texte));
            press(d, IDOK);
        });
        hote.appels_application.clear();
        s.doc.OnCmdMsg(commande, BN_CLICKED, nullptr);
    };
    const CString distorsion = u"Please, enter distortion coefficient :";
    // The typed-number table on desktops writing '.' and ','. A number is
    // read whole with the desktop's sign or '.', the instrument gets the text
    // with '.'; any other text (an empty one too) is told in the field's
    // words and nothing is set or sent.
    const struct {
        const char16_t* tape;
        std::optional<std::pair<const char16_t*, CString>> point, virgule;  // what is set, what is sent
    } cas[] = {
        {u"86,5", {}, {{u"distortion 86.5", CString(u"CD 86.5\0\0", 9)}}},
        {u"86.5", {{u"distortion 86.5", CString(u"CD 86.5\0\0", 9)}}, {{u"distortion 86.5", CString(u"CD 86.5\0\0", 9)}}},
        {u"0,5", {}, {{u"distortion 0.5", CString(u"CD 0.5\0\0\0", 9)}}},
        {u"1,25", {}, {{u"distortion 1.25", CString(u"CD 1.25\0\0", 9)}}},
        {u"1e-3", {{u"distortion 0.001", CString(u"CD 1e-3\0\0", 9)}}, {{u"distortion 0.001", CString(u"CD 1e-3\0\0", 9)}}},
        {u"abc", {}, {}},
        {u"", {}, {}},
        {u"0,5x", {}, {}},
        {u"12", {{u"distortion 12", CString(u"CD 12\0\0\0\0", 9)}}, {{u"distortion 12", CString(u"CD 12\0\0\0\0", 9)}}},
    };
    const auto tape_et_valide = [&](const CString& texte, bool refuse) {
        ui.expect_dialog(IDD_SAISIE_VALEURS, [&](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_VALEUR, texte));
            press(d, IDOK);
        });
        if (refuse)
            ui.expect_box(IDS_NOMBRE_REFUSE, IDOK);
        hote.appels_application.clear();
        s.doc.OnCmdMsg(ID_SAISIE_DISTORSION, BN_CLICKED, nullptr);
    };
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool virgule = std::string(bureau) == "fr_FR.UTF-8" || std::string(bureau) == "ru_RU.UTF-8";
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(bureau) + " \"" + CString(c.tape).ToUtf8() + "\"");
            const auto& attendu = virgule ? c.virgule : c.point;
            tape_et_valide(c.tape, !attendu);
            if (attendu) {
                EXPECT_EQ(hote.appels_application, (std::vector<CString>{attendu->first, attendu->second}));
            } else {
                EXPECT_TRUE(hote.appels_application.empty());
                ASSERT_FALSE(ui.boxes.empty());
                const std::string dit = ui.boxes.back().text.ToUtf8();
                EXPECT_EQ(dit.rfind("Distortion coefficient: \"" + CString(c.tape).ToUtf8() + "\" is not a number", 0), 0u) << dit;
            }
        }
    }
    // An empty field: the box ends and nothing changes.
    for (const char* bureau : {"C.UTF-8", "fr_FR.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        saisit(ID_SAISIE_DISTORSION, distorsion, {});
        EXPECT_TRUE(hote.appels_application.empty());
    }

    // The standard plate: the plate scale from the picture's width, the
    // sample's scale from it.
    const CString diametre = u"Please, enter standard plate circle diameter (in pixels) :";
    saisit(ID_SAISIE_DIAMETRE_ETALON, diametre, u"75");
    EXPECT_EQ(hote.appels_application, (std::vector<CString>{u"diameter 75", CString(u"PIX 75\0", 7)}));
    const int largeur = s.doc.image_courante()->largeur();
    EXPECT_DOUBLE_EQ(hote.r.echelle_image(), largeur * 70.0 / 75.0); // the standard circle is 70 mm
    EXPECT_FLOAT_EQ(s.doc.echantillon_travail().m_champ_mm,
                    static_cast<float>(hote.r.echelle_image() / s.doc.facteur_zoom(false)));
    saisit(ID_SAISIE_DIAMETRE_ETALON, diametre, {});
    EXPECT_TRUE(hote.appels_application.empty());
    // A diameter that is not one whole number is told on every desktop;
    // nothing is set or sent.
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        for (const char16_t* texte :
             {u"86,5", u"86.5", u"0,5", u"1,25", u"1e-3", u"7e1", u"abc", u"", u"0,5x", u"75,5"}) {
            SCOPED_TRACE(std::string(bureau) + " \"" + CString(texte).ToUtf8() + "\"");
            ui.expect_dialog(IDD_SAISIE_VALEURS, [&](CDialog& d) {
                EXPECT_TRUE(type_into(d, IDC_VALEUR, texte));
                press(d, IDOK);
            });
            ui.expect_box(IDS_ENTIER_REFUSE, IDOK);
            hote.appels_application.clear();
            s.doc.OnCmdMsg(ID_SAISIE_DIAMETRE_ETALON, BN_CLICKED, nullptr);
            EXPECT_TRUE(hote.appels_application.empty());
        }
    }
    EXPECT_DOUBLE_EQ(hote.r.echelle_image(), largeur * 70.0 / 75.0);
}

TEST(CommandesAntibio, DistortionIsReadWithTheLocalesDecimalSign)
{
    EXPECT_EQ(lit_distorsion(u"0,5", u','), 0.5f);
    EXPECT_EQ(lit_distorsion(u"0,5", u'.'), std::nullopt);  // never cut to 0
    EXPECT_EQ(lit_distorsion(u"0.5", u'.'), 0.5f);
    // '.' is read on every desktop.
    EXPECT_EQ(lit_distorsion(u"0.5", u','), 0.5f);
    EXPECT_EQ(texte_instrument(u"0,5", 6), CString(u"0.5\0\0\0", 6));
    EXPECT_EQ(texte_instrument(u"1234567", 6), CString(u"1234567"));
    EXPECT_EQ(texte_instrument(u"75", 3), CString(u"75\0", 3));
}

// Code indexes of the table by themselves.
TEST(CodesAntibiotiques, TableEnds)
{
    EXPECT_EQ(code_antibiotique_indice(0), CString());
    EXPECT_EQ(code_antibiotique_indice(1), CString(u"AMC"));
    EXPECT_EQ(code_antibiotique_indice(46), CString(u"S"));
    EXPECT_EQ(code_antibiotique_indice(57), CString(u"VA"));
    EXPECT_EQ(code_antibiotique_indice(58), CString());
    EXPECT_EQ(code_antibiotique_indice(-3), CString());
}

} // namespace
