/*
 * Gives each test a fresh set of linked objects around one real editor dialog. A test calls ouvre,
 * which selects a set through the fake document and sends the opening notification; the dialog
 * comes from the fixture's own cree_editeur and reports through the link object to the recording
 * fakes. The test then presses controls, calls termine so the deferred close can run, and compares
 * the list, the recorded lines and the stored file. The current index lives in doc alone, so the
 * document and the link's name lookup agree on the set.
 */
#pragma once
// The colony-counter parameter-set editor's window scenarios: the editor is
// opened by the mode's notifications over a recording document, the active
// counter document and its settings view are recording fakes, the
// instrument link a fake that is absent unless a test makes one, and the
// list file is written in the data folder of a temporary machine.

#include "model/liens/com_zent.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "parameters/compteur/dialog_parametre.h"
#include "parameters/compteur/liaison_notifications.h"
#include "platform/core/paths.h"
#include "tests/support/window/scripted_host.h"
#include "tests/support/files.h"
#include "tests/support/notification_printer.h"
#include "tests/support/resource_root.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace essai_parametre {

// Records a non-fatal failure, so the test goes on after an unexpected window event. It is inline
// because several test sources may include this header.
inline void echec(const std::string& m) { ADD_FAILURE() << m; }

struct Document final : DocumentParametres {
    void maj_vue_reglages(NotificationParametre n) override { hints.push_back(n); }
    bool actif() const override { return true; }
    int indice_parametre() const override { return indice; }
    CRect rect_vue_ecran() const override { return {0, 0, 800, 600}; }
    void applique_colonnes() override {}
    std::vector<NotificationParametre> hints;
    int indice = 0;
};

struct Audit final : AuditSink {
    bool ajoute_audit_trail(CString user, CString message) override
    {
        // A wrong user fails the test but the line is still recorded, and the true returned below
        // means this trail never refuses.
        EXPECT_EQ(user.ToUtf8(), "tester");
        lignes.push_back(message.ToUtf8());
        return true;
    }
    std::vector<std::string> lignes;
};

// What the editor asks the active counter document to show.
struct VueEnregistree {
    int comptes = 0;
    int eclairages = 0;
};

struct DocumentCompteur final : DocumentCompteurEditeur {
    bool image_comptee() const override { return comptee; }
    bool image_camera() const override { return camera; }
    void compte_et_affiche() override { ++vue.comptes; }
    void affiche_eclairage() override { ++vue.eclairages; }
    bool comptee = true;
    bool camera = true;
    VueEnregistree vue;
};

// An instrument on the USB link: reports the states the test gives it and
// records the commands.
struct LienFaux final : CCom_Zent {
    // The three state readers return the fields below, which no command changes: after "allume
    // haut" is recorded, haut stays false until the test sets it.
    int type_liaison() override { return type; }
    bool etat_lumiere_haute() override { return haut; }
    bool etat_lumiere_basse() override { return bas; }
    bool etat_fond(bool& en_mouvement) override
    {
        // The background is reported as settled at once, so blanc is a final state.
        en_mouvement = false;
        return blanc;
    }
    void passe_mode_mise_a_jour() override { commandes.push_back("mise a jour"); }
    void allume_lumiere_haute() override { commandes.push_back("allume haut"); }
    void eteint_lumiere_haute() override { commandes.push_back("eteint haut"); }
    void allume_lumiere_basse() override { commandes.push_back("allume bas"); }
    void eteint_lumiere_basse() override { commandes.push_back("eteint bas"); }
    void met_fond_blanc() override { commandes.push_back("fond blanc"); }
    void met_fond_noir() override { commandes.push_back("fond noir"); }
    void envoie_demarrage() override {}
    bool test_mecanique() override { return true; }
    int type = LIAISON_USB;
    bool haut = false, bas = true, blanc = false;
    std::vector<std::string> commandes;
};

struct FenetreParametre : testing::Test, FenetresParametres<Cliste_parametre> {
    FenetreParametre()
    {
        // The paths must point into the temporary folder before the data folder is created, or it
        // would be created elsewhere.
        set_paths(paths_under_root(dossier.path()));
        EXPECT_TRUE(app.etablit_dossier_donnees());
        for (const char16_t* nom : {u"Alpha", u"Beta", u"Common"}) {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            liste.ajoute(std::move(p));
        }
        // The list holds Alpha at 0, Beta at 1 and Common at 2; tests address sets by these
        // positions, and only Common is marked non-persistent.
        liste.element(2)->m_persistant = false;
    }
    ~FenetreParametre() override
    {
        // An editor a test left open is closed here, while the link, list and documents it works
        // on still exist; members are destroyed only after this body.
        notifications.ferme_dialogue_parametre(-1);
        set_paths(std::nullopt);
    }

    std::vector<DocumentParametres*> documents() override { return {&doc}; }
    DocumentParametres* document_actif() override { return &doc; }
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        return std::make_unique<CDialog_parametre>(liaison, modele);
    }
    CSize taille_ecran() const override { return {1280, 1024}; }
    void etat_instrument() override {}

    CDialog_parametre& ouvre(int indice, bool creation)
    {
        // The index is set before the notification because the link's name lookup reads
        // doc.indice.
        doc.indice = indice;
        notifications.ouvre_dialogue_parametre(creation ? 1 : 0);
        auto* d = dynamic_cast<CDialog_parametre*>(notifications.editeur());
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // The close runs once the click is over.
    void termine() { QApplication::processEvents(); }
    std::string fichier() const
    {
        // Read in binary so the bytes stay exact; a file that cannot be opened gives an empty
        // string.
        std::ifstream in(to_fs_path(chemin_parametres(app)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool fichier_contient(const char16_t* texte) const
    {
        // Names are stored as UTF-16 text.
        const std::u16string s(texte);
        // Two bytes per UTF-16 unit, in the machine's order: "Beta" becomes 8 bytes. The search is
        // for a substring, so "Beta" is also found inside a longer name.
        const std::string octets(reinterpret_cast<const char*>(s.data()), s.size() * 2);
        return fichier().find(octets) != std::string::npos;
    }

    // Declared first because app is initialised from its path, and so destroyed last.
    TempFolder dossier;
    ScriptedHost host{echec};
    // No factory files: the data folder starts without a list file.
    CReglages_application app = settings_installed_at(dossier.path());
    Cliste_parametre liste;
    Document doc;
    Audit audit;
    CString modele = u"K40";
    NotificationsCompteur notifications{app, liste, *this};
    // The lambdas look up the set, document and instrument at each call. They may therefore name
    // compteur and lien, declared later, and a test can create lien after the fixture is built.
    LiaisonNotificationsCompteur liaison{
        &notifications, audit,
        {[] { return CString(u"tester"); },
         [this] { return liste.element(doc.indice)->m_nom; },
         {},
         [this] { return &compteur; },
         [this] { return lien.get(); },
         {}}};
    DocumentCompteur compteur;
    // Null means no instrument is connected.
    std::unique_ptr<LienFaux> lien;
};

inline void capture(CWnd& w, const char* nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(screenshot(w).save(QString(ZENT_SCREENSHOT_DIR) + "/" + nom + ".png"));
}

}  // namespace essai_parametre
