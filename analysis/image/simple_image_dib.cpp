/*
 * Manages the life of an image: its header, its pixel buffer and the flag that says whether the
 * buffer counts. Sizes are derived from the header, so header and buffer must be set together, as
 * the constructors do. Moving from an image or releasing its pixels clears the flag but leaves the
 * header, so such an image still reports its old dimensions while pixels() returns null.
 */
#include "analysis/image/simple_image_dib.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// Depths below 8 bits take a whole byte per pixel: 100 x 50 is 5000 bytes at 1 bit and 15000 at
// 24. The product is made in 64 bits so that it cannot overflow an int on the way.
long long octets_image(int largeur, int hauteur, int bits)
{
    const int par_pixel = bits < 8 ? 1 : bits / 8;
    return static_cast<long long>(largeur) * hauteur * par_pixel;
}

}  // namespace

CSimple_image_DIB::CSimple_image_DIB()
{
    m_entete.biSize = 40;
    m_entete.biSizeImage = 0;
}

void CSimple_image_DIB::entete_pour(int largeur, int hauteur, int bits, long long taille)
{
    m_entete.biSize = 40;
    m_entete.biWidth = largeur;
    // A negative height marks the rows as top-down; reduit_moitie relies on this sign.
    m_entete.biHeight = -hauteur;
    m_entete.biPlanes = 1;
    m_entete.biBitCount = static_cast<WORD>(bits);
    m_entete.biCompression = BI_RGB;
    // The stored size counts the 40 bytes of the header as well as the pixels.
    m_entete.biSizeImage = static_cast<DWORD>(taille + 40);
}

CSimple_image_DIB::CSimple_image_DIB(int largeur, int hauteur, int bits)
{
    const long long taille = octets_image(largeur, hauteur, bits);
    entete_pour(largeur, hauteur, bits, taille);
    m_pixels.resize(static_cast<size_t>(taille));
    m_alloue = true;
}

// Takes the buffer without copying or checking it: bgr must hold largeur * hauteur * 3 bytes.
CSimple_image_DIB::CSimple_image_DIB(int largeur, int hauteur, LargeVector<unsigned char>&& bgr)
    : m_pixels(std::move(bgr)), m_alloue(true)
{
    entete_pour(largeur, hauteur, 24, octets_image(largeur, hauteur, 24));
}

CSimple_image_DIB::CSimple_image_DIB(const CSimple_image_DIB& autre) : m_entete(autre.m_entete)
{
    // Copying an image without pixels copies only its header.
    if (autre.m_alloue) {
        const size_t taille = static_cast<size_t>(autre.taille_octets());
        m_pixels.resize(taille);
        m_alloue = true;
        // A picture of no pixels has no storage to copy from.
        if (taille > 0)
            std::memcpy(m_pixels.data(), autre.m_pixels.data(), taille);
    }
}

CSimple_image_DIB::CSimple_image_DIB(CSimple_image_DIB&& autre) noexcept
    : m_entete(autre.m_entete), m_pixels(std::move(autre.m_pixels)), m_alloue(std::exchange(autre.m_alloue, false))
{
}

CSimple_image_DIB& CSimple_image_DIB::operator=(const CSimple_image_DIB& autre)
{
    if (this != &autre) {
        // The copy is finished before this image changes, so a failed allocation leaves it intact.
        CSimple_image_DIB copie(autre);
        *this = std::move(copie);
    }
    return *this;
}

CSimple_image_DIB& CSimple_image_DIB::operator=(CSimple_image_DIB&& autre) noexcept
{
    if (this != &autre) {
        m_entete = autre.m_entete;
        m_pixels = std::move(autre.m_pixels);
        m_alloue = std::exchange(autre.m_alloue, false);
    }
    return *this;
}

CSimple_image_DIB::~CSimple_image_DIB() = default;

void CSimple_image_DIB::lit_dimensions(int& largeur, int& hauteur, int& plans) const
{
    largeur = this->largeur();
    hauteur = this->hauteur();
    plans = m_entete.biPlanes;
}

// The size must fit an int, which the cast does not check.
int CSimple_image_DIB::taille_octets() const
{
    return static_cast<int>(octets_image(largeur(), hauteur(), bits()));
}

void CSimple_image_DIB::remplit(unsigned char valeur)
{
    // A picture of no pixels has no storage to fill (and memset must not be
    // handed a null pointer).
    if (m_alloue && !m_pixels.empty())
        std::memset(m_pixels.data(), valeur, static_cast<size_t>(taille_octets()));
}

void CSimple_image_DIB::libere_pixels()
{
    m_pixels = {};
    m_alloue = false;
}
