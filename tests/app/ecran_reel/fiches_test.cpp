// The record dialogs of both modes as the window manager places them, and
// every window a button of theirs opens: the record's parameter editor,
// its history, the print dialog, the PDF and image choosers, the box that
// confirms a review's signature, and the comment a new number asks for.

#include "tests/app/ecran_reel/boites_a_l_ecran.h"
#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "antibio/rapport_antibio_view.h"
#include "platform/core/paths.h"
#include "tests/support/results_list.h"
#include "tests/support/window/shown_windows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace fs = std::filesystem;

namespace {

fs::path photo_zones() { return fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg"; }

class Fiches : public ProgrammeALEcran {
protected:
    // The chooser button `bouton` of `fiche` opens, visited as `nom` and cancelled.
    void visite_choix_de(CDialog& fiche, int bouton, const QString& nom)
    {
        EXPECT_TRUE(visite_choix(nom, [&] { EXPECT_TRUE(press(fiche, bouton)) << nom.toStdString(); }))
            << nom.toStdString();
    }
    // The modal dialog `dialogue` button `bouton` of `fiche` opens, visited
    // as `nom` and cancelled.
    void visite_dialogue(CDialog& fiche, int bouton, UINT dialogue, const QString& nom)
    {
        bool ouvert = false;
        m.hote.expect_dialog(dialogue, [&](CDialog& d) {
            ouvert = true;
            visite(d.dialog(), nom);
            d.EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(press(fiche, bouton)) << nom.toStdString();
        EXPECT_TRUE(ouvert) << nom.toStdString();
    }
    // The print dialog of `bouton`, visited as `nom` and cancelled.
    void visite_impression(CDialog& fiche, int bouton, const QString& nom)
    {
        BoitesALEcran boites;
        boites.attend_impression(nom);
        EXPECT_TRUE(press(fiche, bouton)) << nom.toStdString();
        traite_evenements();
        EXPECT_TRUE(boites.fini()) << nom.toStdString();
    }
    // A new number, then `bouton` that takes it: the comment it asks for,
    // visited as `nom` and cancelled (the number goes back).
    void visite_commentaire(CDialog& fiche, int numero, int bouton, const QString& nom)
    {
        fiche.SetDlgItemText(numero, u"renumbered-7");
        visite_dialogue(fiche, bouton, IDD_AJOUT_COMMENTAIRE, nom);
        EXPECT_FALSE(fiche.ended()) << nom.toStdString();
        fiche.EndDialog(IDCANCEL);
    }
};

} // namespace

TEST_F(Fiches, TheCounterRecordAndTheWindowsOfItsButtons)
{
    compte_et_enregistre();
    ouvre_fiche_compteur([&](CDialog& fiche) {
        visite(fiche.dialog(), nom("fiche_compteur"));
        visite_onglets(fiche.dialog(), nom("fiche_compteur"));

        // The record's own set in the parameter editor, beside the record.
        EXPECT_TRUE(press(fiche, IDC_EC_PARAMETRES));
        traite_evenements();
        QWidget* editeur = shown_dialog(IDD_DIALOG_PARAMETRE);
        EXPECT_NE(editeur, nullptr) << "the record's parameter editor did not open";
        if (editeur) {
            visite(editeur, nom("fiche_compteur_parametres"));
            visite_onglets(editeur, nom("fiche_compteur_parametres"));
            if (auto* annuler = editeur->findChild<QAbstractButton*>(QString::number(IDCANCEL)))
                annuler->click();
            traite_evenements();
            EXPECT_EQ(shown_dialog(IDD_DIALOG_PARAMETRE), nullptr) << "the record's editor stayed open";
        }
        visite_dialogue(fiche, IDC_EC_HISTORIQUE, IDD_HISTO_MODIF, nom("fiche_compteur_historique"));
        visite_impression(fiche, IDC_EC_IMPRIME, nom("fiche_compteur_impression"));
        visite_choix_de(fiche, IDC_EC_PDF, nom("fiche_compteur_choix_pdf"));
        visite_choix_de(fiche, IDC_EC_EXPORTE_IMAGE, nom("fiche_compteur_choix_image"));

        // A review's signature is confirmed first.
        {
            BoitesALEcran boites;
            boites.attend_boite(IDS_CONFIRME_SIGNATURE, IDNO, nom("fiche_compteur_boite_signature"));
            EXPECT_TRUE(press(fiche, IDC_EC_SIGNE_REVISION));
            EXPECT_TRUE(boites.fini());
        }
        // REVIEW takes a new number with its reason.
        visite_commentaire(fiche, IDC_EC_NUMERO, IDC_EC_REVISE, nom("fiche_compteur_commentaire"));
    });
    EXPECT_TRUE(m.hote.done());
}

TEST_F(Fiches, TheCounterRecordKeepsItsSizeThroughTypedDilutionsAndRecounts)
{
    compte_et_enregistre();
    ouvre_fiche_compteur([&](CDialog& fiche) {
        QWidget* fenetre = fiche.dialog();
        visite(fenetre, nom("fiche_compteur_taille"));
        const QSize taille = fenetre->size();
        auto* dilution = qobject_cast<QComboBox*>(fiche.control(IDC_EC_DILUTION));
        ASSERT_NE(dilution, nullptr);
        ASSERT_NE(dilution->lineEdit(), nullptr);
        // Each control as wide as it shows, wholly across the dialog: none
        // pushed or cut past its right edge.
        const auto tout_dedans = [&](const std::string& quand) {
            for (QWidget* w : fenetre->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(fenetre) || w->objectName().isEmpty() || !w->objectName().front().isDigit())
                    continue;
                const int gauche = w->mapTo(fenetre, QPoint(0, 0)).x();
                EXPECT_TRUE(gauche >= 0 && gauche + w->width() <= fenetre->width())
                    << quand << ": control " << w->objectName().toStdString() << " \""
                    << w->property("text").toString().toStdString() << "\" at " << gauche << ".." << gauche + w->width()
                    << " outside the dialog's width " << fenetre->width();
                for (QWidget* p = w->parentWidget(); p && p != fenetre; p = p->parentWidget()) {
                    const int x = w->mapTo(p, QPoint(0, 0)).x();
                    if (x < 0 || x + w->width() > p->width()) {
                        ADD_FAILURE() << quand << ": control " << w->objectName().toStdString() << " cut across by "
                                      << p->metaObject()->className();
                        break;
                    }
                }
            }
        };
        tout_dedans("as it opens");
        struct Etape {
            const char* dilution;  // typed into the list's edit; null: a recount
            int bouton;            // pressed for a recount (debris) or a forced count
        };
        for (const Etape& e : {Etape{"1/5", 0}, Etape{"1e-12", 0}, Etape{nullptr, IDC_EC_DEBRIS_PLUS},
                               Etape{"0.000001", 0}, Etape{nullptr, IDC_EC_FORCE_9999}, Etape{"123456789/7", 0},
                               Etape{nullptr, IDC_EC_FORCE_ZERO}, Etape{nullptr, IDC_EC_DEBRIS_MOINS}, Etape{"1", 0},
                               Etape{"1e-9", 0}}) {
            const std::string quand = e.dilution ? std::string("dilution ") + e.dilution : "recount " + std::to_string(e.bouton);
            if (e.dilution) {
                QLineEdit* champ = dilution->lineEdit();
                champ->setFocus();
                champ->selectAll();
                QTest::keyClick(champ, Qt::Key_Backspace);
                QTest::keyClicks(champ, QString::fromLatin1(e.dilution));
            } else {
                EXPECT_TRUE(press(fiche, e.bouton)) << quand;
            }
            traite_evenements();
            ASSERT_TRUE(attend_fenetre_placee(fenetre)) << quand;
            EXPECT_EQ(fenetre->size(), taille) << quand << ": " << fenetre->width() << 'x' << fenetre->height()
                                               << " instead of " << taille.width() << 'x' << taille.height();
            tout_dedans(quand);
        }
        visite(fenetre, nom("fiche_compteur_taille_apres"));
        fiche.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(m.hote.done());
}

TEST_F(Fiches, TheZoneRecordAndTheWindowsOfItsButtons)
{
    if (!fs::exists(photo_zones()))
        GTEST_SKIP() << "no test photograph at " << photo_zones();
    passe_en_zones();
    m.hote.expect_file({from_fs_path(photo_zones())}).expect_box(IDS_IMAGE_NON_CARREE, IDOK);
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
    traite_evenements();
    ASSERT_TRUE(press(*reglages, IDC_ANALYSE));
    traite_evenements();
    ASSERT_EQ(zones->echantillons().size(), 1u);
    const CResultats_antibio& grille = CRapportAntibioView::de_document(zones)->resultats();
    bool ouvert = false;
    m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& fiche) {
        ouvert = true;
        visite(fiche.dialog(), nom("fiche_zones"));
        visite_onglets(fiche.dialog(), nom("fiche_zones"));
        visite_dialogue(fiche, IDC_FA_HISTORIQUE, IDD_HISTO_MODIF, nom("fiche_zones_historique"));
        visite_impression(fiche, IDC_FA_IMPRIME, nom("fiche_zones_impression"));
        visite_choix_de(fiche, IDC_FA_PDF, nom("fiche_zones_choix_pdf"));
        visite_choix_de(fiche, IDC_FA_EXPORTE_IMAGE, nom("fiche_zones_choix_image"));
        visite_commentaire(fiche, IDC_FA_NUMERO, IDOK, nom("fiche_zones_commentaire"));
    });
    double_click_row(*grille.arbre(), grille.table().ligne_echantillon(0));
    EXPECT_TRUE(ouvert);
    EXPECT_TRUE(m.hote.done());
}
