// Every window of the colony-counter mode as the window manager places it,
// opened through the menus, keys and buttons a user has: the main window and
// its settings form, the dialogs of the menus, the Add wizard on every page
// (the Medium page under every plating), the parameter editor on every tab
// and its colour and spiral dialogs, the forced count and the sample record.

#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "app/a_propos.h"
#include "app/infos_systeme.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "model/reglages/editeur_compteur.h"
#include "parameters/compteur/dialog_parametre.h"
#include "platform/ui/frame.h"
#include "resource_ids.h"
#include "tests/support/image_files.h"
#include "tests/support/results_list.h"
#include "tests/support/synthetic_plate.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

namespace {

// Layout checks for the counter's settings form, added to what ProgrammeALEcran provides. They
// report through gtest expectations, so one run lists each control that fails. An ASSERT inside a
// helper leaves only that helper, and the test that called it goes on.
class FenetresCompteur : public ProgrammeALEcran {
protected:
    // Looked up afresh at each call, and null once no CDialog_parametre is open. The tests rely on
    // that null to see the wizard or editor close, so a result must not be kept across a press
    // that may end it.
    CDialog_parametre* editeur() { return dynamic_cast<CDialog_parametre*>(editeur_compteur_ouvert()); }

    // The settings form: every control in sight, or brought there by the
    // mouse wheel over the form, with COUNT and SAVE in sight all along.
    void verifie_formulaire(const QString& nom)
    {
        QWidget* volet = formulaire().widget();
        const QRect zone = volet->screen()->availableGeometry();
        // In sight means the whole rectangle: inside the screen's available area, then uncut by
        // any ancestor. A control half hidden at an edge counts as out of sight.
        const auto en_vue = [&](QWidget* w) {
            const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (!zone.contains(global))
                return false;
            // Qt still calls a control visible when it is scrolled out of its viewport, so each
            // parent's rectangle has to be tested as well as the visibility flag.
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
                    return false;
            return true;
        };
        QWidget* compter = formulaire().control(IDC_COMPTER);
        QWidget* enregistrer = formulaire().control(IDC_ENREGISTRER_ECHANTILLON);
        ASSERT_NE(compter, nullptr);
        ASSERT_NE(enregistrer, nullptr);
        const auto boutons_en_vue = [&](const std::string& quand) {
            EXPECT_TRUE(en_vue(compter)) << nom.toStdString() << ": COUNT out of sight " << quand;
            EXPECT_TRUE(en_vue(enregistrer)) << nom.toStdString() << ": SAVE out of sight " << quand;
        };
        boutons_en_vue("as the form opens");
        QScrollArea* defile = nullptr;
        // Only an area with something left to scroll is kept. When there is none, defile stays
        // null and a control out of sight fails without any wheel turn.
        for (QScrollArea* s : volet->findChildren<QScrollArea*>())
            if (s->isVisibleTo(volet) && s->verticalScrollBar()->maximum() > 0)
                defile = s;
        int controles = 0;
        for (QWidget* w : volet->findChildren<QWidget*>()) {
            const bool controle = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                  qobject_cast<QComboBox*>(w) || qobject_cast<QSlider*>(w);
            // The edit inside an editable combo box, or a button inside an edit, belongs to its
            // parent control and would otherwise be counted twice.
            if (!controle || !w->isVisibleTo(volet) || qobject_cast<QLineEdit*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QScrollBar*>(w->parentWidget()))
                continue;
            ++controles;
            if (!en_vue(w) && defile && defile->isAncestorOf(w)) {
                // The wheel over the form, as a user turns it, until the
                // control shows or the form can go no further.
                QScrollBar* barre = defile->verticalScrollBar();
                // The direction is fixed once, from the control's top relative to the scroll area:
                // at y = 900 the wheel turns down, at y = -40 it turns up. Deciding again at each
                // turn could make the form swing back and forth around a control too tall to fit.
                const bool descend = w->mapTo(defile, QPoint(0, 0)).y() > 0;
                for (int tour = 0; tour < 200 && !en_vue(w); ++tour) {
                    const int avant = barre->value();
                    const QPoint ici = defile->viewport()->rect().center();
                    // One notch of an ordinary wheel is an angle delta of 120, and a negative
                    // value scrolls down. The pixel delta stays empty, as with a plain mouse.
                    QWheelEvent roue(QPointF(ici), QPointF(defile->viewport()->mapToGlobal(ici)), QPoint(),
                                     QPoint(0, descend ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                     false);
                    // sendEvent delivers before it returns, so the bar's value can be compared
                    // with avant straight away.
                    QApplication::sendEvent(defile->viewport(), &roue);
                    // An unmoved bar means the end of the range. The loop stops there and the
                    // expectation below reports the control; the limit of 200 turns is only a
                    // backstop.
                    if (barre->value() == avant)
                        break;
                }
            }
            EXPECT_TRUE(en_vue(w)) << nom.toStdString() << ": " << w->metaObject()->className() << ' '
                                   << w->objectName().toStdString() << " \"" << w->property("text").toString().toStdString()
                                   << "\" cannot be brought in sight";
            // Checked again after each control, because the wheel may just have moved the form:
            // the two buttons must not scroll away with the rows.
            boutons_en_vue("with " + w->objectName().toStdString() + " in sight");
        }
        // Guards against a pass in which the loop found next to nothing to check.
        EXPECT_GT(controles, 10) << nom.toStdString();
        // The scroll position is not put back, so the picture shows the form as the last control
        // left it.
        photographie(principale(), nom);
    }

    // The form centred in its column and as wide as the column lets it be:
    // no wide empty band between the plate and the controls, nor beyond
    // them; every row in sight without a scroll bar.
    void verifie_bande(const QString& nom)
    {
        QWidget* image = cadre()->interne().GetPane(0, 0)->widget();
        QWidget* volet = formulaire().widget();
        // The extremes start reversed so that the first control found replaces both. With a column
        // 400 px wide and controls from x = 12 to x = 386, gauche is 12, droite 386 and au_dela
        // 14; the margins differ by 2, which still counts as centred.
        int gauche = volet->width();
        int droite = 0;
        for (QWidget* w : volet->findChildren<QWidget*>())
            if (w->isVisibleTo(volet) && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                          qobject_cast<QComboBox*>(w))) {
                const int x = w->mapTo(volet, QPoint(0, 0)).x();
                gauche = std::min(gauche, x);
                droite = std::max(droite, x + w->width());
            }
        // The image and the form have different parents, so both edges are mapped into the main
        // window before subtracting. A plate ending at 900 and a first control at 930 give a band
        // of 30, splitter bar included.
        const int bande = volet->mapTo(principale(), QPoint(gauche, 0)).x() -
                          image->mapTo(principale(), QPoint(image->width(), 0)).x();
        const int au_dela = volet->width() - droite;
        EXPECT_LE(bande, 40) << nom.toStdString() << ": an empty band of " << bande << " px beside the plate";
        EXPECT_LE(au_dela, 40) << nom.toStdString() << ": an empty band of " << au_dela << " px beyond the form";
        EXPECT_NEAR(gauche, au_dela, 2) << nom.toStdString() << ": the form is not centred in its column";
        for (QScrollArea* s : volet->findChildren<QScrollArea*>()) {
            EXPECT_EQ(s->verticalScrollBar()->maximum(), 0)
                << nom.toStdString() << ": a scroll bar on a form whose rows all fit";
        }
    }
};

} // namespace

