// Names that are not regular files where the program keeps its files: the
// wisdom, a settings file, the parameter sets, the accounts, the audit trail
// and its backup, the locks beside the shared files, the recovery list and
// a session. Each is read and written through the program's own routes;
// nothing but a regular file is read, replaced or deleted, and nothing
// blocks.

#include "analysis/fourier/plans_fftw.h"
#include "model/compteur/session_compteur.h"
#include "model/reglages/liste_parametre.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/profile.h"
#include "security/audit/audit_trail.h"
#include "security/comptes/compte_utilisateur.h"
#include "tests/model/compteur/sessions_test_outils.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/outside_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

class HoteTrail final : public AuditTrailHost {
public:
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}
    void ferme_ecran_accueil() override {}
};

// What a route did with the name: read something from it, and whether a
// write through it reported success.
struct Effet {
    bool lu = false;
    bool ecrit = false;
    // What the program tells of a lock it could not use (its file and why).
    CString dit;
};

struct Route {
    const char* nom;
    const char* fichier;  // the name the program uses
    std::function<Effet(const fs::path&)> parcours;
    // A lock file, and the recovery list, are never taken through a link,
    // even to a regular file.
    bool lien_suivi = true;
    // The route tells a name it refuses (the application tells the recovery
    // list's).
    bool refus_dit = true;
    // A shared file holding what it cannot read as its own (here the
    // settings' text) is kept as it is, never written over from memory.
    bool etranger_garde = false;
};

// A trail just made in `dossier`, its bytes in `octets`.
std::unique_ptr<CAuditTrail> trail_cree(const fs::path& dossier, AuditTrailHost& hote, std::string& octets)
{
    auto trail = std::make_unique<CAuditTrail>(from_fs_path(dossier), from_fs_path(dossier / "svg_at_vel.zip"), hote);
    trail->cree_audit_trail();
    octets = read_file(dossier / "zent_audit_trail.log");
    return trail;
}

// The words that name the kind of a name in a refusal.
std::string cause_genre(OutsideKind genre)
{
    switch (genre) {
    case OutsideKind::folder: return "folder";
    case OutsideKind::fifo: return "named pipe";
    case OutsideKind::socket: return "socket";
    case OutsideKind::device: return "device";
    default: return "symbolic link";
    }
}

const std::string k_contenu = "[ColonyCounter]\r\nLanguage=FRA\r\n";

