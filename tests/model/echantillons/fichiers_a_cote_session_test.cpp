// What stands after or beside a session file: bytes after its counted
// records (a crash's zeros, small and large, written or sparse) are never
// read as samples and the file is told as changed; the kept pictures the
// opening writes back and the session's digest file are never written
// through a link of their name, nor are working pictures; a digest file that
// is not the program's is told, never taken as no digest.

#include "tests/model/echantillons/sessions_deux_echantillons.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/empreinte_session.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/echantillons/session_non_lue.h"
#include "model/fichiers/images_notees.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Format {
    const char* nom;
    std::function<fs::path(const fs::path&)> ecrit;  // the two-sample session, pictures kept
    // Reads the file as the program opens it; the number of samples read.
    std::function<int(const fs::path& chemin, const CDocument_echantillons& doc)> lit;
    // The names the opening gives the two kept pictures in the data folder.
    std::function<std::vector<CString>(const CDocument_echantillons& doc)> images;
};

int lit_compteur(const fs::path& chemin, const CDocument_echantillons& doc)
{
    CSession_compteur session;
    session.m_vignettes = false;
    session.m_document.m_ecrit_images = doc.m_ecrit_images;
    session.m_document.m_dossier_donnees = doc.m_dossier_donnees;
    session.m_document.m_utilisateur = doc.m_utilisateur;
    session.m_document.m_numero_document = doc.m_numero_document;
    CFile fichier(from_fs_path(chemin), CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&fichier, CArchive::load);
    session.lit(ar, nullptr, 0);
    return static_cast<int>(session.echantillons().size());
}

int lit_antibio(const fs::path& chemin, const CDocument_echantillons& doc)
{
    CFile fichier(from_fs_path(chemin), CFile::modeRead | CFile::shareDenyWrite);
    return static_cast<int>(lit_session_antibio(fichier, false, doc).echantillons.size());
}

const Format FORMATS[] = {
    {".sca", session_compteur_deux_echantillons, lit_compteur,
     [](const CDocument_echantillons& doc) {
         std::vector<CString> noms;
         for (int rang = 1; rang <= 2; ++rang)
             noms.push_back(join_path(doc.m_dossier_donnees,
                                      nom_image_compteur(doc.m_utilisateur, doc.m_numero_document, rang, u'A', u"png")
                                          .nom(CString::Formatted(u"S%d", rang))));
         return noms;
     }},
    {".bio", session_antibio_deux_echantillons, lit_antibio,
     [](const CDocument_echantillons& doc) {
         std::vector<CString> noms;
         for (int rang = 1; rang <= 2; ++rang)
             noms.push_back(join_path(doc.m_dossier_donnees,
                                      nom_image_antibio(doc.m_utilisateur, doc.m_numero_document, rang, u"png")
                                          .nom(CString::Formatted(u"B%d", rang))));
         return noms;
     }},
};

