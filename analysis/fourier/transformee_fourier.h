#pragma once
// Two-dimensional discrete Fourier transform of a one-channel or three-channel
// floating-point image, with the frequency-domain operations of the analysis:
// radial Butterworth filters, a notch mask over a periodic texture found in
// the spectrum, products of spectra, and the way back to the image.
//
// Element (row r, column c) of every array, spatial or spectral, is at
// r * m_largeur + c. Spectral row r stands for the frequency r when
// r < m_hauteur / 2 and r - m_hauteur otherwise; columns likewise.
//
// Use: construct (the spectra are ready) -> filters and products in any order
// -> inverse (the buffers then hold the image, not the spectrum) -> libere.
// The destructor releases whatever libere has not.

#include <fftw3.h>

#include <cstddef>
#include <vector>

// Spectrum buffers kept between transforms of the same size, so that a
// caller that transforms picture after picture does not allocate and fault
// in hundreds of megabytes each time. Not shared between threads.
class CTampons_fourier {
public:
    CTampons_fourier() = default;
    ~CTampons_fourier();
    CTampons_fourier(const CTampons_fourier&) = delete;
    CTampons_fourier& operator=(const CTampons_fourier&) = delete;

    // Buffer `canal` (0..2) of at least n values, made on first use.
    fftw_complex* tampon(int canal, std::size_t n);
    // Bytes of the buffers made so far.
    std::size_t octets() const { return (m_taille[0] + m_taille[1] + m_taille[2]) * sizeof(fftw_complex); }
    // Frees the buffers; the next tampon makes them again.
    void libere() noexcept;

private:
    fftw_complex* m_tampons[3] = {};
    std::size_t m_taille[3] = {};
};

class CTransformee_fourier {
public:
    // Empty until transforme_canal.
    CTransformee_fourier() = default;
    // valeurs: largeur x hauteur floats, or three interleaved values per
    // pixel (blue, green, red) when trois_canaux. A size of 0 (or less) gives
    // an empty object. Throws std::bad_alloc when the buffers or plans cannot
    // be made.
    CTransformee_fourier(const float* valeurs, int largeur, int hauteur, bool trois_canaux);
    // The same in the buffers of `tampons` (not owned; it must outlive this
    // object and serve no other transform meanwhile).
    CTransformee_fourier(const float* valeurs, int largeur, int hauteur, bool trois_canaux, CTampons_fourier& tampons);
    ~CTransformee_fourier();
    CTransformee_fourier(const CTransformee_fourier&) = delete;
    CTransformee_fourier& operator=(const CTransformee_fourier&) = delete;

    // Frees the buffers and the notch mask; the object is empty afterwards.
    void libere();

    // Makes this object the one-channel transform of largeur x hauteur
    // values read `pas` floats apart, in the first buffer of `tampons` (not
    // owned, as above): a caller transforms the channels of a picture one
    // after the other in one spectrum's storage. A notch mask of the same
    // size is kept for the next filters.
    void transforme_canal(const float* valeurs, int pas, int largeur, int hauteur, CTampons_fourier& tampons);
    // For a caller that transforms three channels one at a time (canal 0,
    // 1, 2 in turn): adds this one-channel spectrum's power to `moyenne`
    // (largeur x hauteur floats) as detecte_motif_periodique sums the
    // channels, canal 0 starting the sums and canal 2 making them the mean.
    void ajoute_puissance(float* moyenne, int canal) const;
    // The search of detecte_motif_periodique from that mean power, for this
    // object's size: travail holds 3 x largeur x hauteur floats, the mean
    // power first (left as it was), the rest written before it is read. The
    // spectrum is left as it is; the notch mask found stays for its filters
    // and those of the next transforme_canal.
    bool detecte_motif_puissance(float* travail);
    // Transforms every channel back in place, not normalised: spectre(canal)
    // then holds the values the way back gives, whose real parts inverse
    // hands out (rounded to single precision).
    void inverse_en_place();

    // Transforms every channel back in place and hands out the real parts:
    // one float per pixel, or three (blue, green, red). Not normalised: each
    // value is the filtered image value times largeur x hauteur. An empty
    // object gives no values and sizes 0.
    template <typename Valeurs>
    void inverse(Valeurs& sortie, int& largeur, int& hauteur)
    {
        largeur = m_largeur;
        hauteur = m_hauteur;
        if (m_spectre == nullptr) {
            sortie.clear();
            largeur = hauteur = 0;
            return;
        }
        sortie.resize(static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur) *
                      static_cast<std::size_t>(canaux()));
        inverse_dans(sortie.data());
    }

    // Radial Butterworth filter of cut-off radius a x max(largeur / 2,
    // hauteur / 2) and order `ordre`: type 0 low-pass, type 1 high-pass.
    // Frequencies set in the notch mask are left as they are. b is not read
    // by these two types.
    void applique_butterworth(short type, double a, double b, double ordre);

    // this <- this x autre, element by element and channel by channel (no
    // conjugate); autre may be this object. Throws std::invalid_argument
    // when the sizes or channel counts differ.
    void multiplie_spectre(const CTransformee_fourier& autre);

    // Looks for a regular printed texture (a grid) in the spectrum of a square
    // three-channel image; when one is found, builds the notch mask that keeps
    // its frequencies out of the filters and returns true. travail, when
    // given: storage for three floats a frequency, which the search writes
    // before it reads (the caller's, rather than as much made afresh).
    bool detecte_motif_periodique(float* travail = nullptr);

    // Read access for the owner and the tests.
    int largeur() const { return m_largeur; }
    int hauteur() const { return m_hauteur; }
    bool trois_canaux() const { return m_trois_canaux; }
    // The spectrum of a channel: 0 blue / only channel, 1 green, 2 red.
    const fftw_complex* spectre(int canal) const;
    const unsigned char* masque_crans() const { return m_masque_crans.empty() ? nullptr : m_masque_crans.data(); }
    // A frequency's power as the texture search sums it.
    static float puissance(const fftw_complex& z) { return static_cast<float>(z[0] * z[0] + z[1] * z[1]); }

    int m_largeur = 0;
    int m_hauteur = 0;
    bool m_trois_canaux = false;
    fftw_complex* m_spectre = nullptr;    // the single channel, or the third (red)
    fftw_complex* m_spectre_2 = nullptr;  // second channel (green), three channels only
    fftw_complex* m_spectre_1 = nullptr;  // first channel (blue), three channels only
    fftw_plan m_plan_inverse = nullptr;   // backward plan of the size, shared with the plan cache
    std::vector<unsigned char> m_masque_crans;  // 1 = frequency left unfiltered; empty when none

private:
    int canaux() const { return m_trois_canaux ? 3 : 1; }
    // Channel canal of pixel i is valeurs[i x pas + canal].
    void transforme(const float* valeurs, int pas, int largeur, int hauteur, bool trois_canaux,
                    CTampons_fourier* tampons);
    bool m_empruntes = false;  // the spectra belong to a CTampons_fourier
    fftw_complex* tampon(int canal);  // spectre, writable
    // Every channel back in place; the real parts into `sortie`, which holds
    // largeur x hauteur x canaux() values.
    void inverse_dans(float* sortie);
};
