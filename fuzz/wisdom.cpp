// FFTW's wisdom file of the data folder: what passes the form check goes to
// FFTW's reader (which aborts the program on some damaged values), and
// planning goes on over whatever was read.

#include "analysis/fourier/plans_fftw.h"
#include "fuzz/fuzz_target.h"

#include <cstdlib>
#include <string>

ZENT_FUZZ_TARGET(data, size)
{
    const std::string texte(reinterpret_cast<const char*>(data), size);
    if (!wisdom_fftw_conforme(texte))
        return;
    fftw_import_wisdom_from_string(texte.c_str());
    // Plans of the sizes the seed's wisdom speaks of, then of none.
    fftw_complex* tampon = fftw_alloc_complex(16 * 12);
    for (const auto& [largeur, hauteur] : {std::pair{16, 12}, std::pair{5, 3}}) {
        const fftw_plan plan = fftw_plan_dft_2d(hauteur, largeur, tampon, tampon, FFTW_FORWARD, FFTW_ESTIMATE);
        if (plan == nullptr)
            std::abort();
        fftw_destroy_plan(plan);
    }
    fftw_free(tampon);
    fftw_forget_wisdom();
}

ZENT_FUZZ_SEEDS()
{
    // The wisdom of a few measured plans, as the program writes it.
    fftw_forget_wisdom();
    fftw_complex* tampon = fftw_alloc_complex(16 * 12);
    for (const auto& [largeur, hauteur] : {std::pair{16, 12}, std::pair{5, 3}}) {
        const fftw_plan plan = fftw_plan_dft_2d(hauteur, largeur, tampon, tampon, FFTW_BACKWARD, FFTW_MEASURE);
        fftw_destroy_plan(plan);
    }
    fftw_free(tampon);
    char* texte = fftw_export_wisdom_to_string();
    const zent_fuzz::Bytes graine = zent_fuzz::bytes_of(texte);
    std::free(texte);
    fftw_forget_wisdom();
    return {graine};
}