TEST_F(FenetresCompteur, TheMainWindowItsSettingsFormAndItsRestoredSessions)
{
    visite(principale(), nom("compteur_principale"));
    verifie_formulaire(nom("compteur_formulaire"));
    verifie_bande(nom("compteur_formulaire"));

    // Two sessions, restored then maximised again.
    verifie_cadres_restaures(nom("compteur_sessions"),
                             {IDC_COMPTER, IDC_ENREGISTRER_ECHANTILLON, IDC_CHANGER_COULEUR, IDC_REVISER, IDC_SIGNER_REVISION,
                              IDC_SIGNER_APPROBATION, IDC_SIGNER_REJET},
                             {IDC_COMPTER, IDC_ENREGISTRER_ECHANTILLON});
    // Fatal, since the loop below would pass without checking anything if the sessions were gone.
    ASSERT_EQ(app->modele_compteur()->documents().size(), 2u);
    for (const auto& d : app->modele_compteur()->documents())
        if (auto* doc = dynamic_cast<CCompteurDoc*>(&*d)) {
            const QWidget* liste = CRapportCompteurView::de_document(doc)->widget();
            EXPECT_GE(liste->height(), 60) << "a results list " << liste->height() << " px tall";
        }
    verifie_formulaire(nom("compteur_formulaire_seconde_session"));
}

