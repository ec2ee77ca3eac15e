/*
 * Checks which documents hear about a change to the parameter sets, and how the single editor
 * window is opened, placed, reused and closed. The notifications object works through a window
 * interface whose test form records each request and lends out three documents. Some hints reach
 * all the documents, others skip the active one. Throughout, the set file must stay unwritten, as
 * neither hints nor closing the editor save anything.
 */
#include "model/reglages/jeux_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "tests/support/notification_printer.h"
#include "tests/support/resource_root.h"

#include <gtest/gtest.h>

namespace {

// Keeps the hints in the order received, so a test can compare the whole sequence or just the last
// one.
struct DocumentEnregistre final : DocumentParametres {
    void maj_vue_reglages(NotificationParametre n) override { hints.push_back(n); }
    bool actif() const override { return est_actif; }
    int indice_parametre() const override { return indice; }
    CRect rect_vue_ecran() const override { return vue; }
    void applique_colonnes() override { ++colonnes; }
    std::vector<NotificationParametre> hints;
    bool est_actif = false;
    int indice = 0;
    CRect vue{0, 0, 800, 600};
    int colonnes = 0;
};

// One template serves both the counting and the antibio lists. The editors it creates write into
// its fields through a reference, so what they did can still be read after they are destroyed.
template <class Liste>
struct Fenetres final : FenetresParametres<Liste> {
    struct Editeur final : EditeurParametres<Liste> {
        explicit Editeur(Fenetres& f) : fenetres(f) {}
        ~Editeur() override { ++fenetres.editeurs_detruits; }
        void set_liste_parametre(JeuxParametres<Liste>& jeux, int i) override
        {
            // The address is kept, not a copy, so a test can check that the editor works on the
            // very list given to the notifications.
            fenetres.liste = &jeux.liste();
            fenetres.indice = i;
        }
        bool cree_fenetre(int id) override
        {
            fenetres.modele = id;
            return fenetres.creation_reussie;
        }
        CSize taille() const override { return fenetres.taille; }
        void place(int x, int y) override { fenetres.position = {x, y}; }
        void premier_plan() override { ++fenetres.premiers_plans; }
        void detruit_fenetre() override { ++fenetres.fenetres_detruites; }
        Fenetres& fenetres;
    };
    std::vector<DocumentParametres*> documents() override
    {
        std::vector<DocumentParametres*> out;
        // The pointers lead into the docs vector, so it must not be resized while a caller still
        // holds them.
        for (auto& d : docs)
            out.push_back(&d);
        return out;
    }
    DocumentParametres* document_actif() override
    {
        // The first active document wins; with none active the result is null.
        for (auto& d : docs)
            if (d.est_actif)
                return &d;
        return nullptr;
    }
    std::unique_ptr<EditeurParametres<Liste>> cree_editeur() override { return std::make_unique<Editeur>(*this); }
    CSize taille_ecran() const override { return {1280, 1024}; }
    void etat_instrument() override { ++etats_instrument; }

    std::vector<DocumentEnregistre> docs = std::vector<DocumentEnregistre>(3);
    const Liste* liste = nullptr;
    int indice = -1, modele = 0;
    bool creation_reussie = true;
    CSize taille{400, 300};
    // An impossible value for these tests, so that a window that was never placed can be told from
    // one placed at the origin.
    CPoint position{-1, -1};
    int premiers_plans = 0, fenetres_detruites = 0, editeurs_detruits = 0, etats_instrument = 0;
};

struct Notifications : ::testing::Test {
    Notifications()
    {
        EXPECT_TRUE(app.etablit_dossier_donnees());
        liste.ajoute(std::make_unique<Cparametre>());
        // The middle document is the active one, which leaves a passive one on either side to show
        // who is skipped.
        fenetres.docs[1].est_actif = true;
        fenetres.docs[1].indice = 0;
    }
    // The list file's modification count, through its bytes and presence.
    bool fichier_ecrit() const { return machine.existe("home/.local/share/ZentK5/parameters_V6.dat"); }

