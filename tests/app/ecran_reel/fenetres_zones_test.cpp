// Every window of the inhibition-zone mode as the window manager places it,
// opened through the menus and buttons a user has: the main window, the
// dialogs of the menus, the parameter editor from each "Change" button and
// on every tab at 6 and at 16 discs (a set of 16 discs too), maximised and
// restored, and the Add wizard on every page.

#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "antibio/antibio_doc.h"
#include "antibio/reglages_antibio_view.h"
#include "app/a_propos.h"
#include "app/infos_systeme.h"
#include "model/reglages/editeur_antibio.h"
#include "platform/ui/frame.h"
#include "resource_ids.h"

#include <QTabBar>

namespace {

class FenetresZones : public ProgrammeALEcran {
protected:
    void SetUp() override
    {
        ProgrammeALEcran::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            passe_en_zones();
    }
    CDialog* editeur() const { return dynamic_cast<CDialog*>(editeur_antibio()); }
    // Presses `id` on whichever tab of the editor shows it.
    bool presse_sur_un_onglet(int id)
    {
        for (QTabBar* barre : editeur()->widget()->findChildren<QTabBar*>())
            for (int i = 0; i < barre->count(); ++i) {
                if (!barre->isTabEnabled(i))
                    continue;
                barre->setCurrentIndex(i);
                if (press(*editeur(), id))
                    return true;
            }
        return false;
    }
};

} // namespace

TEST_F(FenetresZones, TheMainWindowAndTheDialogsOfTheMenus)
{
    visite(principale(), nom("zones_principale"));
    struct Cas {
        UINT commande;
        UINT dialogue;
        const char* nom;
    };
    for (const Cas& c : {Cas{ID_LISTE_AUDIT_TRAIL, IDD_LISTE_AUDIT_TRAIL, "liste_audit_trail"},
                         Cas{ID_HISTORIQUE_SESSION, IDD_HISTO_SESSION_MODIF, "historique_session"},
                         Cas{ID_COMPTES_UTILISATEURS, IDD_GESTION_COMPTES, "gestion_comptes"},
                         Cas{ID_A_PROPOS, IDD_A_PROPOS, "a_propos"},
                         Cas{ID_INFOS_SYSTEME, IDD_INFOS_SYSTEME, "infos_systeme"}}) {
        SCOPED_TRACE(c.nom);
        bool ouvert = false;
        m.hote.expect_dialog(c.dialogue, [&](CDialog& d) {
            ouvert = true;
            visite(d.dialog(), QStringLiteral("zones_%1").arg(c.nom));
            visite_onglets(d.dialog(), QStringLiteral("zones_%1").arg(c.nom));
            d.EndDialog(IDCANCEL);
        });
        execute_command(*app->cadre_principal(), c.commande);
        EXPECT_TRUE(ouvert);
        ASSERT_TRUE(m.hote.done());
    }
}

TEST_F(FenetresZones, TwoSessionsRestoredAndMaximised)
{
    verifie_cadres_restaures(nom("zones_sessions"),
                             {IDC_ANALYSE, IDC_CHANGE_ANTIBIOTIQUES, IDC_CHANGE_MILIEU, IDC_CHANGE_STANDARD,
                              IDC_CHANGE_ECLAIRAGE, IDC_NUMERO_ANTIBIO, IDC_COMMENTAIRE_ANTIBIO},
                             {IDC_ANALYSE, IDC_NUMERO_ANTIBIO});
}

