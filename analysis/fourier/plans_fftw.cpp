// FFTW's threads, planning mode, plan cache and wisdom file.

#include "analysis/fourier/plans_fftw.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <cstdlib>
#include <cerrno>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <tuple>

namespace {

int processeurs()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

struct EtatFftw {
    std::mutex verrou;
    bool estimation = false;
    int fils = 0;  // 0: one per processor
    std::map<std::tuple<int, int, int, bool, int>, fftw_plan> plans;
};

// Set up once, before any other FFTW call; the plans live until the end of
// the run, so the state is never destroyed.
EtatFftw& etat()
{
    static EtatFftw* e = [] {
        fftw_init_threads();
        return new EtatFftw;
    }();
    return *e;
}

}  // namespace

void fixe_planification_fftw(bool estimation, int fils)
{
    EtatFftw& e = etat();
    std::lock_guard<std::mutex> garde(e.verrou);
    e.estimation = estimation;
    e.fils = fils < 0 ? 0 : fils;
}

fftw_plan plan_fftw(int largeur, int hauteur, int signe)
{
    EtatFftw& e = etat();
    std::lock_guard<std::mutex> garde(e.verrou);
    const int fils = e.fils == 0 ? processeurs() : e.fils;
    const auto cle = std::make_tuple(largeur, hauteur, signe, e.estimation, fils);
    const auto trouve = e.plans.find(cle);
    if (trouve != e.plans.end())
        return trouve->second;

    // Measuring overwrites the arrays: plan on a scratch buffer of the same
    // size and alignment, which the plan does not keep.
    const std::size_t n = static_cast<std::size_t>(largeur) * static_cast<std::size_t>(hauteur);
    auto* tampon = static_cast<fftw_complex*>(fftw_malloc(n * sizeof(fftw_complex)));
    if (tampon == nullptr)
        throw std::bad_alloc();
    fftw_plan_with_nthreads(fils);
    const fftw_plan plan =
        fftw_plan_dft_2d(hauteur, largeur, tampon, tampon, signe, e.estimation ? FFTW_ESTIMATE : FFTW_MEASURE);
    fftw_free(tampon);
    if (plan == nullptr)
        throw std::bad_alloc();
    e.plans.emplace(cle, plan);
    return plan;
}

void oublie_plans_fftw()
{
    EtatFftw& e = etat();
    std::lock_guard<std::mutex> garde(e.verrou);
    for (auto& [cle, plan] : e.plans)
        fftw_destroy_plan(plan);
    e.plans.clear();
    fftw_forget_wisdom();
}

bool importe_wisdom_fftw(const CString& chemin)
{
    EtatFftw& e = etat();
    // Only a regular file is read (a pipe or a device at the name is left
    // alone, and never replaced); one larger than any wisdom is damage.
    std::string texte;
    int erreur = 0;
    if (!read_regular_file(chemin, texte, erreur, TAILLE_MAX_WISDOM) && erreur != EFBIG)
        return false;
    if (erreur == EFBIG || !wisdom_fftw_conforme(texte)) {
        // Damaged: never handed to FFTW, whose reader may abort; the file is
        // replaced so that no other user of the folder meets it.
        exporte_wisdom_fftw(chemin);
        return false;
    }
    std::lock_guard<std::mutex> garde(e.verrou);
    // Wisdom of another FFTW version or configuration is simply not used:
    // the plans are measured again.
    fftw_import_wisdom_from_string(texte.c_str());
    return true;
}

void exporte_wisdom_fftw(const CString& chemin)
{
    EtatFftw& e = etat();
    char* texte = nullptr;
    {
        std::lock_guard<std::mutex> garde(e.verrou);
        texte = fftw_export_wisdom_to_string();
    }
    if (texte == nullptr)
        return;
    try {
        atomic_write(chemin, std::string_view(texte));
    } catch (const CFileException&) {
        // The wisdom only saves planning time: a folder that cannot be
        // written is no reason to stop the program.
    }
    std::free(texte);
}