std::vector<Route> routes()
{
    return {
        {"wisdom", "wisdom.dat",
         [](const fs::path& p) {
             // The start-up reads it, and replaces it when damaged; a count
             // writes it again.
             Effet e;
             e.lu = importe_wisdom_fftw(from_fs_path(p));
             exporte_wisdom_fftw(from_fs_path(p));
             e.ecrit = fs::is_regular_file(p) && read_file(p) != k_contenu;
             return e;
         }},
        {"settings", "ZENT_VELMORANTICS.INI",
         [](const fs::path& p) {
             Effet e;
             const CString chemin = from_fs_path(p);
             e.lu = GetPrivateProfileString(u"ColonyCounter", u"Language", u"ENU", chemin) == u"FRA";
             e.ecrit = WritePrivateProfileString(u"ColonyCounter", u"Counter session", u"1", chemin);
             return e;
         }},
        {"parameter sets", "parameters_V6.dat",
         [](const fs::path& p) {
             Effet e;
             Cliste_parametre liste;
             try {
                 CFile f(from_fs_path(p), CFile::modeRead | CFile::shareDenyWrite);
                 CArchive ar(&f, CArchive::load);
                 e.lu = liste.serialise(ar, true);
             } catch (const CException&) {
             }
             try {
                 auto set = std::make_unique<Cparametre>();
                 set->m_nom = u"Lab TSA";
                 liste.ajoute(std::move(set));
                 CFile f(from_fs_path(p), CFile::modeCreate | CFile::modeReadWrite);
                 CArchive ar(&f, CArchive::store);
                 liste.serialise(ar, true);
                 ar.Close();
                 f.Close();
                 e.ecrit = true;
             } catch (const CException&) {
             }
             return e;
         }},
        {"accounts", "zent_user_account.lock",
         [](const fs::path& p) {
             Effet e;
             CComptesUtilisateurs comptes(from_fs_path(p));
             e.lu = comptes.charge_comptes_utilisateurs();
             e.ecrit = comptes.enregistre_comptes_utilisateurs();
             return e;
         },
         true, true, true},
        {"audit trail", "zent_audit_trail.log",
         [](const fs::path& p) {
             Effet e;
             HoteTrail hote;
             CAuditTrail trail(from_fs_path(p.parent_path()), from_fs_path(p.parent_path() / "svg_at_vel.zip"), hote);
             FileTime quand;
             e.lu = trail.trouve_audit_trail(quand) && !trail.lit_hash_audit_trail(from_fs_path(p)).IsEmpty();
             e.ecrit = trail.cree_audit_trail();
             const CString empreinte = trail.lit_hash_audit_trail(from_fs_path(p));
             e.ecrit = trail.ecrit_ligne_audit_trail(empreinte, empreinte, u"entry\r\n") || e.ecrit;
             return e;
         }},
        {"audit trail backup", "svg_at_vel.zip",
         [](const fs::path& p) {
             // The exit copies the trail over it.
             Effet e;
             HoteTrail hote;
             std::string octets;
             trail_cree(p.parent_path(), hote, octets)->sauvegarde_audit_trail();
             e.ecrit = fs::is_regular_file(p) && read_file(p) == octets;
             return e;
         }},
        {"audit trail lock", ".zent_audit_trail.lock",
         [](const fs::path& p) {
             // An entry is appended only under the lock.
             Effet e;
             HoteTrail hote;
             std::string octets;
             const std::unique_ptr<CAuditTrail> trail = trail_cree(p.parent_path(), hote, octets);
             trail->ajoute_audit_trail(u"user", u"entry");
             e.ecrit = read_file(p.parent_path() / "zent_audit_trail.log").size() > octets.size();
             CString fichier, cause;
             if (!trail->ecriture_possible(fichier, cause))
                 e.dit = fichier + u": " + cause;
             return e;
         },
         false},
        {"settings lock", ".ZENT_VELMORANTICS.INI.lock",
         [](const fs::path& p) {
             Effet e;
             e.ecrit = WritePrivateProfileString(u"ColonyCounter", u"Counter session", u"1",
                                                 from_fs_path(p.parent_path() / "ZENT_VELMORANTICS.INI"));
             if (!e.ecrit)
                 e.dit = last_profile_write_error().file + u": " + last_profile_write_error().cause;
             return e;
         },
         false},
        {"accounts lock", ".zent_user_account.lock",
         [](const fs::path& p) {
             Effet e;
             CComptesUtilisateurs comptes(from_fs_path(p.parent_path() / "zent_user_account.lock"));
             e.ecrit = comptes.enregistre_comptes_utilisateurs();
             return e;
         },
         false},
        {"recovery list", "recovery.lst",
         [](const fs::path& p) {
             // A copy given up empties the list (which goes); a copy noted
             // writes it.
             Effet e;
             const CListe_recuperation liste(from_fs_path(p));
             e.lu = !liste.lit().empty();
             liste.retire(from_fs_path(p.parent_path() / "gone.sca.recovery"));
             write_file(p.parent_path() / "plates.sca.recovery", "copy");
             try {
                 liste.note({true, from_fs_path(p.parent_path() / "plates.sca"), u"plates",
                             from_fs_path(p.parent_path() / "plates.sca.recovery"), {}});
                 e.ecrit = true;
             } catch (const CException&) {
             }
             return e;
         },
         false, false},
        {"session", "session.sca",
         [](const fs::path& p) {
             Effet e;
             CSession_compteur session;
             session.m_vignettes = false;
             try {
                 CFile f(from_fs_path(p), CFile::modeRead | CFile::shareDenyWrite);
                 CArchive ar(&f, CArchive::load);
                 session.lit(ar, nullptr, 0);
                 e.lu = true;
             } catch (const CException&) {
             }
             cree_session(session);
             session.ajoute_a_la_liste(echantillon_test(1, {}));
             try {
                 session.enregistre(from_fs_path(p), u"Set B", 0);
                 e.ecrit = true;
             } catch (const CException&) {
             }
             session.ajoute_a_la_liste(echantillon_test(2, {}));
             e.ecrit = session.ajoute_dernier_echantillon(from_fs_path(p)) || e.ecrit;
             return e;
         }},
    };
}

} // namespace

