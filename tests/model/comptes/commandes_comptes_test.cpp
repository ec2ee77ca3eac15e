// The account store's changes: every field of an account is either told by
// a line or refused, on the store as it is now, and the store's change and
// its lines are one unit (the trail refused or failing: the store's file
// byte for byte as it was).

#include "model/comptes/commandes_comptes.h"

#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using C = CCompte_utilisateur;
using Entree = std::pair<CString, CString>;

C compte(const char16_t* nom, const char16_t* mdp, int niveau, int verrou, int tentatives)
{
    C c;
    c.m_nom_utilisateur = nom;
    c.m_mot_de_passe = empreinte_mot_de_passe(nom, mdp);
    c.m_niveau_acces = niveau;
    c.m_date_mot_de_passe = u"2026-3-7 9:5:2";
    c.m_verrouille = verrou;
    c.m_nb_tentatives = tentatives;
    return c;
}

class CommandesComptes : public ::testing::Test {
protected:
    // The store as installed, written afresh.
    void SetUp() override
    {
        std::filesystem::remove(dossier / "zent_user_account.lock");
        CComptesUtilisateurs s(chemin);
        s.m_comptes = {compte(k_compte_integre, u"quorbadi72816", NIVEAU_MANAGER_ADMIN, 0, 0),
                       compte(u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR, 0, 0),
                       compte(u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE, 0, 1)};
        s.m_nb_comptes = 3;
        ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
        octets_installes = octets();
    }