// Appends `taille` zero bytes: written, or a hole (sparse, no disk used).
void ajoute_zeros(const fs::path& chemin, off_t taille, bool creux)
{
    const int fd = ::open(chemin.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t fin = ::lseek(fd, 0, SEEK_END);
    if (creux) {
        ASSERT_EQ(::ftruncate(fd, fin + taille), 0);
    } else {
        const std::string bloc(1 << 20, '\0');
        for (off_t fait = 0; fait < taille;) {
            const size_t n = static_cast<size_t>(std::min<off_t>(taille - fait, static_cast<off_t>(bloc.size())));
            ASSERT_EQ(::write(fd, bloc.data(), n), static_cast<ssize_t>(n));
            fait += static_cast<off_t>(n);
        }
    }
    ::close(fd);
}

std::string contenu(const fs::path& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// A valid two-sample session followed by zeros, in both formats, with and
// without its digest file: it opens with its two samples, never with the
// blank records zeros read as, and is told as changed (and kept from being
// written over). A sparse tail of a GiB is read no further than the count:
// the reading is bounded by construction, not by a timer.
TEST(FichiersACoteSession, ASessionFollowedByZerosOpensWithItsSamplesAndIsTold)
{
    struct Queue {
        const char* nom;
        off_t taille;
        bool creux;
    };
    const Queue QUEUES[] = {
        {"no tail", 0, false},           {"one zero", 1, false},     {"4 KiB of zeros", 4096, false},
        {"10 MiB of zeros", 10 << 20, false}, {"1 GiB sparse", off_t{1} << 30, true},
    };
    for (const Format& format : FORMATS) {
        for (const bool empreinte : {false, true}) {
            for (const Queue& queue : QUEUES) {
                SCOPED_TRACE(std::string(format.nom) + ", " + queue.nom + (empreinte ? ", digest" : ", no digest"));
                TempFolder dossier;
                const fs::path chemin = format.ecrit(dossier.path());
                if (empreinte)
                    note_empreinte_session(from_fs_path(chemin));
                ajoute_zeros(chemin, queue.taille, queue.creux);
                EXPECT_EQ(format.lit(chemin, CDocument_echantillons{}), 2);
                RecordingUi ui;
                EXPECT_EQ(signale_session_changee(from_fs_path(chemin)) == IssueVerification::dite, queue.taille != 0);
                EXPECT_EQ(ui.ids(), queue.taille != 0 ? std::vector<int>{IDS_SESSION_CHANGEE} : std::vector<int>{});
                EXPECT_EQ(unread_file_protected(chemin.string()), queue.taille != 0);
                release_unread_file(from_fs_path(chemin));
            }
        }
    }
}

// Links in the data folder named as the opening names the kept pictures it
// writes back: each link stays as it is (nothing found at a name is replaced
// or read), the pictures go to new files of the next free names, the photos
// the links lead to stay as they were, and the pictures are noted as the
// program's.
TEST(FichiersACoteSession, KeptPicturesWrittenBackNeverGoThroughALinkOfTheirName)
{
    for (const Format& format : FORMATS) {
        SCOPED_TRACE(format.nom);
        TempFolder dossier, donnees, photos;
        const fs::path chemin = format.ecrit(dossier.path());
        CDocument_echantillons doc;
        doc.m_ecrit_images = true;
        doc.m_dossier_donnees = from_fs_path(donnees.path());
        doc.m_utilisateur = u"anna";
        doc.m_numero_document = 1;
        const std::vector<CString> noms = format.images(doc);
        ASSERT_EQ(noms.size(), 2u);
        for (size_t i = 0; i < noms.size(); ++i) {
            const fs::path photo = photos / ("trip_" + std::to_string(i) + ".jpg");
            std::ofstream(photo) << "user's photo " << i;
            fs::create_symlink(photo, to_fs_path(noms[i]));
        }
        EXPECT_EQ(format.lit(chemin, doc), 2);
        std::vector<CString> ecrites;
        for (size_t i = 0; i < noms.size(); ++i) {
            EXPECT_EQ(contenu(photos / ("trip_" + std::to_string(i) + ".jpg")), "user's photo " + std::to_string(i));
            EXPECT_TRUE(fs::is_symlink(to_fs_path(noms[i])));
            const int point = noms[i].ReverseFind(u'.');
            ecrites.push_back(noms[i].Left(point) + u"_2" + noms[i].Mid(point));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(to_fs_path(ecrites.back())))) << ecrites.back().ToUtf8();
        }
        EXPECT_EQ(images_notees(doc.m_dossier_donnees), ecrites);
    }
}

