#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/textfile.h"
#include "security/audit/md5.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits.h"

#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

CCompte_utilisateur compte(const char16_t* nom, const char16_t* mdp, int niveau, const char16_t* date, int verrou,
                           int tentatives)
{
    CCompte_utilisateur c;
    c.m_nom_utilisateur = nom;
    c.m_mot_de_passe = empreinte_mot_de_passe(nom, mdp);
    c.m_niveau_acces = niveau;
    c.m_date_mot_de_passe = date;
    c.m_verrouille = verrou;
    c.m_nb_tentatives = tentatives;
    return c;
}

class ComptesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dossier = temporaire.path() / "Zent_Velmorantics";
        chemin = CString::FromUtf8((dossier / "zent_user_account.lock").string());
    }

    CComptesUtilisateurs exemple()
    {
        CComptesUtilisateurs s(chemin);
        s.m_comptes = {compte(k_compte_integre, u"quorbadi72816", 0, u"2024-3-7 9:5:2", 0, 0),
                       compte(u"alice", u"alice-pass-2024", 1, u"2024-11-30 10:0:0", 0, 2),
                       compte(u"bob", u"bob-pass-20245", 5, k_date_changement_force, 1, 5)};
        s.m_nb_comptes = 3;
        return s;
    }

    // Runs `travail` (0, then 1) in two processes at once; each must succeed.
    static void deux_processus(const std::function<bool(int)>& travail)
    {
        pid_t enfants[2];
        for (int k = 0; k < 2; ++k) {
            enfants[k] = ::fork();
            if (enfants[k] == 0)
                ::_exit(travail(k) ? 0 : 1);
        }
        for (pid_t p : enfants) {
            int etat = 0;
            ::waitpid(p, &etat, 0);
            EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
        }
    }

    TempFolder temporaire{"zent_comptes"};
    fs::path dossier;
    CString chemin;
    RecordingUi ui;
};

TEST_F(ComptesTest, StoreRoundTripsEveryField)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    CComptesUtilisateurs relu(chemin);
    ASSERT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_nb_comptes, 3);
    EXPECT_EQ(relu.m_comptes, s.m_comptes);
    // Field 3 of alice is the MD5 of the UTF-16LE text "alice1".
    const std::u16string texte = from_utf16le(read_file(to_fs_path(chemin)).substr(2));
    EXPECT_NE(texte.find(u"alice;" + s.m_comptes[1].m_mot_de_passe.str() + u";" + Cmd5Hash::digest(u"alice1").str()),
              std::u16string::npos);
    EXPECT_EQ(empreinte_mot_de_passe(k_compte_integre, u"quorbadi72816"), CString(k_empreinte_integre_usine));
}

TEST_F(ComptesTest, EmptyStoreHoldsTheDigestOfNothing)
{
    CComptesUtilisateurs s(chemin);
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    EXPECT_EQ(read_file(to_fs_path(chemin)), std::string("\xFF\xFE", 2) + to_utf16le(u"d41d8cd98f00b204e9800998ecf8427e\r\n"));
    CComptesUtilisateurs relu(chemin);
    EXPECT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_nb_comptes, 0);
}

TEST_F(ComptesTest, AnyHandEditMakesTheLoadFail)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    const std::u16string sain = from_utf16le(read_file(to_fs_path(chemin)).substr(2));
    const auto champ = [](int i) { return Cmd5Hash::digest(CString::Formatted(u"alice%d", i)).str(); };
    const struct {
        const char* quoi;
        std::u16string avant, apres;
    } cas[] = {
        {"level", champ(1), champ(4)},
        {"locked flag", champ(0) + u";", champ(1) + u";"},
        {"attempt count", champ(2), champ(0)},
        {"name", u"alice;", u"alicf;"},
        {"digest line", sain.substr(0, 4), u"0000"},
        {"deleted record", sain.substr(sain.find(u"bob;")), u""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        std::u16string abime = sain;
        const size_t pos = abime.find(c.avant);
        ASSERT_NE(pos, std::u16string::npos);
        abime.replace(pos, c.avant.size(), c.apres);
        write_file(to_fs_path(chemin), std::string("\xFF\xFE", 2) + to_utf16le(abime));
        CComptesUtilisateurs relu(chemin);
        EXPECT_FALSE(relu.charge_comptes_utilisateurs());
    }
}