    std::string octets() const
    {
        std::ifstream f((dossier / "zent_user_account.lock").string(), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    CComptesUtilisateurs relu() const
    {
        CComptesUtilisateurs s(chemin);
        EXPECT_TRUE(s.charge_comptes_utilisateurs());
        return s;
    }
    // The store's "bob" as this program holds it, freshly read.
    C bob() const { return relu().m_comptes.at(2); }

    TempFolder temporaire;
    std::filesystem::path dossier = temporaire.path() / "Zent_Velmorantics";
    CString chemin = CString::FromUtf8((dossier / "zent_user_account.lock").string());
    std::string octets_installes;
    RecordingUi ui;
    ManualClock horloge{std::chrono::sys_days{std::chrono::year{2026} / 12 / 18} + std::chrono::hours{7}};
};

// A trail whose lines note whether the store's lock was held while they
// were written (another program reading the store then waits for the
// lines), and fail when told to.
class TrailTemoin final : public AuditSink {
public:
    explicit TrailTemoin(std::filesystem::path verrou) : m_verrou(std::move(verrou)) {}
    bool ajoute_audit_trail(CString user, CString message) override
    {
        const int fd = ::open(m_verrou.c_str(), O_RDONLY | O_CLOEXEC);
        bool libre = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        verrou_tenu.push_back(!libre);
        if (echoue)
            return false;
        entries.emplace_back(std::move(user), std::move(message));
        return true;
    }
    std::vector<bool> verrou_tenu;
    std::vector<Entree> entries;
    bool echoue = false;

private:
    std::filesystem::path m_verrou;
};

struct CasChamp {
    std::string champ;
    AuteurChangement par;
    std::function<void(C&)> change;
    std::vector<Entree> lignes; // none: refused
};

} // namespace

// A copy of bob's account differing from the store's in one field alone,
// given to the one traced change by each kind of author: its line, or
// refused; with the trail refused, refused whatever the field, the store's
// file untouched.
TEST_F(CommandesComptes, EveryFieldOfAnAccountIsKeptWithItsLineOrRefused)
{
    using A = AuteurChangement;
    const std::vector<CasChamp> cas = {
        // An account is its name: another name is bob deleted and another made.
        {"nom_utilisateur", A::administrateur, [](C& c) { c.m_nom_utilisateur = u"bobby"; },
         {{u"admin", u"Create user account  Analyst \"bobby\""}, {u"admin", u"Delete user account \"bob\""}}},
        {"nom_utilisateur", A::utilisateur, [](C& c) { c.m_nom_utilisateur = u"bobby"; }, {}},
        {"mot_de_passe", A::utilisateur, [](C& c) { c.m_mot_de_passe = u"0123456789abcdef0123456789abcdef"; },
         {{u"bob", u"Change current user’s password"}}},
        {"mot_de_passe", A::administrateur, [](C& c) { c.m_mot_de_passe = u"0123456789abcdef0123456789abcdef"; },
         {{u"admin", u"Change password of user account \"bob\""}}},
        {"mot_de_passe", A::echec, [](C& c) { c.m_mot_de_passe = u"0123456789abcdef0123456789abcdef"; }, {}},
        {"niveau_acces", A::administrateur, [](C& c) { c.m_niveau_acces = NIVEAU_MANAGER; },
         {{u"admin", u"Change access level of user account \"bob\". Was before: Analyst. Now is: Manager"}}},
        {"niveau_acces", A::utilisateur, [](C& c) { c.m_niveau_acces = NIVEAU_MANAGER_ADMIN; }, {}},
        {"niveau_acces", A::connexion, [](C& c) { c.m_niveau_acces = NIVEAU_MANAGER_ADMIN; }, {}},
        {"date_mot_de_passe", A::utilisateur, [](C& c) { c.m_date_mot_de_passe = u"2030-1-1 0:0:0"; },
         {{u"bob", u"Change current user’s password"}}},
        {"date_mot_de_passe", A::echec, [](C& c) { c.m_date_mot_de_passe = u"2030-1-1 0:0:0"; }, {}},
        {"verrouille", A::administrateur, [](C& c) { c.m_verrouille = 1; },
         {{u"admin", u"The user account \"bob\" has been locked by the administrator \"admin\"."}}},
        {"verrouille", A::echec, [](C& c) { c.m_verrouille = 1; },
         {{u"bob", u"The user account \"bob\" has been locked due to excessive attempts of entering an invalid "
                   u"password."}}},
        {"verrouille", A::utilisateur, [](C& c) { c.m_verrouille = 1; }, {}},
        {"nb_tentatives", A::echec, [](C& c) { c.m_nb_tentatives = 2; }, {{u"bob", u"Login failed"}}},
        {"nb_tentatives", A::administrateur, [](C& c) { c.m_nb_tentatives = 0; }, {}},
        {"nb_tentatives", A::connexion, [](C& c) { c.m_nb_tentatives = 0; }, {}},
    };
    std::set<std::string> essayes, listes;
    for (const CasChamp& c : cas)
        essayes.insert(c.champ);
    for (const auto& c : champs_compte())
        listes.insert(c.nom);
    EXPECT_EQ(essayes, listes);

    for (const CasChamp& c : cas)
        for (const bool trace : {true, false}) {
            SCOPED_TRACE(c.champ + " by " + std::to_string(int(c.par)) + (trace ? "" : ", trail refused"));
            SetUp();
            CComptesUtilisateurs magasin(chemin);
            ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
            RecordingAudit audit;
            audit.refused = !trace;
            ui.boxes.clear();
            const IssueCompte issue = modifie_comptes(magasin, audit, c.par, u"admin", [&](std::vector<C>& comptes) {
                c.change(comptes.at(2));
                return RefusCompte::aucun;
            });
            if (trace && !c.lignes.empty()) {
                EXPECT_TRUE(issue.faite());
                EXPECT_EQ(audit.entries, c.lignes);
                std::vector<C> attendus = relu().m_comptes;
                EXPECT_EQ(magasin.m_comptes, attendus); // this program follows the file
                C voulu = compte(u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE, 0, 1);
                c.change(voulu);
                EXPECT_EQ(attendus.back(), voulu);
            } else {
                EXPECT_FALSE(issue.faite());
                EXPECT_EQ(issue.refus, trace ? RefusCompte::non_dit : RefusCompte::sans_trace);
                EXPECT_TRUE(audit.entries.empty());
                EXPECT_EQ(octets(), octets_installes);
                // A change nobody could trace is said to the user.
                EXPECT_EQ(ui.boxes.size(), trace ? 1u : 0u);
            }
        }
}

// The trail taking no line at the moment of the lock-out: the store as it
// was, byte for byte (the account unlocked, its count kept), and nothing
// counted; the same when the trail cannot be held at all.
TEST_F(CommandesComptes, ALockOutWhoseLineCannotBeWrittenLeavesTheAccountUnlocked)
{
    for (const bool tenu : {true, false}) {
        SCOPED_TRACE(tenu ? "the line's write fails" : "the trail refused");
        CComptesUtilisateurs magasin(chemin);
        ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
        RecordingAudit audit;
        audit.writes_fail = tenu;
        audit.refused = !tenu;
        const IssueCompte issue = applique_commande_compte(magasin, audit, u"bob", EchecConnexion{u"bob", 2});
        EXPECT_EQ(issue.refus, RefusCompte::sans_trace);
        EXPECT_FALSE(issue.echec.compte);
        EXPECT_FALSE(issue.echec.verrouille);
        EXPECT_EQ(octets(), octets_installes);
        EXPECT_EQ(magasin.m_comptes.at(2).m_verrouille, 0);
        EXPECT_EQ(magasin.m_comptes.at(2).m_nb_tentatives, 1);
    }
    // The trail usable: locked with its line, the count reset.
    CComptesUtilisateurs magasin(chemin);
    ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
    RecordingAudit audit;
    const IssueCompte issue = applique_commande_compte(magasin, audit, u"bob", EchecConnexion{u"bob", 2});
    EXPECT_TRUE(issue.echec.verrouille);
    EXPECT_EQ(bob().m_verrouille, 1);
    EXPECT_EQ(bob().m_nb_tentatives, 0);
    EXPECT_EQ(audit.entries.size(), 1u);
}

// Another program never reads the lock-out without its line: the line is
// written while the store's lock is held, and when it fails the store is
// put back before the lock is let go.
TEST_F(CommandesComptes, ALockOutAndItsLineAreOneUnitUnderTheStoresLock)
{
    for (const bool echoue : {false, true}) {
        SCOPED_TRACE(echoue ? "the line fails" : "the line written");
        SetUp();
        CComptesUtilisateurs magasin(chemin);
        ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
        TrailTemoin trail(dossier / ".zent_user_account.lock");
        trail.echoue = echoue;
        const IssueCompte issue = applique_commande_compte(magasin, trail, u"bob", EchecConnexion{u"bob", 2});
        EXPECT_EQ(trail.verrou_tenu, std::vector<bool>{true});
        EXPECT_EQ(issue.echec.verrouille, !echoue);
        EXPECT_EQ(bob().m_verrouille, echoue ? 0 : 1);
        if (echoue) {
            EXPECT_EQ(octets(), octets_installes);
        }
    }
}

// Each thing a user does to the store, with the lines the program has always
// written for it, applied to the store as it is now.
TEST_F(CommandesComptes, EachCommandWritesItsLinesWithItsChange)
{
    const CString hache = empreinte_mot_de_passe(u"bob", u"Bob-newpass-002");
    const CString forcee = k_date_changement_force;
    struct Cas {
        const char* quoi;
        CString auteur;
        CommandeCompte commande;
        std::vector<Entree> lignes;
        std::function<void(std::vector<C>&)> attendu; // from the store as installed
    };
    const std::vector<Cas> cas = {
        {"creation", u"admin", CreationCompte{u"mia", empreinte_mot_de_passe(u"mia", u"Mia-pass-00001"), NIVEAU_MANAGER, false, {}},
         {{u"admin", u"Create user account  Manager \"mia\""}},
         [](std::vector<C>& l) {
             C mia = compte(u"mia", u"Mia-pass-00001", NIVEAU_MANAGER, 0, 0);
             mia.m_date_mot_de_passe = k_date_changement_force;
             l.push_back(mia);
         }},
        {"suppression", u"admin", SuppressionCompte{u"bob"}, {{u"admin", u"Delete user account \"bob\""}},
         [](std::vector<C>& l) { l.pop_back(); }},
        {"modification", u"admin", ModificationCompte{u"bob", hache, NIVEAU_LECTEUR},
         {{u"admin", u"Change password of user account \"bob\""},
          {u"admin", u"Change access level of user account \"bob\". Was before: Analyst. Now is: Reader"}},
         [&](std::vector<C>& l) {
             l[2].m_mot_de_passe = hache;
             l[2].m_date_mot_de_passe = forcee;
             l[2].m_nb_tentatives = 0;
             l[2].m_niveau_acces = NIVEAU_LECTEUR;
         }},
        {"verrouillage", u"admin", VerrouillageCompte{u"bob"},
         {{u"admin", u"The user account \"bob\" has been locked by the administrator \"admin\"."}},
         [](std::vector<C>& l) { l[2].m_verrouille = 1; }},
        {"mot de passe", u"bob", ChangementMotDePasse{u"bob", hache}, {{u"bob", u"Change current user’s password"}},
         [&](std::vector<C>& l) {
             l[2].m_mot_de_passe = hache;
             l[2].m_date_mot_de_passe = u"2026-12-18 07:00:00";
         }},
        {"echec compte", u"bob", EchecConnexion{u"bob", 5}, {{u"bob", u"Login failed"}},
         [](std::vector<C>& l) { l[2].m_nb_tentatives = 2; }},
        {"echec sans limite", u"bob", EchecConnexion{u"bob", 0}, {{u"bob", u"Login failed"}}, [](std::vector<C>&) {}},
        {"connexion", u"bob", ConnexionReussie{u"bob"}, {{u"bob", u"Login successful"}},
         [](std::vector<C>& l) { l[2].m_nb_tentatives = 0; }},
        {"signature", u"bob", ConnexionReussie{u"bob", false}, {}, [](std::vector<C>& l) { l[2].m_nb_tentatives = 0; }},
        {"nom pris", u"admin", CreationCompte{u"bob", hache, NIVEAU_MANAGER, false, {}}, {}, [](std::vector<C>&) {}},
        {"premier pris", u"admin", CreationCompte{u"zoe", hache, NIVEAU_ADMINISTRATEUR, true, u"x"}, {},
         [](std::vector<C>&) {}},
        {"compte parti", u"admin", VerrouillageCompte{u"zoe"}, {}, [](std::vector<C>&) {}},
        {"tous", u"admin", SuppressionTousComptes{u"0123456789abcdef0123456789abcdef"},
         {{u"admin", u"Delete all user accounts"}},
         [](std::vector<C>& l) {
             l.resize(1);
             l[0].m_mot_de_passe = u"0123456789abcdef0123456789abcdef";
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        SetUp();
        CComptesUtilisateurs magasin(chemin);
        ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
        std::vector<C> attendus = magasin.m_comptes;
        c.attendu(attendus);
        RecordingAudit audit;
        applique_commande_compte(magasin, audit, c.auteur, c.commande);
        EXPECT_EQ(audit.entries, c.lignes);
        EXPECT_EQ(relu().m_comptes, attendus);
    }
}

// The first administrator made where there is no store yet: the built-in
// entry and the new account, one line; another made meanwhile refuses it.
TEST_F(CommandesComptes, TheFirstAdministratorMakesTheStoreWithTheBuiltInEntry)
{
    std::filesystem::remove(dossier / "zent_user_account.lock");
    CComptesUtilisateurs magasin(chemin);
    RecordingAudit audit;
    const CString hache = empreinte_mot_de_passe(u"anna", u"Anna-pass-0001");
    EXPECT_TRUE(applique_commande_compte(magasin, audit, u"sys",
                                         CreationCompte{u"anna", hache, NIVEAU_ADMINISTRATEUR, true, u"integre"})
                    .faite());
    EXPECT_EQ(audit.entries, (std::vector<Entree>{{u"sys", u"Create user account  Administrator \"anna\""}}));
    const std::vector<C> comptes = relu().m_comptes;
    ASSERT_EQ(comptes.size(), 2u);
    EXPECT_EQ(comptes[0], compte_integre(u"integre", horloge.now()));
    EXPECT_EQ(comptes[1].m_date_mot_de_passe, date_utc_texte(horloge.now()));
    // The line refused: no store made.
    std::filesystem::remove(dossier / "zent_user_account.lock");
    audit.writes_fail = true;
    EXPECT_FALSE(applique_commande_compte(magasin, audit, u"sys",
                                          CreationCompte{u"anna", hache, NIVEAU_ADMINISTRATEUR, true, u"integre"})
                     .faite());
    EXPECT_FALSE(std::filesystem::exists(dossier / "zent_user_account.lock"));
}