TEST_F(FenetresZones, TheParameterEditorAtSixAndSixteenDiscs)
{
    for (int bouton : {IDC_CHANGE_STANDARD, IDC_CHANGE_MILIEU, IDC_CHANGE_ANTIBIOTIQUES, IDC_CHANGE_ECLAIRAGE}) {
        if (!press(*reglages, bouton))
            continue;
        ASSERT_NE(editeur(), nullptr) << bouton;
        visite(editeur()->widget(), QStringLiteral("editeur_zones_change_%1").arg(bouton));
        // Where the program placed it, centred on the report view; not
        // where the window manager's framing passed it by (the corner).
        const CRect vue = zones->rect_vue_ecran();
        const QRect cadre = cadre_de(editeur()->widget());
        EXPECT_TRUE(QRect(vue.left, vue.top, vue.Width(), vue.Height()).contains(cadre.center()))
            << bouton << ": frame at " << cadre.x() << ',' << cadre.y() << " off the report view at " << vue.left << ','
            << vue.top << ' ' << vue.Width() << 'x' << vue.Height();
        ASSERT_TRUE(press(*editeur(), IDC_ANNULER_ANTIBIO));
        traite_evenements();
    }
    ASSERT_TRUE(press(*reglages, IDC_CHANGE_ANTIBIOTIQUES));
    ASSERT_NE(editeur(), nullptr);
    QWidget* fenetre = editeur()->widget()->window();
    for (int nombre : {IDC_NOMBRE_16, IDC_NOMBRE_6, IDC_NOMBRE_16}) {
        ASSERT_TRUE(presse_sur_un_onglet(nombre)) << nombre;
        visite(fenetre, QStringLiteral("editeur_zones_%1").arg(nombre));
        visite_onglets(fenetre, QStringLiteral("editeur_zones_%1").arg(nombre));
        // Maximised by its title bar's button, then back.
        fenetre->showMaximized();
        visite(fenetre, QStringLiteral("editeur_zones_%1_maximise").arg(nombre));
        fenetre->showNormal();
        visite(fenetre, QStringLiteral("editeur_zones_%1_restaure").arg(nombre));
    }
    // The set saved at 16 discs: the editor opened from each "Change"
    // button holds the 16 lists from the start, on every tab.
    ASSERT_TRUE(press(*editeur(), IDC_ENREGISTRER_ANTIBIO));
    traite_evenements();
    ASSERT_EQ(editeur(), nullptr);
    for (int bouton : {IDC_CHANGE_ANTIBIOTIQUES, IDC_CHANGE_STANDARD, IDC_CHANGE_MILIEU, IDC_CHANGE_ECLAIRAGE}) {
        if (!press(*reglages, bouton))
            continue;
        ASSERT_NE(editeur(), nullptr) << bouton;
        QWidget* seize = editeur()->widget()->window();
        visite(seize, QStringLiteral("editeur_zones_16_change_%1").arg(bouton));
        visite_onglets(seize, QStringLiteral("editeur_zones_16_change_%1").arg(bouton));
        ASSERT_TRUE(press(*editeur(), IDC_ANNULER_ANTIBIO));
        traite_evenements();
    }
}

TEST_F(FenetresZones, TheAddWizardOnEveryPageAtSixteenDiscs)
{
    ASSERT_TRUE(press(*reglages, IDC_NOUVEAU_PARAMETRE_ANTIBIO));
    ASSERT_NE(editeur(), nullptr);
    QWidget* fenetre = editeur()->widget()->window();
    visite(fenetre, nom("assistant_zones_page_0"));
    for (int page = 1; page < 6 && editeur(); ++page) {
        press(*editeur(), IDC_NOMBRE_16);
        if (!press(*editeur(), IDC_ENREGISTRER_ANTIBIO))
            break;
        traite_evenements();
        if (!editeur())
            break;
        visite(fenetre, QStringLiteral("assistant_zones_page_%1").arg(page));
        if (press(*editeur(), IDC_PRECEDENT_ANTIBIO)) {
            visite(fenetre, QStringLiteral("assistant_zones_retour_%1").arg(page));
            ASSERT_TRUE(press(*editeur(), IDC_ENREGISTRER_ANTIBIO));
        }
    }
    if (editeur()) {
        ASSERT_TRUE(press(*editeur(), IDC_ANNULER_ANTIBIO));
        traite_evenements();
    }
}