// The store's bytes read in memory give what the reading of the file gives:
// sound, cut short, or with a record of too few fields.
TEST_F(ComptesTest, TheStoresBytesReadInMemoryAsTheFile)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    const std::string sain = read_file(to_fs_path(chemin));
    const std::string cas[] = {sain, sain.substr(0, sain.size() - 10), sain + to_utf16le(u"carol;pw\r\n")};
    for (const std::string& octets : cas) {
        SCOPED_TRACE(octets.size());
        write_file(to_fs_path(chemin), octets);
        CComptesUtilisateurs fichier(chemin);
        const bool lu = fichier.charge_comptes_utilisateurs();
        CMemFile memoire(std::vector<std::uint8_t>(octets.begin(), octets.end()));
        CTextFileRead lecteur(&memoire);
        std::vector<CCompte_utilisateur> comptes;
        EXPECT_EQ(lit_comptes_utilisateurs(lecteur, comptes), lu);
        EXPECT_EQ(comptes, fichier.m_comptes);
        EXPECT_EQ(static_cast<size_t>(fichier.m_nb_comptes), comptes.size());
    }
}

TEST_F(ComptesTest, ValuesOutsideTheirCandidatesReadAsZeroAndEmptyDateAsNow)
{
    auto s = exemple();
    s.m_comptes[2].m_nb_tentatives = 6;
    s.m_comptes[1].m_date_mot_de_passe.Empty();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    CComptesUtilisateurs relu(chemin);
    ASSERT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_comptes[2].m_nb_tentatives, 0);
    EXPECT_EQ(relu.m_comptes[2].m_niveau_acces, 5);
    EXPECT_EQ(relu.m_comptes[2].m_verrouille, 1);
    EXPECT_EQ(relu.m_comptes[1].m_date_mot_de_passe.Left(2), CString(u"20"));
}

TEST_F(ComptesTest, NamesThatWouldBreakTheLineFormatAreRefused)
{
    for (const char16_t* nom : {u"a;b", u"a\nb", u"a\rb"}) {
        auto s = exemple();
        s.m_comptes[1].m_nom_utilisateur = nom;
        ui.boxes.clear();
        EXPECT_FALSE(s.enregistre_comptes_utilisateurs());
        EXPECT_EQ(ui.boxes.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(to_fs_path(chemin)));
}

TEST_F(ComptesTest, TwoProcessesSavingAtOnceLeaveAStoreThatLoads)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    deux_processus([&](int k) {
        auto mien = exemple();
        mien.m_comptes[1].m_nb_tentatives = k;
        bool ok = true;
        for (int i = 0; i < 40; ++i)
            ok = mien.enregistre_comptes_utilisateurs() && ok;
        return ok;
    });
    CComptesUtilisateurs relu(chemin);
    EXPECT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_nb_comptes, 3);
}

// Two running copies that each read the store once and then add accounts,
// one at a time: every account of both is in the store at the end, and each
// copy's own list shows the other's.
TEST_F(ComptesTest, TwoProcessesAddingAccountsAtOnceKeepBoth)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    constexpr int nb_ajouts = 25;
    deux_processus([&](int k) {
        CComptesUtilisateurs mien(chemin);
        bool ok = mien.charge_comptes_utilisateurs();
        for (int i = 0; i < nb_ajouts; ++i) {
            const std::u16string nom = u"copie" + std::u16string(1, u'0' + k) + u"-" + CString::Formatted(u"%d", i).str();
            mien.m_comptes.push_back(compte(nom.c_str(), u"pass-word-2024", 3, u"2024-1-1 0:0:0", 0, 0));
            ++mien.m_nb_comptes;
            ok = mien.enregistre_comptes_utilisateurs() && ok;
        }
        return ok;
    });
    CComptesUtilisateurs relu(chemin);
    ASSERT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_nb_comptes, 3 + 2 * nb_ajouts);
    std::set<std::u16string> noms;
    for (const auto& c : relu.m_comptes)
        noms.insert(c.m_nom_utilisateur.str());
    EXPECT_EQ(noms.size(), size_t{3 + 2 * nb_ajouts});
    EXPECT_EQ(relu.m_comptes[0].m_nom_utilisateur, CString(k_compte_integre));
}

