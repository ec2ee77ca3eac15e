// Several programs on one machine folder, each a process of its own
// (zent_programme_parametres), each applying its own change through the
// model: the set file holds every program's change, the trail's lines say
// what the file holds, a field both changed is asked, a name both take is
// made once, and a file another user filled with other bytes is left as it
// is.

#include "model/reglages/liste_parametre.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "security/audit/audit_trail.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits.h"
#include "security/comptes/droits_actuels.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// One running program, driven line by line.
class Programme {
public:
    explicit Programme(const TempFolder& dossier)
    {
        int entree[2], sortie[2];
        if (::pipe(entree) != 0 || ::pipe(sortie) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
        posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
        for (int fd : {entree[0], entree[1], sortie[0], sortie[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const std::string chemin = ZENT_PROGRAMME_PARAMETRES;
        const std::string racine = dossier.path().string();
        char* args[] = {const_cast<char*>(chemin.c_str()), const_cast<char*>(racine.c_str()), nullptr};
        if (posix_spawn(&m_pid, chemin.c_str(), &actions, nullptr, args, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(entree[0]);
        ::close(sortie[1]);
        m_entree = ::fdopen(entree[1], "w");
        m_sortie = ::fdopen(sortie[0], "r");
    }
    ~Programme()
    {
        if (m_entree) {
            std::fputs("fin\n", m_entree);
            std::fclose(m_entree);
        }
        if (m_sortie)
            std::fclose(m_sortie);
        if (m_pid > 0) {
            int etat = 0;
            ::waitpid(m_pid, &etat, 0);
        }
    }
    Programme(const Programme&) = delete;
    Programme& operator=(const Programme&) = delete;

    // The program's answer: "ok" or "refus", then the boxes it showed.
    std::string dit(const std::string& commande)
    {
        if (!m_entree || !m_sortie)
            return "absent";
        std::fputs((commande + "\n").c_str(), m_entree);
        std::fflush(m_entree);
        char ligne[512] = {};
        if (!std::fgets(ligne, sizeof ligne, m_sortie))
            return "fini";
        std::string r = ligne;
        if (!r.empty() && r.back() == '\n')
            r.pop_back();
        return r;
    }

private:
    pid_t m_pid = -1;
    FILE* m_entree = nullptr;
    FILE* m_sortie = nullptr;
};

struct HoteTrail final : AuditTrailHost {
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}
    void ferme_ecran_accueil() override {}
};

std::string ascii(const std::string& utf16)
{
    std::string out;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2)
        if (utf16[i + 1] == '\0')
            out += utf16[i];
    return out;
}

struct DossierPartage : ::testing::Test {
    DossierPartage()
    {
        fs::create_directories(racine.path() / "common/audit");
        fs::create_directories(racine.path() / "common/Zent_Velmorantics");
        HoteTrail hote;
        CAuditTrail(from_fs_path(racine / "common/audit"), from_fs_path(racine / "common/audit_backup.log"), hote)
            .cree_audit_trail();
    }
    fs::path fichier() const { return racine / "common/Zent_Velmorantics/parameters_V6.dat"; }
    std::unique_ptr<Cliste_parametre> lit() const
    {
        auto l = std::make_unique<Cliste_parametre>();
        CFile f(from_fs_path(fichier()), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        EXPECT_TRUE(l->serialise(ar, true));
        return l;
    }
    const Cparametre& set(const Cliste_parametre& l, const char16_t* nom) const
    {
        const int i = l.cherche_nom(nom);
        EXPECT_GE(i, 0);
        return *l.element(std::max(i, 0));
    }
    // Every line of the trail, in ASCII.
    std::vector<std::string> lignes() const
    {
        std::string tout;
        for (const auto& f : fs::directory_iterator(racine / "common/audit"))
            if (f.path().filename().string().find("user_accounts") == std::string::npos)
                tout += ascii(read_file(f.path()));
        std::vector<std::string> l;
        size_t debut = 0;
        for (size_t fin; (fin = tout.find('\n', debut)) != std::string::npos; debut = fin + 1)
            l.push_back(tout.substr(debut, fin - debut));
        return l;
    }
    bool contient(const std::string& texte) const
    {
        for (const std::string& l : lignes())
            if (l.find(texte) != std::string::npos)
                return true;
        return false;
    }

    TempFolder racine;
};

} // namespace

// Two programs change different fields of one set, then a third reorders
// the list it loaded before both: the file holds both changes and the
// order, and every line's values are the file's.
TEST_F(DossierPartage, DifferentFieldsThenReorderKeepEveryChange)
{
    Programme a(racine), b(racine), c(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(a.dit("cree Autre"), "ok");
    for (Programme* p : {&a, &b, &c})
        ASSERT_EQ(p->dit("charge"), "ok");
    ASSERT_EQ(a.dit("champ Default_parameters debris 0.40"), "ok");
    ASSERT_EQ(b.dit("champ Default_parameters limites 1"), "ok");
    ASSERT_EQ(b.dit("debut Default_parameters"), "ok");
    ASSERT_EQ(b.dit("edite sensibilite 60"), "ok");
    ASSERT_EQ(b.dit("garde"), "ok");
    ASSERT_EQ(c.dit("deplace Autre 0"), "ok");

    const auto l = lit();
    ASSERT_EQ(l->GetCount(), 2);
    EXPECT_EQ(l->element(0)->m_nom, CString(u"Autre"));
    const Cparametre& d = set(*l, u"Default parameters");
    EXPECT_FLOAT_EQ(d.m_diametre_debris, 0.40f);
    EXPECT_EQ(d.m_limites, 1);
    EXPECT_EQ(d.m_sensibilite, 60);
    EXPECT_TRUE(contient("debris: 0.00 -> 0.40"));
    EXPECT_TRUE(contient("limites: 0 -> 1"));
    EXPECT_TRUE(contient("sensibilite: 50 -> 60"));
    // B never wrote the debris it held: no line of it says 0.00 again.
    EXPECT_FALSE(contient("debris: 0.40 -> 0.00"));
}

// Both programs change one field: the second is asked, and what it answers
// is what the file holds and what its line says.
TEST_F(DossierPartage, OneFieldChangedByBothIsAsked)
{
    for (const bool applique : {true, false}) {
        fs::remove(fichier());
        Programme a(racine), b(racine);
        ASSERT_EQ(a.dit("charge"), "ok");
        ASSERT_EQ(b.dit("charge"), "ok");
        ASSERT_EQ(b.dit("debut Default_parameters"), "ok");
        ASSERT_EQ(b.dit("edite sensibilite 70"), "ok");
        ASSERT_EQ(a.dit("champ Default_parameters sensibilite 60"), "ok");
        ASSERT_EQ(b.dit(applique ? "reponse oui" : "reponse non"), "ok");
        const auto lignes_avant = lignes().size();
        const std::string r = b.dit("garde");
        EXPECT_NE(r.find("[Another program changed the sensitivity of the parameter set \"Default parameters\""), std::string::npos) << r;
        EXPECT_EQ(lit()->element(0)->m_sensibilite, applique ? 70 : 60);
        // Kept: its one line says what the file held and holds; theirs: no line.
        EXPECT_EQ(lignes().size(), lignes_avant + (applique ? 1 : 0));
        EXPECT_EQ(lignes().back().find("sensibilite: 60 -> 70") != std::string::npos, applique);
    }
    EXPECT_FALSE(contient("sensibilite: 50 -> 70"));
}

// Two programs create one name at once: one set of that name, the other
// program told why.
TEST_F(DossierPartage, OneNameCreatedByBothIsMadeOnce)
{
    Programme a(racine), b(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(b.dit("charge"), "ok");
    EXPECT_EQ(a.dit("cree DUP"), "ok");
    const std::string r = b.dit("cree DUP");
    EXPECT_EQ(r.rfind("refus [The parameter set \"DUP\" was not saved: another program has just saved a set of that name", 0), 0u) << r;
    const auto l = lit();
    int n = 0;
    for (const auto& p : *l)
        n += p->m_nom == u"DUP" ? 1 : 0;
    EXPECT_EQ(n, 1);
    // Once it has read the file again, a change of that set reaches the
    // one set of that name.
    ASSERT_EQ(b.dit("charge"), "ok");
    ASSERT_EQ(b.dit("champ DUP debris 0.77"), "ok");
    EXPECT_FLOAT_EQ(set(*lit(), u"DUP").m_diametre_debris, 0.77f);
}

// A set another program deleted is not brought back by a reorder.
TEST_F(DossierPartage, ReorderDoesNotBringBackADeletedSet)
{
    Programme a(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(a.dit("cree RN"), "ok");
    {
        Programme b(racine);
        ASSERT_EQ(b.dit("charge"), "ok");
        // b deletes RN as the list's deletion does: the file without it.
        const auto l = lit();
        l->retire(l->cherche_nom(u"RN"));
        CFile f(from_fs_path(fichier()), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        l->enregistre(ar);
        ar.Close();
    }
    ASSERT_EQ(a.dit("deplace RN 1"), "ok");
    EXPECT_LT(lit()->cherche_nom(u"RN"), 0);
}

// Another user's bytes where the set file stands: every change is refused
// and told, and the file keeps its bytes.
TEST_F(DossierPartage, SetFileOfOtherBytesIsNeverRewritten)
{
    Programme a(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(a.dit("cree Autre"), "ok");
    std::mt19937 hasard(7);
    std::string octets(4096, '\0');
    for (char& c : octets)
        c = char(hasard());
    write_file(fichier(), octets);
    for (const char* commande : {"champ Default_parameters debris 0.5", "cree Nouveau", "deplace Autre 0"}) {
        const std::string r = a.dit(commande);
        EXPECT_EQ(r.substr(0, 5), "refus") << commande;
        EXPECT_NE(r.find("cannot be read as ZENT writes it"), std::string::npos) << commande << r;
        EXPECT_EQ(read_file(fichier()), octets) << commande;
    }
    EXPECT_FALSE(contient("Nouveau"));
    EXPECT_FALSE(contient("debris: 0.00 -> 0.50"));
}

namespace {

struct ComptesPartages : DossierPartage {
    fs::path magasin() const { return racine / "common/comptes/user_accounts.txt"; }
    std::vector<CCompte_utilisateur> comptes() const
    {
        CComptesUtilisateurs c(from_fs_path(magasin()));
        EXPECT_TRUE(c.charge_comptes_utilisateurs());
        return c.m_comptes;
    }
    std::optional<CCompte_utilisateur> compte(const char16_t* nom) const
    {
        for (const CCompte_utilisateur& c : comptes())
            if (c.m_nom_utilisateur == nom)
                return c;
        return std::nullopt;
    }
    int nombre(const char16_t* nom) const
    {
        int n = 0;
        for (const CCompte_utilisateur& c : comptes())
            n += c.m_nom_utilisateur == nom ? 1 : 0;
        return n;
    }
    // A store with its first administrator and `autres` accounts made by
    // one program.
    void prepare(std::initializer_list<std::pair<const char*, int>> autres)
    {
        Programme p(racine);
        ASSERT_EQ(p.dit("charge"), "ok");
        ASSERT_EQ(p.dit("premier admin"), "ok");
        for (const auto& [nom, niveau] : autres) {
            ASSERT_EQ(p.dit(std::string("compte ") + nom), "ok");
            ASSERT_EQ(p.dit(std::string("niveau ") + nom + " " + std::to_string(niveau)), "ok");
        }
    }
};

} // namespace

// Two programs make the first administrator at once, under one name or two:
// one is made, the other told; the one made keeps its own password.
TEST_F(ComptesPartages, FirstAdministratorMadeOnce)
{
    for (const char* second : {"admin", "autre"}) {
        fs::remove(magasin());
        Programme a(racine), b(racine);
        ASSERT_EQ(a.dit("charge"), "ok");
        ASSERT_EQ(b.dit("charge"), "ok");
        ASSERT_EQ(a.dit("premier admin secret-a"), "ok");
        EXPECT_EQ(b.dit(std::string("premier ") + second + " secret-b"),
                  "refus [The first administrator was not created: another program has just created one.]");
        ASSERT_EQ(comptes().size(), 2u) << second;
        EXPECT_EQ(compte(u"admin")->m_mot_de_passe, empreinte_mot_de_passe(u"admin", u"secret-a"));
    }
}

// Two consoles create one name at once: one account, the first's password.
TEST_F(ComptesPartages, OneAccountNameCreatedByBothIsMadeOnce)
{
    prepare({});
    Programme a(racine), b(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(b.dit("charge"), "ok");
    ASSERT_EQ(a.dit("compte newu mdp-a"), "ok");
    EXPECT_EQ(b.dit("compte newu mdp-b"), "refus [The user account \"newu\" was not created: another program has just "
                                           "created an account of that name.]");
    EXPECT_EQ(nombre(u"newu"), 1);
    EXPECT_EQ(compte(u"newu")->m_mot_de_passe, empreinte_mot_de_passe(u"newu", u"mdp-a"));
    // The refused console holds the store as it is.
    EXPECT_EQ(b.dit("qui newu"), "ok 1 0 0");
}

// Two consoles change one account's level: the second is asked, and the
// store holds what it chose. Another field changed by the other is kept.
TEST_F(ComptesPartages, OneFieldChangedByBothIsAsked)
{
    for (const bool applique : {true, false}) {
        fs::remove(magasin());
        prepare({{"u1", NIVEAU_APPROBATEUR}});
        Programme a(racine), b(racine);
        ASSERT_EQ(a.dit("charge"), "ok");
        ASSERT_EQ(b.dit("charge"), "ok");
        ASSERT_EQ(a.dit("niveau u1 2"), "ok");
        ASSERT_EQ(a.dit("verrou admin 1"), "ok");
        ASSERT_EQ(b.dit(applique ? "reponse oui" : "reponse non"), "ok");
        EXPECT_EQ(b.dit("niveau u1 1"), "ok [Another program changed the same fields of these user accounts since you read them:]");
        EXPECT_EQ(compte(u"u1")->m_niveau_acces, applique ? 1 : 2);
        EXPECT_EQ(compte(u"admin")->m_verrouille, 1);
    }
}

// A user demoted, locked, then deleted in one program: the other program's
// next check of each right reads the store and refuses.
TEST_F(ComptesPartages, RightsAreTheStoresAtEachCheck)
{
    prepare({{"ana", NIVEAU_ANALYSTE}, {"appro", NIVEAU_APPROBATEUR}, {"chef", NIVEAU_MANAGER}});
    Programme admin(racine), poste(racine);
    ASSERT_EQ(admin.dit("charge"), "ok");
    ASSERT_EQ(poste.dit("charge"), "ok");
    const auto refus = [](EtatActeur e) { return "refus " + std::to_string(int(e)); };
    const std::string ok = "ok " + std::to_string(int(EtatActeur::autorise));
    EXPECT_EQ(poste.dit("droit ana modifie"), ok);
    EXPECT_EQ(poste.dit("droit appro approuve"), ok);
    EXPECT_EQ(poste.dit("droit chef reglage"), ok);
    for (const char* nom : {"ana", "appro", "chef"})
        ASSERT_EQ(admin.dit(std::string("niveau ") + nom + " 2"), "ok");
    EXPECT_EQ(poste.dit("droit ana modifie"), refus(EtatActeur::droit_perdu));
    EXPECT_EQ(poste.dit("droit appro approuve"), refus(EtatActeur::droit_perdu));
    EXPECT_EQ(poste.dit("droit chef reglage"), refus(EtatActeur::droit_perdu));
    ASSERT_EQ(admin.dit("niveau ana 1"), "ok");
    ASSERT_EQ(admin.dit("verrou ana 1"), "ok");
    EXPECT_EQ(poste.dit("droit ana modifie"), refus(EtatActeur::verrouille));
    ASSERT_EQ(admin.dit("supprime ana"), "ok");
    EXPECT_EQ(poste.dit("droit ana modifie"), refus(EtatActeur::supprime));
    // An administrator demoted loses the accounts' management at once.
    ASSERT_EQ(poste.dit("droit admin comptes"), ok);
    ASSERT_EQ(admin.dit("niveau admin 2"), "ok");
    EXPECT_EQ(poste.dit("droit admin comptes"), refus(EtatActeur::droit_perdu));
}

// The lock-out policy one program sets applies in the other at its next
// wrong password; the lock-out's line follows the store's change.
TEST_F(ComptesPartages, PolicyChangedElsewhereAppliesAtTheNextCheck)
{
    prepare({{"u1", NIVEAU_ANALYSTE}});
    Programme a(racine), b(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(b.dit("charge"), "ok");
    ASSERT_EQ(a.dit("politique 2"), "ok");  // unlimited
    EXPECT_EQ(b.dit("echec u1").substr(0, 5), "refus");
    ASSERT_EQ(a.dit("politique 0"), "ok");  // 3 attempts
    EXPECT_EQ(b.dit("echec u1"), "ok 2");
    EXPECT_EQ(b.dit("echec u1"), "ok 1");
    EXPECT_EQ(b.dit("echec u1"), "ok verrouille");
    EXPECT_EQ(compte(u"u1")->m_verrouille, 1);
    EXPECT_TRUE(contient("\"u1\" has been locked"));
}

// Another user's bytes where the store stands: every change is refused and
// told (naming the store), nothing is written over them, and no right is
// given.
TEST_F(ComptesPartages, StoreOfOtherBytesIsNeverRewritten)
{
    prepare({{"u1", NIVEAU_ANALYSTE}});
    Programme a(racine);
    ASSERT_EQ(a.dit("charge"), "ok");
    ASSERT_EQ(a.dit("politique 0"), "ok");
    std::mt19937 hasard(11);
    std::string octets(2048, '\0');
    for (char& c : octets)
        c = char(hasard());
    write_file(magasin(), octets);
    // (The deletion last: this program's copy no longer holds u1 after it.)
    for (const char* commande : {"compte nouveau", "niveau u1 2", "verrou u1 1", "echec u1", "supprime u1"}) {
        const std::string r = a.dit(commande);
        EXPECT_EQ(r.substr(0, 5), "refus") << commande;
        // (A wrong password is told by the login box, which reads the store
        // before it counts.)
        if (std::string(commande) != "echec u1") {
            EXPECT_NE(r.find(magasin().filename().string()), std::string::npos) << commande << ": " << r;
        }
        EXPECT_EQ(read_file(magasin()), octets) << commande;
    }
    EXPECT_EQ(a.dit("droit u1 modifie"), "refus " + std::to_string(int(EtatActeur::magasin_illisible)));
}
