// Opening a colony-counter session of 250 samples whose pictures are
// embedded: the records read, each picture written back into the data
// folder and its two thumbnails made, as opening the session does.
// Sessions are filled, stored and read here as the tests do: the
// session's writers are otherwise its document's own.
#define ZENT_TESTS

#include "model/compteur/session_compteur.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "tests/support/image_files.h"

#include "bench/memoire.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int NOMBRE_ECHANTILLONS = 250;

fs::path dossier_bench()
{
    static const fs::path dossier = [] {
        const fs::path d = fs::temp_directory_path() / ("zent_bench_session_" + std::to_string(::getpid()));
        fs::create_directories(d / "data");
        return d;
    }();
    return dossier;
}

// The session file with pictures of `cote` pixels, made once.
CString fichier_session(int cote)
{
    static std::map<int, CString> fichiers;
    if (auto it = fichiers.find(cote); it != fichiers.end())
        return it->second;
    const fs::path image = dossier_bench() / ("plaque_" + std::to_string(cote) + ".png");
    synthetic::write_png(image, synthetic::smooth_picture(cote, cote), synthetic::PngForm::rgb);
    CSession_compteur session;
    session.m_images_incorporees = true;
    for (int i = 0; i < NOMBRE_ECHANTILLONS; ++i) {
        auto e = std::make_unique<CEchantillon_compteur>();
        e->m_numero = CString::Formatted(u"S%d", i + 1);
        e->m_nombre_ufc = 100 + i;
        e->m_images[0] = {from_fs_path(image), static_cast<int>(fs::file_size(image))};
        e->m_hauteur_image = e->m_largeur_image = cote;
        e->m_historique.resize(1);
        e->m_nombre_modifications = 1;
        session.m_vignettes = false;
        session.ajoute_a_la_liste(std::move(e));
    }
    const CString chemin = from_fs_path(dossier_bench() / ("session_" + std::to_string(cote) + ".sca"));
    session.enregistre(chemin, u"Default parameters", 0);
    fichiers[cote] = chemin;
    return chemin;
}

void BM_OuvertureSession(benchmark::State& state)
{
    const int cote = static_cast<int>(state.range(0));
    const CString chemin = fichier_session(cote);
    const PicMemoire pic;
    for (auto _ : state) {
        CSession_compteur session;
        session.m_document.m_ecrit_images = true;
        session.m_document.m_dossier_donnees = from_fs_path(dossier_bench() / "data");
        session.m_document.m_utilisateur = u"bench";
        session.m_document.m_numero_document = 1;
        CFile fichier(chemin, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&fichier, CArchive::load);
        session.lit(ar, nullptr, 0);
        benchmark::DoNotOptimize(session.echantillons().back()->m_vignettes[1].get());
    }
    pic.rapporte(state);
    state.counters["samples"] = NOMBRE_ECHANTILLONS;
}
BENCHMARK(BM_OuvertureSession)->Arg(256)->Arg(640)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
