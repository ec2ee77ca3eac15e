// SAVE and the forced count roll a full session over at the same sample,
// through the one rule; only the automatic chain's recordings differ.

#include "model/compteur/compte_force.h"
#include "model/compteur/flux_compte_force.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/parametre.h"
#include "model/reglages/reglages_application.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A session store that only counts: a roll-over starts an empty session.
class MagasinCompte final : public MagasinSession {
public:
    bool choisit_fichier() override { return true; }
    void enregistre(bool, std::chrono::system_clock::time_point) override
    {
        // Two counters on purpose: m_nombre restarts at a roll-over, m_rang runs on. With sessions
        // of 3, the third recording has both at 3, and the fourth has m_nombre at 1 and m_rang at
        // 4.
        ++m_nombre;
        ++m_rang;
    }
    void ecrit_ligne_csv() override {}
    void copie_images() override {}
    void exporte_json() override {}
    void signale_ajout() override {}
    void termine_session() override
    {
        // Notes the rank before emptying the session, so the list names the recording that filled
        // it.
        bascules.push_back(m_rang);
        m_nombre = 0;
    }
    void signale_images_non_ecrites() override {}
    int nombre_echantillons() const override { return m_nombre; }
    const CEchantillon_compteur& dernier_echantillon() const override { return m_dernier; }

    // The recordings (1 for the first) after which the session rolled over.
    std::vector<int> bascules;

private:
    int m_nombre = 0;
    int m_rang = 0;
    CEchantillon_compteur m_dernier;
};

// Seven leaves a remainder for sizes 2 and 3 (3 + 3 + 1), so the lists show repeated roll-overs
// and also that an unfinished session stays open.
constexpr int ENREGISTREMENTS = 7;

// Records through one store and one flux kept for the whole loop, because the session count has to
// carry over from one sample to the next.
std::vector<int> bascules_enregistrement(const ReglagesEnregistrement& reglages)
{
    MagasinCompte magasin;
    RecordingAudit audit;
    FluxEnregistrement flux(magasin, audit, nullptr, nullptr, nullptr);
    EntreeEnregistrement entree;
    entree.mode = reglages.mode_fonctionnement;
    entree.numero = u"S-1";
    entree.apercu = true;  // counted with the present options: no recount
    entree.reglages = reglages;
    for (int i = 0; i < ENREGISTREMENTS; ++i) {
        CEchantillon_compteur e;
        EXPECT_EQ(flux.enregistre(e, entree, {}).issue, IssueEnregistrement::enregistre);
    }
    return magasin.bascules;
}

// The same loop for the forced count. The store is what carries the session from one call to the
// next, and `parametre` must outlive the loop since the entry keeps only its address.
std::vector<int> bascules_compte_force(const ReglagesEnregistrement& reglages)
{
    MagasinCompte magasin;
    RecordingAudit audit;
    const Cparametre parametre;
    EntreeCompteForce entree;
    entree.parametre = &parametre;
    entree.numero = u"F-1";
    entree.reglages = reglages;
    DialogueCompteForce dialogue;
    // Answers at once with the same filled optional whatever the arguments, so the loop needs no
    // user and each pass can reach the recording.
    dialogue.saisit = [](int, long long) -> std::optional<CompteForce> { return CompteForce{12, 0, {}, {}}; };
    for (int i = 0; i < ENREGISTREMENTS; ++i) {
        CEchantillon_compteur e;
        EXPECT_EQ(force_compte(e, entree, dialogue, magasin, audit, nullptr), IssueCompteForce::enregistre);
    }
    return magasin.bascules;
}

} // namespace

// Runs both paths on identical settings and compares the ranks at which they closed a session.
TEST(BasculeSession, SaveAndForcedCountRollOverAtTheSameSample)
{
    struct Cas {
        const char* nom;
        const char16_t* chemin_sca;
        int mode_robot;
        int mode;
        int taille;
        std::vector<int> enregistrement;  // the roll-overs of SAVE
        std::vector<int> compte_force;    // and of the forced count
    };
    // Without a robot and with a session folder, both paths roll over at multiples of the size:
    // size 2 gives 2, 4, 6 and leaves recording 7 in an open session. An empty folder path stops
    // it, and so does a robot outside the automatic chain.
    const Cas cas[] = {
        {"no robot, stand-alone", u"/sca", ROBOT_ABSENT, MODE_AUTONOME, 3, {3, 6}, {3, 6}},
        {"no robot, semi-automatic", u"/sca", ROBOT_ABSENT, MODE_SEMI_AUTOMATIQUE, 2, {2, 4, 6}, {2, 4, 6}},
        {"no robot, one a session", u"/sca", ROBOT_ABSENT, MODE_AUTONOME, 1, {1, 2, 3, 4, 5, 6, 7},
         {1, 2, 3, 4, 5, 6, 7}},
        {"no session folder", u"", ROBOT_ABSENT, MODE_AUTONOME, 3, {}, {}},
        {"robot configured, stand-alone", u"/sca", 0, MODE_AUTONOME, 3, {}, {}},
        {"robot connected, semi-automatic", u"/sca", 1, MODE_SEMI_AUTOMATIQUE, 3, {}, {}},
        // The one difference: the chain's session closes on SAVE only.
        {"robot configured, automatic chain", u"/sca", 0, MODE_CHAINE_ROBOT, 3, {3, 6}, {}},
    };
    for (const Cas& c : cas) {
        // Fresh settings per case, and each helper builds its own store, so ranks start again at 1
        // and no case inherits an open session.
        ReglagesEnregistrement reglages;
        reglages.chemin_sca = c.chemin_sca;
        reglages.mode_robot = c.mode_robot;
        reglages.mode_fonctionnement = c.mode;
        reglages.nombre_images_session = c.taille;
        EXPECT_EQ(bascules_enregistrement(reglages), c.enregistrement) << c.nom;
        EXPECT_EQ(bascules_compte_force(reglages), c.compte_force) << c.nom;
    }
}