TEST_F(FenetresCompteur, TheDialogsOfTheMenusAndKeys)
{
    struct Cas {
        UINT commande;
        UINT dialogue;
        const char* nom;
    };
    // Imported before the loop, so that each command runs with a plate in the session.
    importe_plaque();
    for (const Cas& c : {Cas{ID_LISTE_AUDIT_TRAIL, IDD_LISTE_AUDIT_TRAIL, "liste_audit_trail"},
                         Cas{ID_HISTORIQUE_SESSION, IDD_HISTO_SESSION_MODIF, "historique_session"},
                         Cas{ID_COMPTES_UTILISATEURS, IDD_GESTION_COMPTES, "gestion_comptes"},
                         Cas{ID_A_PROPOS, IDD_A_PROPOS, "a_propos"},
                         Cas{ID_INFOS_SYSTEME, IDD_INFOS_SYSTEME, "infos_systeme"},
                         Cas{ID_FORCER_COMPTE, IDD_FORCE_COMPTE, "compte_force"}}) {
        SCOPED_TRACE(c.nom);
        bool ouvert = false;
        // The handler is registered before the command because the dialog is modal: it has to be
        // visited and ended from inside the call that opens it. The flag then proves that it
        // really appeared.
        m.hote.expect_dialog(c.dialogue, [&](CDialog& d) {
            ouvert = true;
            visite(d.dialog(), QStringLiteral("compteur_%1").arg(c.nom));
            visite_onglets(d.dialog(), QStringLiteral("compteur_%1").arg(c.nom));
            d.EndDialog(IDCANCEL);
        });
        execute_command(*app->cadre_principal(), c.commande);
        EXPECT_TRUE(ouvert);
        // Stops the test here, so that an unmet expectation is not carried into the next case.
        ASSERT_TRUE(m.hote.done());
    }
}

// The wizard on each page, the Medium page under every plating, forward
// with Next and back with Previous, then through to the end.
TEST_F(FenetresCompteur, TheAddWizardOnEveryPage)
{
    ASSERT_TRUE(press(formulaire(), IDC_AJOUTER_PARAMETRE));
    ASSERT_NE(editeur(), nullptr);
    QWidget* fenetre = editeur()->widget()->window();
    visite(fenetre, nom("assistant_ensemencement"));
    // Each round picks a plating, goes Next to the Medium page and comes back with Previous,
    // because the plating buttons are on the first page. The last round leaves IDC_TYPE_MANUEL
    // chosen for the walk that follows.
    for (int type : {IDC_TYPE_SPIRALE, IDC_TYPE_PETRIFILM, IDC_TYPE_SANITA_KUN, IDC_TYPE_COMPACT_DRY,
                     IDC_TYPE_MEMBRANES, IDC_TYPE_EASY_PLATE, IDC_TYPE_MANUEL}) {
        ASSERT_TRUE(press(*editeur(), type)) << type;
        if (type == IDC_TYPE_SPIRALE) {
            bool ouvert = false;
            m.hote.expect_dialog(IDD_DIALOG_SPIRAL, [&](CDialog& d) {
                ouvert = true;
                visite(d.dialog(), nom("assistant_volumes_spirale"));
                d.EndDialog(IDCANCEL);
            });
            ASSERT_TRUE(press(*editeur(), IDC_VOLUMES_SPIRALE));
            EXPECT_TRUE(ouvert);
        }
        // In the wizard IDOK acts as Next.
        ASSERT_TRUE(press(*editeur(), IDOK));
        visite(fenetre, QStringLiteral("assistant_milieu_%1").arg(type));
        ASSERT_TRUE(press(*editeur(), IDC_PRECEDENT));
        visite(fenetre, QStringLiteral("assistant_retour_%1").arg(type));
    }
    // Ends when the wizard closes or Next cannot be pressed; the bound of 8 keeps a page that
    // never advances from looping forever.
    for (int page = 1; page < 8 && editeur(); ++page) {
        if (editeur()->page_courante() == 3)  // the Color page: an entry's colour range
            if (press(*editeur(), IDC_CADRE_CLASSE_0))
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->objectName() == QString::number(IDD_PLAGE_COULEUR))
                        visite(w, nom("assistant_plage_couleur"));
        if (!press(*editeur(), IDOK))
            break;
        // Lets a pending close take effect before editeur() is asked again; fenetre may be used
        // only while the editor is still there.
        traite_evenements();
        if (editeur())
            visite(fenetre, QStringLiteral("assistant_page_%1").arg(page));
    }
}