// Every route over every kind of name: a regular file (or a link to one, in
// the user's own folder) is read and written; anything else is neither read
// nor replaced, stays what it was, and no route blocks on a pipe.
TEST(FichiersExterieurs, OnlyRegularFilesAreReadOrReplacedAndNothingBlocks)
{
    RecordingUi ui;
    for (const Route& route : routes()) {
        std::vector<OutsideKind> genres = non_regular_kinds();
        genres.insert(genres.begin(), OutsideKind::regular);
        for (const OutsideKind genre : genres) {
            TempFolder dossier;
            fs::permissions(dossier.path(), fs::perms::owner_all, fs::perm_options::replace);
            const fs::path nom = dossier.path() / route.fichier;
            std::string pourquoi;
            if (!make_outside_name(genre, nom, k_contenu, pourquoi)) {
                std::cout << "[ SKIPPED  ] " << route.nom << " as a " << kind_name(genre) << ": " << pourquoi << "\n";
                continue;
            }
            const fs::path cible = genre == OutsideKind::link_to_fifo ? fs::path(nom.string() + ".target") : nom;
            Effet effet;
            const size_t boites = ui.boxes.size();
            {
                const PipeBlockBound borne({cible});
                effet = route.parcours(nom);
                EXPECT_FALSE(borne.fired()) << route.nom << " blocked on a " << kind_name(genre);
            }
            for (size_t i = boites; i < ui.boxes.size(); ++i)
                effet.dit += ui.boxes[i].text;
            // The accounts' folder is made shared (group-writable) by their
            // save: a link there is refused like any other name.
            const bool partage = (fs::status(dossier.path()).permissions() & fs::perms::group_write) != fs::perms::none;
            const bool reguliere = genre == OutsideKind::regular ||
                                   (genre == OutsideKind::link_to_regular && !partage && route.lien_suivi);
            // A lock the program cannot use is told with its file and why.
            if (!route.lien_suivi && route.refus_dit && genre != OutsideKind::regular) {
                EXPECT_NE(effet.dit.Find(from_fs_path(nom)), -1) << route.nom << ": " << effet.dit.ToUtf8();
                EXPECT_NE(effet.dit.Find(CString::FromUtf8(cause_genre(genre))), -1)
                    << route.nom << " as a " << kind_name(genre) << ": " << effet.dit.ToUtf8();
            }
            if (reguliere) {
                EXPECT_EQ(effet.ecrit, !route.etranger_garde) << route.nom << " as a " << kind_name(genre);
                EXPECT_TRUE(outside_name_intact(genre, nom)) << route.nom << " as a " << kind_name(genre);
            } else {
                EXPECT_FALSE(effet.lu) << route.nom << " read a " << kind_name(genre);
                EXPECT_FALSE(effet.ecrit) << route.nom << " wrote a " << kind_name(genre);
                EXPECT_TRUE(outside_name_intact(genre, nom)) << route.nom << " replaced a " << kind_name(genre);
            }
        }
    }
}

// In a folder others can write to, a link at the name may have been
// planted: not followed, even to a regular file, and the file it points at
// keeps its bytes.
TEST(FichiersExterieurs, ALinkInAFolderOthersWriteIsNeitherReadNorFollowed)
{
    RecordingUi ui;
    for (const Route& route : routes()) {
        TempFolder dossier;
        fs::permissions(dossier.path(), fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
        const fs::path nom = dossier.path() / route.fichier;
        std::string pourquoi;
        ASSERT_TRUE(make_outside_name(OutsideKind::link_to_regular, nom, k_contenu, pourquoi)) << pourquoi;
        const Effet effet = route.parcours(nom);
        EXPECT_FALSE(effet.lu) << route.nom;
        EXPECT_FALSE(effet.ecrit) << route.nom;
        EXPECT_TRUE(fs::is_symlink(nom)) << route.nom;
        EXPECT_EQ(read_file(nom.string() + ".target"), k_contenu) << route.nom;
    }
}

// The start finds something else at the trail's name: it says so once,
// naming the file and why, and neither takes it for a deleted trail nor
// writes a new one there; the exit's backup copies nothing.
TEST(FichiersExterieurs, TheStartNamesATrailItCannotUseAndLeavesItAsItIs)
{
    for (const OutsideKind genre : non_regular_kinds()) {
        if (genre == OutsideKind::link_to_regular)
            continue;  // the trail itself, in the user's own folder
        RecordingUi ui;
        TempFolder dossier;
        fs::permissions(dossier.path(), fs::perms::owner_all, fs::perm_options::replace);
        const fs::path nom = dossier.path() / "zent_audit_trail.log";
        std::string pourquoi;
        if (!make_outside_name(genre, nom, k_contenu, pourquoi)) {
            std::cout << "[ SKIPPED  ] the trail as a " << kind_name(genre) << ": " << pourquoi << "\n";
            continue;
        }
        const fs::path cible = genre == OutsideKind::link_to_fifo ? fs::path(nom.string() + ".target") : nom;
        const PipeBlockBound borne({cible});
        HoteTrail hote;
        CAuditTrail trail(from_fs_path(dossier.path()), from_fs_path(dossier.path() / "svg_at_vel.zip"), hote);
        trail.verification_demarrage();
        trail.entree_demarrage(u"user", u"");
        trail.sortie(u"user", u"");
        EXPECT_FALSE(borne.fired()) << kind_name(genre);
        ASSERT_EQ(ui.ids(), std::vector<int>{IDS_AUDIT_TRAIL_REFUSE}) << kind_name(genre);
        EXPECT_NE(ui.boxes[0].text.Find(from_fs_path(nom)), -1) << kind_name(genre);
        EXPECT_TRUE(outside_name_intact(genre, nom)) << kind_name(genre);
        EXPECT_FALSE(fs::exists(fs::symlink_status(dossier.path() / "svg_at_vel.zip"))) << kind_name(genre);
    }
}
