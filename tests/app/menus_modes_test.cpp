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

    app.definit_mode_compteur(false);
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    ASSERT_NE(app.modele_antibio()->OpenDocumentFile(CString(), true), nullptr);
    app.cadre_principal()->activation_changee();
    EXPECT_EQ(menu_montre(app), 100u);
    const std::vector<int> zones = touches(fenetre);
    EXPECT_TRUE(contient(zones, ID_ANALYSE_DOSSIER));
    EXPECT_TRUE(contient(zones, ID_COPIE_AUDIT_TRAIL));
    EXPECT_FALSE(contient(zones, ID_FORCER_COMPTE));
    // Save greyed with automatic save; the save options by level.
    app.reglages().definit_sauvegarde_automatique(true);
    EXPECT_FALSE(item_actif(fenetre, ID_ENREGISTRER_SESSION));
    EXPECT_FALSE(item_actif(fenetre, ID_ENREGISTRER_SESSION_SOUS));
    app.reglages().definit_sauvegarde_automatique(false);
    EXPECT_TRUE(item_actif(fenetre, ID_ENREGISTRER_SESSION));
    const struct {
        int comptes, niveau;
        bool actif;
    } cas[] = {{1, 1, true}, {2, 0, true}, {2, 3, true}, {2, 1, false}, {3, 2, false}};
    for (const auto& c : cas) {
        app.reglages().definit_nb_comptes(c.comptes);
        app.definit_niveau_acces(c.niveau);
        EXPECT_EQ(item_actif(fenetre, ID_SAUVEGARDE_AUTO), c.actif) << c.comptes << " " << c.niveau;
        EXPECT_EQ(item_actif(fenetre, ID_SAUVEGARDE_MANUELLE), c.actif);
    }
    app.reglages().definit_nb_comptes(1);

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