// The editor opened by each "Change" button of the form, then on every tab.
TEST_F(FenetresCompteur, TheParameterEditorOnEveryTab)
{
    for (int bouton : {IDC_CHANGER_ENSEMENCEMENT, IDC_CHANGER_MILIEU, IDC_CHANGER_AFFICHAGE, IDC_CHANGER_COULEUR,
                       IDC_CHANGER_ECLAIRAGE}) {
        // A button that cannot be pressed is passed over and does not fail the test.
        if (!press(formulaire(), bouton))
            continue;
        ASSERT_NE(editeur(), nullptr) << bouton;
        visite(editeur()->widget(), QStringLiteral("editeur_compteur_change_%1").arg(bouton));
        // Cancelled and its events processed, so that the next button opens an editor of its own.
        ASSERT_TRUE(press(*editeur(), IDCANCEL));
        traite_evenements();
    }
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_OUVRE_EDITEUR_PARAMETRES));
    ASSERT_NE(editeur(), nullptr);
    QWidget* fenetre = editeur()->widget()->window();
    visite(fenetre, nom("editeur_compteur"));
    visite_onglets(fenetre, nom("editeur_compteur"));
    // An entry's colour range, beside its swatch on the Color tab.
    for (QTabBar* barre : fenetre->findChildren<QTabBar*>())
        if (barre->count() > 3 && barre->isTabEnabled(3))
            barre->setCurrentIndex(3);
    if (press(*editeur(), IDC_CADRE_CLASSE_0)) {
        traite_evenements();
        QWidget* plage = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QString::number(IDD_PLAGE_COULEUR))
                plage = w;
        // Unlike in the wizard's walk, a colour range that does not appear is a failure here.
        EXPECT_NE(plage, nullptr) << "the colour range did not open";
        if (plage)
            visite(plage, nom("editeur_compteur_plage_couleur"));
    }
    // Maximised by its title bar's button, then back.
    if (fenetre->windowFlags() & Qt::WindowMaximizeButtonHint) {
        fenetre->showMaximized();
        visite(fenetre, nom("editeur_compteur_maximise"));
        fenetre->showNormal();
        visite(fenetre, nom("editeur_compteur_restaure"));
    }
    ASSERT_TRUE(press(*editeur(), IDCANCEL));
    traite_evenements();
}

TEST_F(FenetresCompteur, TheRecordOfACountedSample)
{
    // Must come first: it produces the sample whose record is opened below. The form is checked
    // again because it now follows a count.
    compte_et_enregistre();
    verifie_formulaire(nom("compteur_formulaire_compte"));
    ouvre_fiche_compteur([&](CDialog& fiche) {
        visite(fiche.dialog(), nom("fiche_compteur"));
        visite_onglets(fiche.dialog(), nom("fiche_compteur"));
        fiche.EndDialog(IDCANCEL);
    });
}
