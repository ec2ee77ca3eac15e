// The append of a record to a large counter session (ten pictures kept, 260 MB)
// and the digest file that follows it: the digest of the whole file read
// again (as every append did), against the digest brought up to date from
// the appended bytes (the first append of a run reads the whole file once).
// Sessions are filled, stored and read here as the tests do: the
// session's writers are otherwise its document's own.
#define ZENT_TESTS

#include "model/compteur/session_compteur.h"
#include "model/echantillons/empreinte_session.h"
#include "platform/core/paths.h"
#include "tests/support/image_files.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int PICTURES = 10;
constexpr int PICTURE_SIDE = 3000;  // 27 MB of noise each

// Removed at exit: the session is large.
struct DossierBench {
    fs::path chemin = fs::temp_directory_path() / ("zent_bench_empreinte_" + std::to_string(::getpid()));
    DossierBench() { fs::create_directories(chemin); }
    ~DossierBench()
    {
        std::error_code ec;
        fs::remove_all(chemin, ec);
    }
};

fs::path bench_folder()
{
    static const DossierBench dossier;
    return dossier.chemin;
}

// A session of PICTURES records, each keeping a picture of PICTURE_BYTES
// bytes that do not compress, written whole; its digest noted.
CSession_compteur& grande_session(const CString& chemin)
{
    static CSession_compteur session;
    static bool faite = false;
    if (faite)
        return session;
    // A picture of noise: its PNG file does not compress.
    const fs::path image = bench_folder() / "plate.png";
    synthetic::Picture bruit;
    bruit.width = bruit.height = PICTURE_SIDE;
    bruit.bgr.resize(static_cast<size_t>(PICTURE_SIDE) * PICTURE_SIDE * 3);
    std::mt19937 alea(7);
    for (auto& o : bruit.bgr)
        o = static_cast<unsigned char>(alea());
    synthetic::write_png(image, bruit, synthetic::PngForm::rgb);
    const int taille = static_cast<int>(fs::file_size(image));
    session.m_vignettes = false;
    session.m_images_incorporees = true;
    for (int i = 0; i < PICTURES; ++i) {
        auto e = std::make_unique<CEchantillon_compteur>();
        e->m_numero = CString::Formatted(u"S%d", i + 1);
        e->m_images[0] = {from_fs_path(image), taille};
        e->m_hauteur_image = e->m_largeur_image = PICTURE_SIDE;
        session.ajoute_a_la_liste(std::move(e));
    }
    session.enregistre(chemin, u"Default parameters", 0);
    note_empreinte_session(chemin);
    faite = true;
    return session;
}

void append(benchmark::State& state, bool progressive)
{
    const CString chemin = from_fs_path(bench_folder() / "large.sca");
    CSession_compteur& session = grande_session(chemin);
    session.m_images_incorporees = false;
    int rang = 0;
    for (auto _ : state) {
        auto e = std::make_unique<CEchantillon_compteur>();
        e->m_numero = CString::Formatted(u"A%d", ++rang);
        e->m_nombre_ufc = 12;
        session.ajoute_a_la_liste(std::move(e));
        const std::uint64_t debut = session.m_longueur_fichier;
        if (!session.ajoute_dernier_echantillon(chemin)) {
            state.SkipWithError("append refused");
            break;
        }
        if (progressive)
            note_empreinte_session_ajout(chemin, debut, session.m_position_nombre);
        else
            note_empreinte_session(chemin);
    }
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(to_fs_path(chemin))) / (1 << 20);
    if (verifie_empreinte_session(chemin) != EtatEmpreinte::conforme)
        state.SkipWithError("digest does not describe the file");
}

void BM_AjoutSession_EmpreinteFichierEntier(benchmark::State& state) { append(state, false); }
void BM_AjoutSession_EmpreinteProgressive(benchmark::State& state) { append(state, true); }

} // namespace

BENCHMARK(BM_AjoutSession_EmpreinteFichierEntier)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AjoutSession_EmpreinteProgressive)->Unit(benchmark::kMillisecond)->Iterations(10);