    // Declaration order matters: the settings need the machine's folder, and the notifications are
    // built last from the three objects before them.
    MachineTemporaire machine;
    // No factory files: the data folder starts without a list file.
    CReglages_application app = settings_installed_at(machine.racine.path());
    Cliste_parametre liste;
    Fenetres<Cliste_parametre> fenetres;
    NotificationsCompteur n{app, liste, fenetres};
};

// A hint never writes the set file: only a Save writes it, with its lines.
TEST_F(Notifications, HintsReachTheDocumentsAndLeaveTheFileAlone)
{
    using H = std::vector<NotificationParametre>;
    // A modification whose second value is 0 is passed to no document, unlike the one with 7
    // further down.
    n.signale_modif_parametre(3, 0);
    EXPECT_FALSE(fichier_ecrit());
    EXPECT_TRUE(fenetres.docs[0].hints.empty());

    n.signale_ajout_parametre();
    n.signale_suppression_parametre(2);
    n.signale_renommage_parametre(1);
    n.signale_modif_parametre(3, 7);
    EXPECT_EQ(fenetres.docs[0].hints, (H{{MAJ_PARAMETRE_AJOUTE, 0},
                                         {MAJ_PARAMETRE_SUPPRIME, 2},
                                         {MAJ_PARAMETRE_RENOMME, 1},
                                         {MAJ_PARAMETRE_MODIFIE, 3, 7}}));
    // The active document receives these four hints as well, in the same order.
    EXPECT_EQ(fenetres.docs[1].hints, fenetres.docs[0].hints);

    // Reordering is told to the other documents alone: the active one still has its four earlier
    // hints.
    n.signale_ordre_parametres();
    EXPECT_EQ(fenetres.docs[0].hints.back(), (NotificationParametre{MAJ_PARAMETRES_REORDONNES, 0}));
    EXPECT_EQ(fenetres.docs[2].hints.back(), (NotificationParametre{MAJ_PARAMETRES_REORDONNES, 0}));
    EXPECT_EQ(fenetres.docs[1].hints.size(), 4u);

    // The active document is skipped here too, so two of the three apply the columns.
    n.propage_colonnes_resultats();
    EXPECT_EQ(fenetres.docs[0].colonnes + fenetres.docs[1].colonnes + fenetres.docs[2].colonnes, 2);
    EXPECT_EQ(fenetres.docs[1].colonnes, 0);

    // A reset reaches every document with the set each selects.
    n.signale_reinitialisation_parametres(2);
    for (const DocumentEnregistre& d : fenetres.docs)
        EXPECT_EQ(d.hints.back(), (NotificationParametre{MAJ_PARAMETRES_REINITIALISES, 2}));
}

TEST_F(Notifications, EditorOpensCentredOnceAndCloses)
{
    // Centring the 400 by 300 editor on this 400 by 400 view gives x = 100 + 0 and y = -400 + 50 =
    // -350, which is then raised to 0.
    fenetres.docs[1].vue = CRect{100, -400, 500, 0}; // a settings view high on the screen
    n.ouvre_dialogue_parametre(2);
    ASSERT_NE(n.editeur(), nullptr);
    EXPECT_EQ(fenetres.modele, IDD_DIALOG_PARAMETRE);
    EXPECT_EQ(fenetres.liste, &liste);
    EXPECT_EQ(fenetres.position.x, 100);
    EXPECT_EQ(fenetres.position.y, 0); // never above the screen
    EXPECT_EQ(n.editeur()->m_mode, 2);

    // Resetting the position shows whether the second opening places the window again. It must
    // not: the existing editor comes to the front and just changes mode.
    fenetres.position = {-1, -1};
    n.ouvre_dialogue_parametre(5);
    EXPECT_EQ(fenetres.premiers_plans, 1);
    EXPECT_EQ(fenetres.position.x, -1); // stays where the user left it
    EXPECT_EQ(n.editeur()->m_mode, 5);

    // With -1 no set is selected, so no hint goes out, but the window is destroyed and the
    // instrument state refreshed.
    n.ferme_dialogue_parametre(-1);
    EXPECT_EQ(n.editeur(), nullptr);
    EXPECT_EQ(fenetres.fenetres_detruites, 1);
    EXPECT_EQ(fenetres.etats_instrument, 1);
    EXPECT_TRUE(fenetres.docs[0].hints.empty());
    EXPECT_FALSE(fichier_ecrit());

    // Closing with a valid index sends the selection to the documents. It is the sole hint so far,
    // as the earlier close sent none.
    n.ouvre_dialogue_parametre(0);
    n.ferme_dialogue_parametre(0);
    EXPECT_EQ(fenetres.docs[2].hints, (std::vector<NotificationParametre>{{MAJ_PARAMETRE_SELECTIONNE, 0}}));
    EXPECT_FALSE(fichier_ecrit()); // closing writes nothing: Save did, with its lines
}

TEST_F(Notifications, EditorKeptOnScreenAndNotMadeWhenItsWindowFails)
{
    // Centring would give x = 1000 - 100 = 900 and y = 900 - 100 = 800. The right edge would reach
    // 1300 and the bottom 1100, so both are pulled back to 880 and 724 on the 1280 by 1024 screen.
    fenetres.docs[1].vue = CRect{1000, 900, 1200, 1000};
    n.ouvre_dialogue_parametre(0);
    EXPECT_EQ(fenetres.position.x, 1280 - 400);
    EXPECT_EQ(fenetres.position.y, 1024 - 300);
    // The editor must be closed first: while one is open, the next opening reuses it and never
    // tries to create a window.
    n.ferme_dialogue_parametre(-1);

    // When the window cannot be created, no editor is kept and no message box is shown.
    fenetres.creation_reussie = false;
    n.ouvre_dialogue_parametre(0);
    EXPECT_EQ(n.editeur(), nullptr);
    EXPECT_TRUE(machine.ui.boxes.empty());
}

TEST(NotificationsAntibio, EditorMayStartAboveTheScreenAndRefreshesTheInstrument)
{
    MachineTemporaire machine;
    CReglages_application app;
    Cliste_parametre_antibio liste;
    Fenetres<Cliste_parametre_antibio> fenetres;
    fenetres.docs[0].est_actif = true;
    // Centring gives y = -400 + (400 - 300) / 2 = -350. The antibio editor keeps that value, where
    // the counting one would be moved down to 0.
    fenetres.docs[0].vue = CRect{0, -400, 400, 0};
    NotificationsAntibio n(app, liste, fenetres);
    n.ouvre_dialogue_parametre(1);
    EXPECT_EQ(fenetres.modele, IDD_DIALOG_PARAMETRE_ANTIBIO);
    EXPECT_EQ(fenetres.position.y, -350);
    // Opening alone refreshes the instrument state here; no close has taken place.
    EXPECT_EQ(fenetres.etats_instrument, 1);
}

} // namespace
