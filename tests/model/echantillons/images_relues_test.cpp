// A sample's picture is read back only from the file the program wrote at
// its name in this run. Once a session is opened (its pictures written back
// into the data folder), another file put at a picture's name (renamed over
// it, a link, the file cut or rewritten in place, even with its length and
// time of modification kept) or the picture removed: the record's recount,
// its thumbnails and Save As never show nor carry other bytes, the record
// keeps its picture's path, and the read asked for tells the system's
// reason.

#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/vignette.h"
#include "platform/core/archive.h"
#include "platform/core/error_report.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "tests/model/echantillons/petites_images.h"
#include "tests/model/echantillons/sessions_deux_echantillons.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/session_antibio_test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// The side both records give their picture, as the zone sample's fixture
// records it.
constexpr int COTE = 1000;

// Another plate of the same size whose PNG file has the same length: the
// pattern with every byte changed by `k`, the first k that keeps it.
std::string autre_image_meme_longueur(const fs::path& dossier, size_t longueur)
{
    for (int k = 1; k < 256; ++k) {
        synthetic::Picture image = synthetic::pattern_picture(COTE, COTE, false, 2);
        for (unsigned char& b : image.bgr)
            b = static_cast<unsigned char>(b ^ k);
        const fs::path chemin = dossier / "autre.png";
        synthetic::write_png(chemin, image, synthetic::PngForm::palette);
        const std::string octets = read_file(chemin);
        fs::remove(chemin);
        if (octets.size() == longueur)
            return octets;
    }
    return {};
}

void ecrit_sur_place(const fs::path& chemin, const std::string& octets, int drapeaux)
{
    const int fd = ::open(chemin.c_str(), O_WRONLY | drapeaux);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, octets.data(), octets.size()), static_cast<ssize_t>(octets.size()));
    ::close(fd);
}

struct Substitution {
    const char* nom;
    std::function<void(const fs::path& image, const std::string& autre)> fait;
    int raison;  // the errno behind the reason told
};

// Another file at the name is told in the program's words; the system's
// own errors in its words.
CString raison_dite(int raison)
{
    return raison == ESTALE ? load_string(IDS_IMAGE_CAUSE_AUTRE_FICHIER) : system_error_text(raison);
}

const Substitution SUBSTITUTIONS[] = {
    {"another file renamed over it",
     [](const fs::path& image, const std::string& autre) {
         write_file(image.string() + ".autre", autre);
         fs::rename(image.string() + ".autre", image);
     },
     ESTALE},
    {"a link to another file",
     [](const fs::path& image, const std::string& autre) {
         write_file(image.parent_path() / "ailleurs.png", autre);
         fs::remove(image);
         fs::create_symlink(image.parent_path() / "ailleurs.png", image);
     },
     ELOOP},
    {"removed", [](const fs::path& image, const std::string&) { fs::remove(image); }, ENOENT},
    {"rewritten in place",
     [](const fs::path& image, const std::string& autre) {
         ecrit_sur_place(image, autre + std::string(7, '\0'), O_TRUNC);
     },
     ESTALE},
    {"cut in place",
     [](const fs::path& image, const std::string&) {
         ASSERT_EQ(::truncate(image.c_str(), static_cast<off_t>(fs::file_size(image) / 2)), 0);
     },
     ESTALE},
    {"rewritten in place with its length and time of modification kept",
     [](const fs::path& image, const std::string& autre) {
         struct stat avant {};
         ASSERT_EQ(::stat(image.c_str(), &avant), 0);
         ASSERT_EQ(autre.size(), static_cast<size_t>(avant.st_size));
         ecrit_sur_place(image, autre, 0);
         const timespec temps[2] = {avant.st_atim, avant.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, image.c_str(), temps, 0), 0);
     },
     ESTALE},
};

CDocument_echantillons document_ouverture(const fs::path& donnees, int numero)
{
    CDocument_echantillons doc;
    doc.m_ecrit_images = true;
    doc.m_dossier_donnees = from_fs_path(donnees);
    doc.m_utilisateur = u"ann";
    doc.m_numero_document = numero;
    return doc;
}