// What one copy changed is applied to what the other left, account by
// account; nothing else of the other's is undone.
TEST_F(ComptesTest, ASaveAppliesOnlyItsOwnChangesToWhatAnotherCopySaved)
{
    auto premiere = exemple();
    ASSERT_TRUE(premiere.enregistre_comptes_utilisateurs());
    CComptesUtilisateurs seconde(chemin);
    ASSERT_TRUE(seconde.charge_comptes_utilisateurs());

    // The first copy locks bob out, adds carol and changes alice's password.
    premiere.m_comptes[2].m_verrouille = 1;
    premiere.m_comptes[1].m_mot_de_passe = empreinte_mot_de_passe(u"alice", u"new-alice-pass1");
    premiere.m_comptes.push_back(compte(u"carol", u"carol-pass-2024", 2, u"2024-5-1 8:0:0", 0, 0));
    premiere.m_nb_comptes = 4;
    ASSERT_TRUE(premiere.enregistre_comptes_utilisateurs());

    // The second, which read the store before, counts a failed login of
    // alice and adds dave.
    seconde.m_comptes[1].m_nb_tentatives = 3;
    seconde.m_comptes.push_back(compte(u"dave", u"dave-pass-20245", 4, u"2024-5-2 8:0:0", 0, 0));
    seconde.m_nb_comptes = 4;
    ASSERT_TRUE(seconde.enregistre_comptes_utilisateurs());

    CComptesUtilisateurs relu(chemin);
    ASSERT_TRUE(relu.charge_comptes_utilisateurs());
    ASSERT_EQ(relu.m_nb_comptes, 5);
    EXPECT_EQ(relu.m_comptes, seconde.m_comptes);
    EXPECT_EQ(relu.m_comptes[2].m_verrouille, 1);
    EXPECT_EQ(relu.m_comptes[3].m_nom_utilisateur, CString(u"carol"));
    EXPECT_EQ(relu.m_comptes[4].m_nom_utilisateur, CString(u"dave"));
    // alice: both copies' changes, field by field.
    EXPECT_EQ(relu.m_comptes[1].m_nb_tentatives, 3);
    EXPECT_EQ(relu.m_comptes[1].m_mot_de_passe, empreinte_mot_de_passe(u"alice", u"new-alice-pass1"));

    // A deletion here removes only that account.
    premiere.m_comptes.erase(premiere.m_comptes.begin() + 3);  // carol
    premiere.m_nb_comptes = 3;
    ASSERT_TRUE(premiere.enregistre_comptes_utilisateurs());
    ASSERT_TRUE(relu.charge_comptes_utilisateurs());
    ASSERT_EQ(relu.m_nb_comptes, 4);
    EXPECT_EQ(relu.m_comptes[3].m_nom_utilisateur, CString(u"dave"));
}

