// Construction, way back, release and products of the Fourier transform.

#include "analysis/fourier/transformee_fourier.h"

#include "analysis/fourier/plans_fftw.h"
#include "platform/core/large_buffer.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// A whole picture's spectrum is mapped in huge pages, as the other
// whole-picture buffers are: a fresh count would otherwise fault it in 4 KiB
// at a time. Smaller ones keep FFTW's own alignment, which the heap's may
// not give.

fftw_complex* alloue(std::size_t n)
{
    // The byte count picks the allocator, and libere_tampon repeats the same test to pick the
    // matching release, so the two thresholds must stay identical.
    const std::size_t octets = n * sizeof(fftw_complex);
    if (octets >= huge_page_bytes)
        return static_cast<fftw_complex*>(allocate_large(octets));
    auto* p = static_cast<fftw_complex*>(fftw_malloc(octets));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

// n must be the count the buffer was allocated with, not the count in use: a smaller one could
// send a mapped block to fftw_free.
void libere_tampon(fftw_complex* p, std::size_t n) noexcept
{
    if (p == nullptr)
        return;
    const std::size_t octets = n * sizeof(fftw_complex);
    if (octets >= huge_page_bytes)
        release_large(p, octets);
    else
        fftw_free(p);
}

}  // namespace

CTampons_fourier::~CTampons_fourier()
{
    libere();
}

void CTampons_fourier::libere() noexcept
{
    for (int canal = 0; canal < 3; ++canal) {
        libere_tampon(m_tampons[canal], m_taille[canal]);
        m_tampons[canal] = nullptr;
        m_taille[canal] = 0;
    }
}

fftw_complex* CTampons_fourier::tampon(int canal, std::size_t n)
{
    fftw_complex*& t = m_tampons[canal];
    // A buffer that is already large enough is handed out as it is, so m_taille records the
    // allocated count and only grows until libere.
    if (t == nullptr || m_taille[canal] < n) {
        // The old buffer goes before the new one is made, so both are never held at once; its
        // contents are lost. Pointer and size are cleared first because alloue may throw, and the
        // destructor would then free the old block a second time.
        libere_tampon(t, m_taille[canal]);
        t = nullptr;
        m_taille[canal] = 0;
        t = alloue(n);
        m_taille[canal] = n;
    }
    return t;
}

CTransformee_fourier::CTransformee_fourier(const float* valeurs, int largeur, int hauteur, bool trois_canaux)
{
    transforme(valeurs, trois_canaux ? 3 : 1, largeur, hauteur, trois_canaux, nullptr);
}

CTransformee_fourier::CTransformee_fourier(const float* valeurs, int largeur, int hauteur, bool trois_canaux,
                                           CTampons_fourier& tampons)
{
    transforme(valeurs, trois_canaux ? 3 : 1, largeur, hauteur, trois_canaux, &tampons);
}

void CTransformee_fourier::transforme_canal(const float* valeurs, int pas, int largeur, int hauteur,
                                            CTampons_fourier& tampons)
{
    std::vector<unsigned char> crans;
    // The mask is indexed by frequency, so it only fits a transform of the same size. It is set
    // aside here because libere drops it.
    if (largeur == m_largeur && hauteur == m_hauteur)
        crans.swap(m_masque_crans);
    libere();
    transforme(valeurs, pas, largeur, hauteur, false, &tampons);
    // An empty result (a size of 0 or less) gets no mask back.
    if (m_spectre != nullptr)
        m_masque_crans.swap(crans);
}

