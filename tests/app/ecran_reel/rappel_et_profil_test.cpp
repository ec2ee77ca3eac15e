// The settings reminder of both modes and the counter's luminance profile
// as the window manager places them. The reminder comes when another
// parameter set is chosen in the form's list while an instrument on a line
// other than USB is linked; the profile comes from its keys' command, and
// its OK asks where to save the profile.

#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "app/profil_luminosite.h"
#include "model/reglages/editeur_antibio.h"
#include "model/reglages/editeur_compteur.h"
#include "model/reglages/reglages_application.h"
#include "parameters/dialog_graphe_lum.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "tests/controls/plot_layout.h"
#include "tests/parameters/antibio/faux_antibio.h"

#include <QComboBox>

#include <functional>

namespace {

class RappelEtProfil : public ProgrammeALEcran {
protected:
    void TearDown() override
    {
        if (app)
            app->reglages().installe_lien_instrument(nullptr);
        ProgrammeALEcran::TearDown();
    }
    // An instrument on a serial line, linked to the program.
    void relie_instrument()
    {
        auto lien = std::make_unique<LienEnregistre>();
        lien->type = 2;
        app->reglages().installe_lien_instrument(std::move(lien));
    }
    // A second set: the first one copied by the wizard that `bouton` of
    // `vue` opens, its pages walked with `suivant` to the end.
    void copie_par_assistant(CWnd& vue, int bouton, const std::function<CWnd*()>& editeur, int suivant)
    {
        ASSERT_TRUE(press(vue, bouton));
        for (int page = 0; page < 8 && editeur(); ++page) {
            ASSERT_TRUE(press(*editeur(), suivant)) << page;
            traite_evenements();
        }
        ASSERT_EQ(editeur(), nullptr);
    }
    // Another set chosen in the list `liste` of `vue` with the arrow keys,
    // as a user does: the reminder it brings, visited as `nom` and closed
    // with OK. Item 0 is the list's "Add" entry.
    void visite_rappel(CWnd& vue, int liste, const QString& nom)
    {
        auto* sets = qobject_cast<QComboBox*>(vue.control(liste));
        ASSERT_NE(sets, nullptr);
        ASSERT_GE(sets->count(), 3) << "two sets at least to choose from";
        bool ouvert = false;
        m.hote.expect_dialog(IDD_INFO_REGLAGES, [&](CDialog& d) {
            ouvert = true;
            visite(d.dialog(), nom);
            press(d, IDOK);
        });
        sets->setFocus();
        appuie(sets, sets->currentIndex() + 1 < sets->count() ? Qt::Key_Down : Qt::Key_Up);
        traite_evenements();
        EXPECT_TRUE(ouvert) << nom.toStdString();
        EXPECT_TRUE(m.hote.done());
    }
};

} // namespace

TEST_F(RappelEtProfil, TheSettingsReminderOfTheCounterMode)
{
    copie_par_assistant(formulaire(), IDC_DUPLIQUER_PARAMETRE,
                        [] { return dynamic_cast<CWnd*>(editeur_compteur_ouvert()); }, IDOK);
    relie_instrument();
    visite_rappel(formulaire(), IDC_LISTE_PRESETS, nom("compteur_rappel_reglages"));
}

TEST_F(RappelEtProfil, TheSettingsReminderOfTheZoneMode)
{
    passe_en_zones();
    copie_par_assistant(*reglages, IDC_DUPLIQUE_PARAMETRE_ANTIBIO,
                        [] { return dynamic_cast<CWnd*>(editeur_antibio()); }, IDC_ENREGISTRER_ANTIBIO);
    relie_instrument();
    visite_rappel(*reglages, IDC_LISTE_PARAMETRES_ANTIBIO, nom("zones_rappel_reglages"));
}

// The profile opens at the size the program gives it (782 x 494, within
// the screen), and every text of its plot, the readout of the point under
// the mouse too, lies whole inside the plot, itself inside the window.
TEST_F(RappelEtProfil, TheLuminanceProfileAndTheChooserOfItsOk)
{
    importe_plaque();
    for (UINT commande : {ID_PROFIL_HORIZONTAL, ID_PROFIL_VERTICAL}) {
        ASSERT_TRUE(execute_command(*app->cadre_principal(), commande));
        CDialogGrapheLum* profil = profil_luminosite_ouvert();
        ASSERT_NE(profil, nullptr) << commande;
        visite(profil->widget(), QStringLiteral("compteur_profil_luminosite_%1").arg(commande));
        QWidget* fenetre = profil->widget()->window();
        EXPECT_EQ(fenetre->size(), QSize(782, 494).boundedTo(dialog_room(fenetre)));
        QWidget* trace = profil->m_graphe.widget();
        EXPECT_TRUE(fenetre->rect().contains(QRect(trace->mapTo(fenetre, QPoint(0, 0)), trace->size())));
        profil->m_graphe.OnMouseMove(plot_layout(profil->m_graphe).plot.CenterPoint(), false);
        TextBoxesDC dc(trace->width(), trace->height());
        profil->m_graphe.OnPaint(dc, CRect(0, 0, trace->width(), trace->height()));
        ASSERT_GT(dc.texts.size(), 6u);
        for (const auto& [texte, r] : dc.texts)
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= trace->width() && r.bottom <= trace->height())
                << texte << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        EXPECT_TRUE(visite_choix(QStringLiteral("compteur_profil_luminosite_%1_choix").arg(commande),
                                 [&] { EXPECT_TRUE(press(*profil, IDOK)); }));
        EXPECT_EQ(profil_luminosite_ouvert(), nullptr);
    }
}