// Whatever stands at a session's digest name that is not a digest file the
// program wrote is told as such (never taken as no digest), and a save of
// the session never writes through it: another session's digest reached by
// a link stays as it was, and so does anything else there.
TEST(FichiersACoteSession, ADigestThatIsNotTheProgramsIsToldAndNeverWrittenThrough)
{
    struct Cas {
        const char* nom;
        std::function<void(const fs::path& empreinte, const fs::path& autre_empreinte)> met;
    };
    const Cas CAS[] = {
        {"a link to another session's digest",
         [](const fs::path& e, const fs::path& autre) { fs::create_symlink(autre, e); }},
        {"a dangling link", [](const fs::path& e, const fs::path& autre) { fs::create_symlink(autre.string() + "-x", e); }},
        {"a folder", [](const fs::path& e, const fs::path&) { fs::create_directory(e); }},
        {"an empty file", [](const fs::path& e, const fs::path&) { std::ofstream{e}; }},
        {"100 MiB of zeros",
         [](const fs::path& e, const fs::path&) {
             std::ofstream{e};
             fs::resize_file(e, 100u << 20);
         }},
        {"garbage", [](const fs::path& e, const fs::path&) { std::ofstream(e) << "not a digest\n"; }},
    };
    for (const Format& format : FORMATS) {
        for (const Cas& cas : CAS) {
            SCOPED_TRACE(std::string(format.nom) + ": " + cas.nom);
            TempFolder dossier, autre;
            const fs::path chemin = format.ecrit(dossier.path());
            const CString session = from_fs_path(chemin);
            const fs::path autre_session = format.ecrit(autre.path());
            note_empreinte_session(from_fs_path(autre_session));
            const fs::path autre_empreinte = to_fs_path(chemin_empreinte(from_fs_path(autre_session)));
            const std::string avant = contenu(autre_empreinte);
            const fs::path empreinte = to_fs_path(chemin_empreinte(session));
            cas.met(empreinte, autre_empreinte);
            const auto etat = fs::symlink_status(empreinte);
            const std::uintmax_t taille = fs::is_regular_file(etat) ? fs::file_size(empreinte) : 0;
            EXPECT_EQ(verifie_empreinte_session(session), EtatEmpreinte::etrangere);
            {
                RecordingUi ui;
                EXPECT_EQ(signale_session_changee(session), IssueVerification::dite);
                EXPECT_EQ(ui.ids(), std::vector<int>{IDS_EMPREINTE_ETRANGERE});
                release_unread_file(session);
            }
            // A save of the session, and an append's digest.
            note_empreinte_session(session);
            note_empreinte_session_ajout(session, 0, 0);
            EXPECT_EQ(contenu(autre_empreinte), avant);
            EXPECT_EQ(verifie_empreinte_session(from_fs_path(autre_session)), EtatEmpreinte::conforme);
            EXPECT_EQ(fs::symlink_status(empreinte).type(), etat.type());
            if (fs::is_regular_file(etat)) {
                EXPECT_EQ(fs::file_size(empreinte), taille);
            }
            EXPECT_EQ(verifie_empreinte_session(session), EtatEmpreinte::etrangere);
        }
    }
}

// A working picture written at a name where a link stands (a photo of the
// user's reached through it): the picture takes the link's place, the
// photo stays, in a folder of the user's own as in the group's.
TEST(FichiersACoteSession, AWorkingPictureIsNeverWrittenThroughALinkOfItsName)
{
    for (const int mode : {0700, 02770}) {
        SCOPED_TRACE(mode);
        TempFolder donnees, photos;
        std::ofstream(photos / "trip.jpg") << "user's photo";
        const fs::path nom = donnees / "e_anna_1_S1_1_A.png";
        fs::create_symlink(photos / "trip.jpg", nom);
        ASSERT_EQ(::chmod(donnees.path().c_str(), static_cast<mode_t>(mode)), 0);
        const CSimple_image_DIB image(4, 3, 24);
        EXPECT_GT(image.enregistre_image(from_fs_path(nom), FORMAT_IMAGE_PNG), 0);
        EXPECT_EQ(contenu(photos / "trip.jpg"), "user's photo");
        EXPECT_FALSE(fs::is_symlink(nom));
        EXPECT_TRUE(fs::is_regular_file(nom));
    }
}
