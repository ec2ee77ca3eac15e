// Opening an inhibition-zone session of 250 samples, each with its picture
// embedded: the file read, every picture written back to the data folder and
// its two thumbnails made, as the document does on open. Goal: under 1 s.

#include "model/antibio/session_antibio.h"
#include "platform/core/paths.h"
#include "tests/support/image_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

// Owns a temporary folder for the whole run: the picture, the session file made from it and the
// data folder that the bench writes into. The picture has to be on disk first, since its size is
// read and the samples refer to it by path.
struct Session250 {
    Session250()
    {
        std::random_device rd;
        dossier = fs::temp_directory_path() / ("zent-bench-bio-" + std::to_string(rd()));
        fs::create_directories(dossier / "data");
        const fs::path image = dossier / "plate.jpg";
        synthetic::write_jpeg(image, synthetic::smooth_picture(1024, 1024), false, 90);
        const int taille = static_cast<int>(fs::file_size(image));
        // Given its full size at once, so the vector never reallocates and the addresses gathered
        // in the list stay valid until the session is saved.
        std::vector<CEchantillon_antibio> echantillons(250);
        std::vector<const CEchantillon_antibio*> liste;
        for (size_t i = 0; i < echantillons.size(); ++i) {
            CEchantillon_antibio& e = echantillons[i];
            e.m_numero = CString::Formatted(u"S%04d", static_cast<int>(i + 1));
            e.m_parametre.m_nombre_antibiotiques = 12;
            e.m_nombre_zones = 12;
            e.m_chemin_image = from_fs_path(image);
            e.m_taille_image = taille;
            liste.push_back(&e);
        }
        CDocument_echantillons doc;
        doc.m_images_incluses = true;
        chemin = from_fs_path(dossier / "s.bio");
        enregistre_session_antibio(chemin, EnteteSessionAntibio(), liste, doc);
    }
    ~Session250()
    {
        // The error_code form does not throw on a file system error, as an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dossier, ec);
    }
    fs::path dossier;
    CString chemin;
};

void BM_ouverture_session_250(benchmark::State& state)
{
    // Static, so the file is written once, before the first timed loop, and the folder stays until
    // the program ends.
    static Session250 session;
    CDocument_echantillons doc;
    doc.m_ecrit_images = true;
    doc.m_dossier_donnees = from_fs_path(session.dossier / "data");
    doc.m_utilisateur = u"bob";
    for (auto _ : state) {
        CFile fichier(session.chemin, CFile::modeRead | CFile::shareDenyWrite);
        SessionAntibioLue lu = lit_session_antibio(fichier, false, doc);
        // The thumbnails come from the path that each record holds after the read, so this must
        // follow lit_session_antibio. That makes 500 thumbnails a pass.
        for (auto& e : lu.echantillons) {
            e->m_vignettes[0] = CEchantillon_antibio::cree_vignette(e->m_chemin_image, 64);
            e->m_vignettes[1] = CEchantillon_antibio::cree_vignette(e->m_chemin_image, 32);
        }
        benchmark::DoNotOptimize(lu);
    }
}
// The number of passes is fixed at three instead of being chosen from the time measured.
BENCHMARK(BM_ouverture_session_250)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