bool contient(const std::string& octets, const std::string& motif)
{
    return octets.find(motif) != std::string::npos;
}

} // namespace

TEST(ImagesRelues, APictureReplacedAfterItsWriteIsNeverReadAndTheRecordKeepsItsOwn)
{
    for (const Substitution& s : SUBSTITUTIONS) {
        SCOPED_TRACE(s.nom);
        TempFolder dossier;
        const fs::path donnees = dossier / "data";
        fs::create_directories(donnees);

        // A counter session of one sample and a zone session of one, their
        // pictures kept in the files.
        const std::string propre = ecrit_petite_image(dossier / "plate.png", COTE, COTE);
        const std::string autre = autre_image_meme_longueur(dossier.path(), propre.size());
        ASSERT_FALSE(autre.empty());
        ASSERT_NE(autre, propre);
        const fs::path sca = dossier / "une.sca";
        {
            CSession_compteur session;
            session.m_vignettes = false;
            session.m_images_incorporees = true;
            auto e = echantillon_compteur_balayage(dossier.path(), 1);
            e->m_hauteur_image = e->m_largeur_image = COTE;
            e->m_images[0] = {from_fs_path(dossier / "plate.png"), static_cast<int>(propre.size())};
            session.ajoute_a_la_liste(std::move(e));
            session.enregistre(from_fs_path(sca), u"Default parameters", 0);
        }
        const fs::path bio = dossier / "une.bio";
        {
            auto e = echantillon_antibio_test(u"B1", 3);
            e->m_chemin_image = from_fs_path(dossier / "plate.png");
            e->m_taille_image = static_cast<int>(propre.size());
            CDocument_echantillons doc;
            doc.m_images_incluses = true;
            EnteteSessionAntibio entete;
            entete.nom_parametre = u"Set AB";
            enregistre_session_antibio(from_fs_path(bio), entete, {e.get()}, doc);
        }
        ASSERT_TRUE(contient(read_file(sca), propre));
        ASSERT_TRUE(contient(read_file(bio), propre));
        const std::string sca_avant = read_file(sca);
        const std::string bio_avant = read_file(bio);

        // Both opened as the program opens them: each picture written back
        // into the data folder, and read from there.
        CSession_compteur compteur;
        compteur.m_vignettes = false;
        compteur.m_document = document_ouverture(donnees, 1);
        {
            CFile f(from_fs_path(sca), CFile::modeRead | CFile::shareDenyWrite);
            CArchive ar(&f, CArchive::load);
            compteur.lit(ar, nullptr, 0);
        }
        ASSERT_EQ(compteur.echantillons().size(), 1u);
        const CEchantillon_compteur& ec = *compteur.echantillons()[0];
        const CString image_compteur = ec.m_images[0].chemin;
        ASSERT_FALSE(image_compteur.IsEmpty());
        CFile fz(from_fs_path(bio), CFile::modeRead | CFile::shareDenyWrite);
        SessionAntibioLue zones = lit_session_antibio(fz, false, document_ouverture(donnees, 2));
        fz.Close();
        ASSERT_EQ(zones.echantillons.size(), 1u);
        CEchantillon_antibio& ez = *zones.echantillons[0];
        const CString image_zones = ez.m_chemin_image;
        ASSERT_FALSE(image_zones.IsEmpty());

        // Before any change each route reads the picture written.
        {
            CSimple_image_DIB relue(COTE, COTE, 24);
            ASSERT_TRUE(ec.charge_image(relue, 0));
            ASSERT_TRUE(cree_vignette(image_compteur, 2));
            ASSERT_TRUE(cree_vignette(image_zones, 2));
        }

        s.fait(to_fs_path(image_compteur), autre);
        s.fait(to_fs_path(image_zones), autre);

        // The recount of the counter's record and the zone record's dialog
        // read it: refused, the reason told under its path.
        RecordingUi ui;
        CSimple_image_DIB recompte(COTE, COTE, 24);
        EXPECT_FALSE(ec.charge_image(recompte, 0));
        CSimple_image_DIB zone(COTE, COTE, 24);
        EXPECT_FALSE(zone.lit_png(image_zones));
        ASSERT_EQ(ui.ids(), (std::vector<int>{IDS_ECHEC_OUVERTURE_IMAGE, IDS_ECHEC_OUVERTURE_IMAGE}));
        for (size_t b = 0; b < 2; ++b) {
            EXPECT_GE(ui.boxes[b].text.Find(b == 0 ? image_compteur : image_zones), 0) << ui.boxes[b].text.ToUtf8();
            EXPECT_GE(ui.boxes[b].text.Find(raison_dite(s.raison)), 0) << ui.boxes[b].text.ToUtf8();
        }
        // No thumbnail of the other bytes.
        EXPECT_FALSE(cree_vignette(image_compteur, 2));
        ez.cree_vignettes();
        EXPECT_FALSE(ez.m_vignettes[0]);

        // Save As: the other bytes are carried into neither file, and the
        // picture is taken again from the session file it came from.
        const fs::path sca_sous = dossier / "sous.sca";
        compteur.m_images_incorporees = true;
        compteur.enregistre(from_fs_path(sca_sous), u"Default parameters", 0);
        EXPECT_FALSE(contient(read_file(sca_sous), autre));
        EXPECT_TRUE(contient(read_file(sca_sous), propre));
        const fs::path bio_sous = dossier / "sous.bio";
        CDocument_echantillons doc;
        doc.m_images_incluses = true;
        enregistre_session_antibio(from_fs_path(bio_sous), zones.entete, {&ez}, doc);
        EXPECT_FALSE(contient(read_file(bio_sous), autre));
        EXPECT_TRUE(contient(read_file(bio_sous), propre));

        // The records keep their pictures' paths, the sessions they came
        // from their pictures.
        EXPECT_EQ(ec.m_images[0].chemin, image_compteur);
        EXPECT_EQ(ez.m_chemin_image, image_zones);
        EXPECT_EQ(read_file(sca), sca_avant);
        EXPECT_EQ(read_file(bio), bio_avant);
        EXPECT_TRUE(ui.boxes.size() == 2u);

        // Save over the file it came from, then Save As again once that
        // file is set aside: the picture is had from the file last saved.
        compteur.enregistre(from_fs_path(sca), u"Default parameters", 0);
        EXPECT_TRUE(contient(read_file(sca), propre));
        enregistre_session_antibio(from_fs_path(bio), zones.entete, {&ez}, doc);
        EXPECT_TRUE(contient(read_file(bio), propre));
        fs::remove(sca_sous);
        fs::remove(bio_sous);
        const fs::path sca_encore = dossier / "encore.sca";
        compteur.enregistre(from_fs_path(sca_encore), u"Default parameters", 0);
        EXPECT_TRUE(contient(read_file(sca_encore), propre));
        const fs::path bio_encore = dossier / "encore.bio";
        enregistre_session_antibio(from_fs_path(bio_encore), zones.entete, {&ez}, doc);
        EXPECT_TRUE(contient(read_file(bio_encore), propre));

        // Every file it could come from changed too: the save is refused,
        // naming the sample, and nothing is written.
        for (const fs::path& f : {sca, bio, sca_encore, bio_encore})
            ecrit_sur_place(f, "x", O_APPEND);
        const fs::path sca_perdue = dossier / "perdue.sca";
        try {
            compteur.enregistre(from_fs_path(sca_perdue), u"Default parameters", 0);
            ADD_FAILURE() << "saved without its picture";
        } catch (const CImageIntrouvable& refus) {
            EXPECT_EQ(refus.m_numero, CString(u"S1"));
            EXPECT_GE(refus.GetErrorMessage().Find(u"S1"), 0);
        }
        EXPECT_FALSE(fs::exists(sca_perdue));
        const fs::path bio_perdue = dossier / "perdue.bio";
        try {
            enregistre_session_antibio(from_fs_path(bio_perdue), zones.entete, {&ez}, doc);
            ADD_FAILURE() << "saved without its picture";
        } catch (const CImageIntrouvable& refus) {
            EXPECT_EQ(refus.m_numero, CString(u"B1"));
        }
        EXPECT_FALSE(fs::exists(bio_perdue));
    }
}
