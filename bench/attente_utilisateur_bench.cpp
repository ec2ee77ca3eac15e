// What a user waits for behind a click, through the Qt-free steps and model
// workflows the frames run: COUNT of a 2048 plate file (import, working copy,
// dish edge, the count request built from the sample, the engine with its
// result picture, the count adopted by the sample and its figures, the kept
// PNG); ANALYSE of the 12-megapixel box-8.jpg and of a 2048 antibiogram
// (import, working copy, the engine, the sample's interpretation, the result
// PNG); a batch of 20 plates through the batch workflow (LotCompteur). Each prints its stages in milliseconds (the
// engines' own stages prefixed engine_ / analysis_) and the process's peak
// resident memory during the run (peak_MiB) beside what it held before
// (base_MiB). The drawing on screen is in the window benches
// (zent_counter_bench, zent_antibio_bench).

#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/comptage/comptage_colonies.h"
#include "analysis/comptage/memoire_comptage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/reechantillonnage.h"
#include "analysis/image/simple_image_dib.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/antibio/analyse_echantillon_antibio.h"
#include "model/antibio/regles_antibiotiques.h"
#include "model/compteur/comptage_compteur.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/lot_compteur.h"
#include "model/compteur/releve_voies.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "platform/core/system_memory.h"
#include "model/parametre_antibio.h"
#include "tests/analysis/comptage/plaques_reelles.h"
#include "tests/support/fake_services.h"
#include "tests/support/image_files.h"
#include "tests/support/parametre_plaques.h"
#include "tests/support/synthetic_antibiogram.h"

#include "bench/memoire.h"
#include "bench/plaques_2048.h"
#include "bench/threads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using horloge = std::chrono::steady_clock;

// Milliseconds spent in each named stage, per iteration.
class Etapes {
public:
    template <class F>
    auto mesure(const char* nom, F&& f)
    {
        const auto debut = horloge::now();
        struct Fin {
            Etapes& e;
            const char* nom;
            horloge::time_point debut;
            ~Fin() { e.m_ms[nom] += std::chrono::duration<double, std::milli>(horloge::now() - debut).count(); }
        } fin{*this, nom, debut};
        return f();
    }
    void ajoute(const std::string& nom, double ms) { m_ms[nom] += ms; }
    void ajoute(const CDurees_comptage& d)
    {
        ajoute("engine_prepare", d.preparation);
        ajoute("engine_segment", d.segmentation);
        ajoute("engine_measure", d.mesure);
        ajoute("engine_classify", d.classement);
        ajoute("engine_result_picture", d.image);
        ajoute("engine_list", d.liste);
    }
    void ajoute(const DureesAntibiogramme& d)
    {
        ajoute("analysis_gradient", d.gradient);
        ajoute("analysis_search", d.recherche);
        ajoute("analysis_refine", d.affinage);
        ajoute("analysis_zones", d.zones);
    }
    void rapporte(benchmark::State& state) const
    {
        for (const auto& [nom, ms] : m_ms)
            state.counters[nom + "_ms"] = ms / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    }

private:
    std::map<std::string, double> m_ms;
};

// The pictures are written in a temporary folder removed at exit, or kept in
// ZENT_BENCH_DOSSIER when it is set (to time another program on them).
const char* dossier_garde()
{
    return std::getenv("ZENT_BENCH_DOSSIER");
}

// Removes the temporary folder at exit.
struct Nettoyage {
    const fs::path& dossier;
    ~Nettoyage()
    {
        std::error_code ec;
        if (dossier_garde() == nullptr)
            fs::remove_all(dossier, ec);
    }
};