// The times a save writes are zero-padded beside the older entries'; an
// empty date read as now is written back padded too.
TEST_F(ComptesTest, SavedTimesAreZeroPadded)
{
    CComptesUtilisateurs s(chemin);
    const auto t = std::chrono::system_clock::from_time_t(1767628148); // 2026-01-05 15:49:08 UTC
    s.m_comptes.push_back(compte_integre(k_empreinte_integre_usine, t));
    s.m_comptes.push_back(compte(u"alice", u"alice-pass-2024", 1, u"2024-03-07 09:05:02", 0, 0));
    s.m_comptes.push_back(compte(u"bob", u"bob-pass-2024", 2, u"", 0, 0));
    s.m_nb_comptes = 3;
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    CComptesUtilisateurs relu(chemin);
    ASSERT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_comptes[0].m_date_mot_de_passe, CString(u"2026-01-05 15:49:08"));
    EXPECT_EQ(relu.m_comptes[1].m_date_mot_de_passe, CString(u"2024-03-07 09:05:02"));
    EXPECT_EQ(relu.m_comptes[2].m_date_mot_de_passe.GetLength(), 19) << relu.m_comptes[2].m_date_mot_de_passe.ToUtf8();
}

// A check reads the store again: a password another copy saved is the one
// it sees; a store damaged meanwhile is refused with its cause, and what was
// held stays, so that nothing is checked against a damaged store.
TEST_F(ComptesTest, ReadingAgainSeesAnotherCopysSaveAndRefusesADamagedStore)
{
    auto ici = exemple();
    ASSERT_TRUE(ici.enregistre_comptes_utilisateurs());
    deux_processus([&](int k) {
        if (k == 1)
            return true;
        CComptesUtilisateurs ailleurs(chemin);
        if (!ailleurs.charge_comptes_utilisateurs())
            return false;
        ailleurs.m_comptes[1].m_mot_de_passe = empreinte_mot_de_passe(u"alice", u"changed-elsewhere");
        return ailleurs.enregistre_comptes_utilisateurs();
    });
    EXPECT_NE(ici.m_comptes[1].m_mot_de_passe, empreinte_mot_de_passe(u"alice", u"changed-elsewhere"));
    ASSERT_TRUE(ici.relit());
    EXPECT_EQ(ici.m_comptes[1].m_mot_de_passe, empreinte_mot_de_passe(u"alice", u"changed-elsewhere"));

    const auto avant = ici.m_comptes;
    std::string octets = read_file(to_fs_path(chemin));
    octets[octets.size() - 10] ^= 1; // a digit of the last record
    write_file(to_fs_path(chemin), octets);
    EXPECT_FALSE(ici.relit());
    EXPECT_FALSE(ici.cause_lecture().IsEmpty());
    EXPECT_EQ(ici.m_comptes, avant);
    // Nor is anything changed on it.
    ui.boxes.clear();
    EXPECT_FALSE(ici.modifie([](std::vector<CCompte_utilisateur>& comptes) {
        comptes[1].m_nb_tentatives = 1;
        return true;
    }));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(read_file(to_fs_path(chemin)), octets);
}

// In the shared folder any member of the group could plant a link at the
// store's name to make the next save overwrite another file: refused, the
// user told, the other file unchanged.
TEST_F(ComptesTest, LinkPlantedAtTheStoresNameIsRefused)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());  // makes the shared folder
    const fs::path magasin = to_fs_path(chemin);
    const fs::path victime = temporaire.path() / "victim.txt";
    write_file(victime, "precious");
    fs::remove(magasin);
    fs::create_symlink(victime, magasin);
    ui.boxes.clear();
    EXPECT_FALSE(s.enregistre_comptes_utilisateurs());
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(read_file(victime), "precious");
    EXPECT_TRUE(fs::is_symlink(magasin));
}

// A lock that cannot be taken is an error the user is told about; the store
// is not written without it.
TEST_F(ComptesTest, StoreIsNotWrittenWithoutTheLock)
{
    auto s = exemple();
    ASSERT_TRUE(s.enregistre_comptes_utilisateurs());
    const std::string avant = read_file(to_fs_path(chemin));
    fs::remove(dossier / ".zent_user_account.lock");
    fs::create_directory(dossier / ".zent_user_account.lock");
    s.m_comptes[1].m_nb_tentatives = 4;
    ui.boxes.clear();
    EXPECT_FALSE(s.enregistre_comptes_utilisateurs());
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(read_file(to_fs_path(chemin)), avant);
}

