// The main window shows the menu bar and keys of the active session's kind:
// table 100 with an inhibition-zone frame, 1100 with a counter frame.
#include "tests/app/machine.h"

#include "app/main_window.h"
#include "resource_ids.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The commands of the window's accelerators.
std::vector<int> touches(QMainWindow* fenetre)
{
    std::vector<int> ids;
    for (QAction* a : fenetre->actions())
        if (a->property("zent_command").isValid())
            ids.push_back(a->property("zent_command").toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool contient(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// The enabled state of a menu item once its menu is about to show.
bool item_actif(QMainWindow* fenetre, int id)
{
    for (QAction* popup : fenetre->menuBar()->actions())
        if (QMenu* menu = popup->menu()) {
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (QMenu* sous = a->menu()) {
                    emit sous->aboutToShow();
                    for (QAction* b : sous->actions())
                        if (b->property("zent_command").toInt() == id)
                            return b->isEnabled();
                }
                if (a->property("zent_command").toInt() == id)
                    return a->isEnabled();
            }
        }
    ADD_FAILURE() << "no menu item " << id;
    return false;
}

// Opens an inhibition-zone session and makes its frame the active one.
void ouvre_zones(Machine& m, CZentApp& app)
{
    app.definit_mode_compteur(false);
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    ASSERT_NE(app.modele_antibio()->OpenDocumentFile(CString(), true), nullptr);
    app.cadre_principal()->activation_changee();
}

} // namespace

TEST(MenusModes, TheActiveFramesKindGivesTheMenuAndKeys)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    QMainWindow* fenetre = app.cadre_principal()->main_window();
    EXPECT_EQ(menu_montre(app), 1100u);
    EXPECT_TRUE(contient(touches(fenetre), ID_FORCER_COMPTE));  // the counter's force count

    ouvre_zones(m, app);
    EXPECT_EQ(menu_montre(app), 100u);
    const std::vector<int> zones = touches(fenetre);
    EXPECT_TRUE(contient(zones, ID_ANALYSE_DOSSIER));
    EXPECT_TRUE(contient(zones, ID_COPIE_AUDIT_TRAIL));
    EXPECT_FALSE(contient(zones, ID_FORCER_COMPTE));
    // Save greyed with automatic save.
    app.reglages().definit_sauvegarde_automatique(true);
    EXPECT_FALSE(item_actif(fenetre, ID_ENREGISTRER_SESSION));
    EXPECT_FALSE(item_actif(fenetre, ID_ENREGISTRER_SESSION_SOUS));
    app.reglages().definit_sauvegarde_automatique(false);
    EXPECT_TRUE(item_actif(fenetre, ID_ENREGISTRER_SESSION));

    // Back to the counter frame.
    CMDIChildWnd* compteur = nullptr;
    for (CMDIChildWnd* c : app.cadre_principal()->children())
        if (c->document() && c->document()->GetDocTemplate() == app.modele_compteur())
            compteur = c;
    ASSERT_NE(compteur, nullptr);
    compteur->MDIActivate();
    app.cadre_principal()->activation_changee();
    EXPECT_EQ(menu_montre(app), 1100u);
    EXPECT_TRUE(contient(touches(fenetre), ID_FORCER_COMPTE));

    app.ferme_programme();
    app.ExitInstance();
}

// The save options of the zone frame by the accounts of the machine: with one
// account anyone may choose; with more, the level of the account logged in
// decides.
TEST(MenusModes, TheZoneFramesSaveOptionsFollowTheAccountLevel)
{
    Machine m;
    struct Cas {
        const CompteTest* compte;
        bool actif;
    };
    const auto options_sauvegarde = [&](CZentApp& a, bool actif) {
        QMainWindow* f = a.cadre_principal()->main_window();
        EXPECT_EQ(item_actif(f, ID_SAUVEGARDE_AUTO), actif);
        EXPECT_EQ(item_actif(f, ID_SAUVEGARDE_MANUELLE), actif);
    };
    m.magasin_compte_integre();
    {
        SCOPED_TRACE("one account");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp seul(m.services());
        ASSERT_TRUE(seul.InitInstance());
        ASSERT_EQ(seul.nombre_comptes(), 1);
        ouvre_zones(m, seul);
        options_sauvegarde(seul, true);
        seul.ferme_programme();
        seul.ExitInstance();
    }
    m.magasin_comptes_connexions({k_lecteur_lea, k_responsable_paul, k_administrateur_alex});
    m.hote.expect_dialog(IDD_CONNEXION, connexion(k_responsable_paul)).expect_box(IDS_ASTUCE, IDOK);
    CZentApp plusieurs(m.services());
    ASSERT_TRUE(plusieurs.InitInstance());
    ouvre_zones(m, plusieurs);
    for (const Cas& c : {Cas{&k_responsable_paul, true}, Cas{&k_administrateur_alex, true}, Cas{&k_analyste_anna, false},
                         Cas{&k_lecteur_lea, false}}) {
        SCOPED_TRACE(CString(c.compte->nom).ToUtf8());
        if (c.compte != &k_responsable_paul)
            reconnecte(m, plusieurs, *c.compte);
        ASSERT_EQ(plusieurs.niveau_acces(), c.compte->niveau);
        options_sauvegarde(plusieurs, c.actif);
    }
    plusieurs.ferme_programme();
    plusieurs.ExitInstance();
}