fs::path dossier_bench()
{
    static const fs::path dossier = [] {
        const fs::path d = dossier_garde() != nullptr
                               ? fs::path(dossier_garde())
                               : fs::temp_directory_path() / ("zent_bench_attente_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    // Made after the path, so removed before it is gone.
    static const Nettoyage nettoyage{dossier};
    return dossier;
}

// Shared plate i resampled to 2048 x 2048 and written as a PNG file, as a
// lab's camera or scanner would give it; made once.
std::string fichier_plaque_2048(int i)
{
    static std::map<int, std::string> fichiers;
    if (auto it = fichiers.find(i); it != fichiers.end())
        return it->second;
    RecordingUi ui;
    const fs::path chemin = dossier_bench() / ("plaque_" + std::to_string(i) + ".png");
    ecrit_plaque_2048(i, chemin);
    return fichiers[i] = chemin.string();
}

// --- COUNT -----------------------------------------------------------------

struct ResultatCompte {
    int total = 0;
    std::size_t marques = 0;
};

// The working sample of the counter settings form with the shared plates'
// set: brown colonies on a pale agar in a 90 mm dish, evenly plated.
CEchantillon_compteur echantillon_plaques()
{
    CEchantillon_compteur e;
    const CParametres_comptage p = comptage_test::parametres_plaques();
    e.m_parametre.m_type_ensemencement = p.m_type_ensemencement;
    e.m_parametre.m_diametre_boite = p.m_diametre_boite;
    e.m_parametre.m_milieu = p.m_milieu;
    e.m_champ_mm = 90.0f;
    return e;
}

// One COUNT click on a freshly imported plate file, as the counter frame
// runs it: the import, the working copy, the dish edge (automatic outline),
// the request built from the sample, the count with its result picture, the
// count adopted by the sample with its concentrations and diameters, and the
// kept working picture. The engine is the document's (or the batch lane's):
// it keeps its working buffers from one count to the next.
ResultatCompte compte_fichier(const std::string& chemin, CComptage_colonies& moteur, Etapes& etapes,
                              bool garde_image)
{
    RecordingUi ui;
    CSimple_image_DIB image;
    if (!etapes.mesure("import", [&] { return image.importe_image(CString::FromUtf8(chemin)); }))
        throw std::runtime_error("cannot import " + chemin);
    CSimple_image_DIB travail;
    etapes.mesure("copy", [&] { travail = image; });
    CEchantillon_compteur echantillon = echantillon_plaques();
    CDemande_comptage demande = demande_comptage(echantillon, nullptr, false);
    demande.source = &travail;
    etapes.mesure("dish_edge", [&] {
        int centre[2] = {0, 0};
        int rayon = 0;
        unsigned interieur = 0;
        return moteur.detecte_bords(demande, centre, rayon, interieur);
    });
    // The reference outline, so that the counts are those of the tests.
    demande.mire = comptage_test::contour_plaque(travail);
    CDurees_comptage durees;
    demande.durees = &durees;
    CResultat_comptage r = etapes.mesure("engine", [&] { return moteur.compte(demande); });
    etapes.ajoute(durees);
    etapes.mesure("sample", [&] {
        adopte_comptage(echantillon, r, echantillon.m_parametre.nombre_classes());
        calcule_resultats_comptage(moteur, echantillon, travail.largeur(), nullptr, false);
    });
    if (garde_image) {
        const CString png = CString::FromUtf8((dossier_bench() / "compte_A.png").string());
        etapes.mesure("encode", [&] { return travail.enregistre_image(png, FORMAT_IMAGE_PNG); });
    }
    return {echantillon.m_nombre_ufc, static_cast<std::size_t>(echantillon.m_colonies_detectees.GetCount())};
}

void BM_Attente_Compte2048(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(0));
    const bool garde = state.range(1) != 0;
    const std::string chemin = fichier_plaque_2048(i);
    state.SetLabel(fs::path(plaques_tiff().at(static_cast<std::size_t>(i))).filename().string() +
                   (garde ? " + kept PNG" : ""));
    Etapes etapes;
    ResultatCompte r;
    const PicMemoire pic;
    for (auto _ : state) {
        CComptage_colonies moteur;
        r = compte_fichier(chemin, moteur, etapes, garde);
    }
    pic.rapporte(state);
    etapes.rapporte(state);
    state.counters["colonies"] = r.total;
}
BENCHMARK(BM_Attente_Compte2048)
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->Args({0, 1})
    ->ArgNames({"plate", "keep"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// COUNT from the second click on: the document's engine counted a plate of
// the same size before, and each timed click imports the next of the four
// plates in turn (a new picture, so the engine prepares it again in the
// buffers it keeps). On every thread and on one.
void BM_Attente_Recompte2048(benchmark::State& state)
{
    const Threads threads(static_cast<int>(state.range(0)));
    const int nombre = static_cast<int>(plaques_tiff().size());
    std::vector<std::string> fichiers;
    for (int i = 0; i < nombre; ++i)
        fichiers.push_back(fichier_plaque_2048(i));
    CComptage_colonies moteur;
    Etapes avant;
    compte_fichier(fichiers.back(), moteur, avant, false);
    Etapes etapes;
    int colonies = 0;
    std::size_t k = 0;
    const PicMemoire pic;
    for (auto _ : state) {
        colonies += compte_fichier(fichiers[k], moteur, etapes, false).total;
        k = (k + 1) % fichiers.size();
    }
    pic.rapporte(state);
    etapes.rapporte(state);
    state.counters["colonies_per_count"] = static_cast<double>(colonies) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Attente_Recompte2048)->Arg(0)->Arg(1)->ArgName("threads")->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- ANALYSE ---------------------------------------------------------------

std::string fichier_antibiogramme_2048()
{
    static const std::string chemin = [] {
        synthetic::AntibiogramSpec spec;
        spec.size = 2048;
        spec.image_mm = 100;
        spec.zone_mm = {9, 7.5, 11, 12.5, 8.2, 10};
        const synthetic::Antibiogram a = synthetic::make_antibiogram(spec);
        const fs::path p = dossier_bench() / "antibiogramme_2048.png";
        if (a.image.enregistre_image(CString::FromUtf8(p.string()), FORMAT_IMAGE_PNG) == 0)
            throw std::runtime_error("cannot write " + p.string());
        return p.string();
    }();
    return chemin;
}

// One ANALYSE click on a freshly imported picture: the import, the working
// copy, the disc search and zone measurement, the sample's interpretation
// (no rule: each disc's zone alone), the result PNG.
int analyse_fichier(const std::string& chemin, const ParametresAntibiogramme& p, Etapes& etapes)
{
    RecordingUi ui;  // a picture that is not square is cropped and said so
    CSimple_image_DIB image;
    if (!etapes.mesure("import", [&] { return image.importe_image(CString::FromUtf8(chemin)); }))
        throw std::runtime_error("cannot import " + chemin);
    CSimple_image_DIB travail;
    etapes.mesure("copy", [&] { travail = image; });
    std::array<CDisque_antibiotique, NOMBRE_ANTIBIOTIQUES_MAX> disques{};
    DureesAntibiogramme durees;
    const ResultatAntibiogramme r = etapes.mesure(
        "engine", [&] { return analyse_antibiogramme(travail, p, BoiteDetectee{}, disques.data(), &durees); });
    etapes.ajoute(durees);
    etapes.mesure("sample", [&] {
        CEchantillon_antibio e;
        e.m_champ_mm = p.echelle;
        AnalyseAntibiogramme a;
        a.largeur = travail.largeur();
        a.hauteur = travail.hauteur();
        a.nombre = p.nb_antibiotiques;
        a.trouves = r.nombre;
        a.rayon_disque = r.rayon;
        return interprete_analyse(e, disques.data(), a, Cparametre_antibio{}, {}).audit.size();
    });
    const CString png = CString::FromUtf8((dossier_bench() / "analyse.png").string());
    etapes.mesure("encode", [&] { return travail.enregistre_image(png, FORMAT_IMAGE_PNG); });
    return r.nombre;
}

void BM_Attente_Analyse(benchmark::State& state)
{
    ParametresAntibiogramme p;
    std::string chemin;
    int attendus = 0;
    if (state.range(0) == 0) {
        // box-8.jpg: the reference test's settings; four discs.
        chemin = std::string(ZENT_TESTDATA_DIR) + "/antibiograms/box-8.jpg";
        p.type_disque = 0;
        p.code_diametre = 1;
        p.nb_antibiotiques = 6;
        p.echelle = 168;
        p.mueller_hinton = true;
        attendus = 4;
        state.SetLabel("box-8.jpg 12 MP");
    } else {
        chemin = fichier_antibiogramme_2048();
        p.nb_antibiotiques = 6;
        p.echelle = 100.0f;
        attendus = 6;
        state.SetLabel("2048 PNG");
    }
    Etapes etapes;
    int trouves = 0;
    const PicMemoire pic;
    for (auto _ : state)
        trouves = analyse_fichier(chemin, p, etapes);
    if (trouves != attendus)
        state.SkipWithError("discs missed");
    pic.rapporte(state);
    etapes.rapporte(state);
    state.counters["discs"] = trouves;
}
BENCHMARK(BM_Attente_Analyse)->Arg(0)->Arg(1)->ArgName("picture")->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Batch -----------------------------------------------------------------

// The batch's document side for the bench: the plates' set, and each
// counted plate recorded through the SAVE workflow into a session kept in
// memory (no file is written: the bench times the counting and the order).
class PasBench final : public PasLotCompteur, public MagasinSession {
public:
    explicit PasBench(EtatLot etat) : m_etat(std::move(etat)) {}
    void choisit_parametre(int) override {}
    void parametre_inconnu(const CString&) override {}
    std::optional<EtatLot> etat_lot() override { return m_etat; }
    // The folder's stems are all different and the session starts empty.
    bool numero_pris(const CString&) const override { return false; }
    void trace_import(const CString&) override {}
    bool enregistre(PlaqueLot& plaque, const CString& commentaire) override
    {
        m_travail = &plaque.echantillon;
        FormulaireEnregistrement formulaire;
        EntreeEnregistrement entree;
        entree.mode = MODE_AUTONOME;
        entree.numero = plaque.numero;
        entree.commentaire = commentaire;
        entree.apercu = true;
        entree.prorata = m_etat.prorata;
        entree.reglages.utilisateur = u"lab";
        FluxEnregistrement(*this, m_audit, nullptr, nullptr, nullptr).enregistre(plaque.echantillon, entree, formulaire);
        return true;
    }
    void image_illisible(const CString&, const CString&) override {}
    bool arret_demande() override { return false; }
    void enregistre_session() override {}

    bool choisit_fichier() override { return true; }
    void enregistre(bool, std::chrono::system_clock::time_point) override
    {
        colonies += m_travail->m_nombre_ufc;
        ++m_nombre;
    }
    void ecrit_ligne_csv() override {}
    void copie_images() override {}
    void exporte_json() override {}
    void signale_ajout() override {}
    void termine_session() override {}
    void signale_images_non_ecrites() override {}
    int nombre_echantillons() const override { return m_nombre; }
    const CEchantillon_compteur& dernier_echantillon() const override { return *m_travail; }

    int colonies = 0;

private:
    EtatLot m_etat;
    RecordingAudit m_audit;
    CEchantillon_compteur* m_travail = nullptr;
    int m_nombre = 0;
};

// A folder named after the set holding 20 plate files of 2048 (the shared
// plates in turn); made once.
fs::path dossier_lot20()
{
    static const fs::path dossier = [] {
        const fs::path d = dossier_bench() / "Plates";
        fs::create_directories(d);
        for (int k = 0; k < 20; ++k) {
            const fs::path cible = d / ("plaque_" + std::to_string(100 + k) + ".png");
            if (!fs::exists(cible))
                fs::copy_file(fichier_plaque_2048(k % static_cast<int>(plaques_tiff().size())), cible);
        }
        return d;
    }();
    return dossier;
}

// Ctrl+Shift+F11 on those 20 plates through the batch workflow: each plate
// imported and counted in a lane (the dish edge located, the engine, the
// count adopted with its figures), recorded in file order through SAVE.
// lanes 0: as many as voies_lot chooses with the machine's cores and free
// memory; 6 and 8 show what the lanes past its choice cost; -1 as many as
// the machine's cores and 2 GiB hold by the lanes' memory rule. The peak memory of the
// run beside what the lanes were allowed.
void BM_Attente_Lot20(benchmark::State& state)
{
    RecordingUi ui;
    // The plates' set as the editor's wizard makes it (the workflow tests').
    auto parametre = std::make_unique<Cparametre>(parametre_plaques());
    EtatLot etat;
    etat.parametre = *parametre;
    etat.echantillon.m_parametre.copie(etat.parametre);
    etat.largeur = 2048;
    etat.exclusions = std::make_shared<CListe_exclusions>();
    etat.calcul_mire_automatique = true;
    Cliste_parametre jeux;
    jeux.ajoute(std::move(parametre));
    const fs::path dossier = dossier_lot20();
    const CString choisi = CString::FromUtf8((dossier / "plaque_100.png").string());
    const std::size_t disponible = available_memory();
    int voies = 0, colonies = 0;
    // lanes:0 takes the lanes the program would: chosen from the machine's
    // record of its batches, which its first batches make.
    // lanes:-1 takes as many as the lanes' memory rule fits in 2 GiB.
    const int forcees = state.range(0) >= 0
                            ? static_cast<int>(state.range(0))
                            : voies_possibles(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                                              std::size_t(2) << 30, octets_voie_lot(etat.parametre));
    const CString releve = CString::FromUtf8((dossier_bench() / "lanes.dat").string());
    fs::remove(to_fs_path(releve));
    auto lot = [&](PasBench& pas) {
        LotCompteur l(pas, disponible);
        if (forcees == 0)
            l.mesure_dans(releve);
        return l.execute(choisi, jeux, forcees);
    };
    // The lanes' transform plans are measured once, as the program's wisdom
    // file keeps them from one run to the next, and the record learnt the
    // same way: neither is part of a batch's time.
    const int plafond = voies_possibles(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), disponible,
                                        octets_voie_lot(etat.parametre));
    for (int essai = 0; essai < 8; ++essai) {
        PasBench pas(etat);
        const int prises = lot(pas).voies;
        if (forcees != 0 || lit_releve_voies(releve).choisit(plafond, 20) == prises)
            break;
    }
    const PicMemoire pic;
    for (auto _ : state) {
        PasBench pas(etat);
        const ResultatLotCompteur r = lot(pas);
        if (r.enregistrees != 20)
            state.SkipWithError("plates missed");
        voies = r.voies;
        colonies = pas.colonies;
    }
    pic.rapporte(state);
    state.counters["lanes"] = voies;
    state.counters["lane_MiB"] = static_cast<double>(octets_voie_lot(etat.parametre)) / (1 << 20);
    state.counters["allowed_MiB"] = static_cast<double>(voies) * static_cast<double>(octets_voie_lot(etat.parametre)) / (1 << 20);
    state.counters["colonies"] = colonies;
    state.counters["plates_per_s"] = benchmark::Counter(20 * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Attente_Lot20)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(8)->Arg(0)->Arg(-1)->ArgName("lanes")->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