TEST(MotDePasse, ExpiryByPolicy)
{
    using std::chrono::system_clock;
    const auto utc = [](int a, int m, int j, int h = 0) {
        std::tm tm{};
        tm.tm_year = a - 1900;
        tm.tm_mon = m - 1;
        tm.tm_mday = j;
        tm.tm_hour = h;
        return system_clock::from_time_t(timegm(&tm));
    };
    const struct {
        const char16_t* date;
        int politique;
        system_clock::time_point maintenant;
        bool expire;
    } cas[] = {
        // 2024-11-30 + 3 months = "2025-02-30", which rolls over to 2025-03-02.
        {u"2024-11-30 10:0:0", 0, utc(2025, 3, 2, 9), false},
        {u"2024-11-30 10:0:0", 0, utc(2025, 3, 2, 11), true},
        {u"2024-1-15 0:0:0", 1, utc(2024, 7, 14), false},
        {u"2024-1-15 0:0:0", 1, utc(2024, 7, 16), true},
        {u"2024-1-15 0:0:0", 2, utc(2025, 1, 14), false},
        {u"2024-1-15 0:0:0", 2, utc(2025, 1, 16), true},
        // Zero-padded, as the store writes its times: read alike.
        {u"2024-01-15 00:00:00", 1, utc(2024, 7, 14), false},
        {u"2024-01-15 00:00:00", 1, utc(2024, 7, 16), true},
        // The all-zero mark counts from 1970-01-01: long expired.
        {k_date_changement_force, 2, utc(2024, 1, 1), true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(mot_de_passe_expire(c.date, c.politique, c.maintenant), c.expire) << CString(c.date).ToUtf8();
    // Written zero-padded, as the store's older entries are.
    EXPECT_EQ(date_utc_texte(utc(2024, 3, 7, 9) + std::chrono::minutes(5) + std::chrono::seconds(2)),
              CString(u"2024-03-07 09:05:02"));
    EXPECT_EQ(date_utc_texte(utc(2026, 12, 16, 16) + std::chrono::minutes(9) + std::chrono::seconds(8)),
              CString(u"2026-12-16 16:09:08"));
}

TEST_F(ComptesTest, PoliciesAndBuiltInDigestFromTheSettingsFile)
{
    const CString ini = CString::FromUtf8((dossier.parent_path() / "zent.ini").string());
    fs::create_directories(dossier.parent_path());
    const PolitiquesComptes absent = lit_politiques(ini);
    EXPECT_EQ(absent.m_delai_expiration_mdp, 3);
    EXPECT_EQ(absent.m_temps_inactivite, 3);
    EXPECT_EQ(absent.m_nb_max_tentatives, 2);
    write_file(to_fs_path(ini), "[colonycounter]\nDelai expiration mot de passe = 1\nNb max tentatives connexion=0\n");
    EXPECT_TRUE(ecrit_politique(k_cle_temps_inactivite, 2, ini));
    const PolitiquesComptes lu = lit_politiques(ini);
    EXPECT_EQ(lu.m_delai_expiration_mdp, 1);
    EXPECT_EQ(lu.m_temps_inactivite, 2);
    EXPECT_EQ(lu.m_nb_max_tentatives, 0);

    EXPECT_EQ(empreinte_compte_integre(ini), CString(k_empreinte_integre_usine));
    WritePrivateProfileString(k_section_securite, k_cle_empreinte_integre, u"0123456789ABCDEF0123456789abcdef", ini);
    EXPECT_EQ(empreinte_compte_integre(ini), CString(u"0123456789abcdef0123456789abcdef"));
    WritePrivateProfileString(k_section_securite, k_cle_empreinte_integre, u"not a digest", ini);
    EXPECT_EQ(empreinte_compte_integre(ini), CString(k_empreinte_integre_usine));
}

} // namespace