void CTransformee_fourier::transforme(const float* valeurs, int pas, int largeur, int hauteur, bool trois_canaux,
                                      CTampons_fourier* tampons)
{
    if (largeur <= 0 || hauteur <= 0)
        return;
    // The sizes are set before any buffer is made, since libere computes the owned buffers' count
    // from them if a later step throws.
    m_largeur = largeur;
    m_hauteur = hauteur;
    m_trois_canaux = trois_canaux;
    const std::size_t n = static_cast<std::size_t>(largeur) * static_cast<std::size_t>(hauteur);
    try {
        const fftw_plan avant = plan_fftw(largeur, hauteur, FFTW_FORWARD);
        m_plan_inverse = plan_fftw(largeur, hauteur, FFTW_BACKWARD);
        // Set before the first buffer is taken, so that a failure part-way never frees buffers
        // that belong to tampons.
        m_empruntes = tampons != nullptr;
        auto prend = [&](int canal) { return tampons != nullptr ? tampons->tampon(canal, n) : alloue(n); };
        // The only channel and red share m_spectre, hence buffer 0; green takes buffer 1 and blue
        // buffer 2.
        m_spectre = prend(0);
        if (trois_canaux) {
            m_spectre_2 = prend(1);
            m_spectre_1 = prend(2);
        }
        const int k = canaux();
        const auto ecart = static_cast<std::size_t>(pas);
        for (int canal = 0; canal < k; ++canal) {
            fftw_complex* t = tampon(canal);
            for (std::size_t i = 0; i < n; ++i) {
                // With pas 3, green (canal 1) of pixel 2 is read from valeurs[7].
                t[i][0] = static_cast<double>(valeurs[i * ecart + canal]);
                t[i][1] = 0.0;
            }
            fftw_execute_dft(avant, t, t);
        }
    } catch (...) {
        // A constructor that throws never reaches the destructor, so the buffers already made are
        // released here.
        libere();
        throw;
    }
}

CTransformee_fourier::~CTransformee_fourier()
{
    libere();
}

const fftw_complex* CTransformee_fourier::spectre(int canal) const
{
    // With one channel, canal is ignored.
    if (!m_trois_canaux)
        return m_spectre;
    return canal == 0 ? m_spectre_1 : canal == 1 ? m_spectre_2 : m_spectre;
}

fftw_complex* CTransformee_fourier::tampon(int canal)
{
    return const_cast<fftw_complex*>(std::as_const(*this).spectre(canal));
}

void CTransformee_fourier::libere()
{
    // Borrowed buffers are merely forgotten. The owned ones need the sizes, which is why those are
    // reset last.
    if (!m_empruntes) {
        const std::size_t n = static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur);
        libere_tampon(m_spectre, n);
        libere_tampon(m_spectre_2, n);
        libere_tampon(m_spectre_1, n);
    }
    m_empruntes = false;
    m_spectre = m_spectre_2 = m_spectre_1 = nullptr;
    // The plan belongs to the cache, which keeps it for the next object.
    m_plan_inverse = nullptr;
    // The swap gives the mask's memory back, where clear would keep its capacity.
    std::vector<unsigned char>().swap(m_masque_crans);
    m_largeur = m_hauteur = 0;
    m_trois_canaux = false;
}

void CTransformee_fourier::inverse_en_place()
{
    // An empty object still counts one channel but has neither buffer nor plan, hence the null
    // test.
    for (int canal = 0; canal < canaux() && m_spectre != nullptr; ++canal) {
        fftw_complex* t = tampon(canal);
        fftw_execute_dft(m_plan_inverse, t, t);
    }
}

void CTransformee_fourier::inverse_dans(float* sortie)
{
    const std::size_t n = static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur);
    const int k = canaux();
    inverse_en_place();
    for (int canal = 0; canal < k; ++canal) {
        const fftw_complex* t = spectre(canal);
        // Channels are interleaved again and imaginary parts dropped. An unfiltered 4 x 2 image of
        // value 5 comes back as 40, being scaled by its 8 pixels.
        for (std::size_t i = 0; i < n; ++i)
            sortie[i * k + canal] = static_cast<float>(t[i][0]);
    }
}

void CTransformee_fourier::multiplie_spectre(const CTransformee_fourier& autre)
{
    // Once the sizes match, a non-empty object implies a non-empty autre; two empty one-channel
    // objects pass and nothing is done.
    if (autre.m_largeur != m_largeur || autre.m_hauteur != m_hauteur || autre.m_trois_canaux != m_trois_canaux)
        throw std::invalid_argument("multiplie_spectre: transforms of different sizes or channels");
    if (m_spectre == nullptr)
        return;
    const std::size_t n = static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur);
    for (int canal = 0; canal < canaux(); ++canal) {
        fftw_complex* t = tampon(canal);
        const fftw_complex* o = autre.spectre(canal);
        for (std::size_t i = 0; i < n; ++i) {
            // Read both factors first: o may be t.
            const double x = t[i][0], y = t[i][1], u = o[i][0], v = o[i][1];
            // Complex product: (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 = 10.
            t[i][0] = x * u - y * v;
            t[i][1] = x * v + y * u;
        }
    }
}
