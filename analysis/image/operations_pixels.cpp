// Grey conversion, channel extraction, halving, smoothing, blending,
// thresholding and centred-square extraction.
#include "analysis/image/simple_image_dib.h"

#include <cstring>
#include <vector>

// The weights sum to 1024, so the shift by 10 maps white (255, 255, 255) back to exactly 255. The
// border keeps the 0 of the initial fill; when twice bord reaches a side, the loops do not run and
// dest stays all 0.
void CSimple_image_DIB::convertit_gris(CSimple_image_DIB& dest, int bord) const
{
    const int w = largeur();
    const int h = hauteur();
    dest.remplit(0);
    for (int y = bord; y < h - bord; ++y) {
        const unsigned char* s = ligne(y) + 3 * bord;
        unsigned char* d = dest.ligne(y) + bord;
        for (int x = bord; x < w - bord; ++x, s += 3, ++d)
            *d = static_cast<unsigned char>((306 * s[2] + 601 * s[1] + 117 * s[0]) >> 10);
    }
}

// Walks both buffers as one run of hauteur * largeur pixels, which works because rows have no
// padding. That count must fit in both images; dest pixels past it stay 0.
void CSimple_image_DIB::extrait_canal(int canal, int hauteur, int largeur, CSimple_image_DIB& dest) const
{
    dest.remplit(0);
    const unsigned char* s = pixels() + canal;
    unsigned char* d = dest.pixels();
    const long long n = static_cast<long long>(hauteur) * largeur;
    for (long long i = 0; i < n; ++i, s += 3)
        d[i] = *s;
}

void CSimple_image_DIB::extrait_bleu(int hauteur, int largeur, CSimple_image_DIB& dest) const
{
    extrait_canal(0, hauteur, largeur, dest);
}

void CSimple_image_DIB::extrait_vert(int hauteur, int largeur, CSimple_image_DIB& dest) const
{
    extrait_canal(1, hauteur, largeur, dest);
}

void CSimple_image_DIB::extrait_rouge(int hauteur, int largeur, CSimple_image_DIB& dest) const
{
    extrait_canal(2, hauteur, largeur, dest);
}

void CSimple_image_DIB::reduit_moitie(CSimple_image_DIB& dest) const
{
    // An empty or zero-height image leaves here too, with dest untouched.
    if (m_entete.biHeight >= 0)
        return;
    const int n = octets_par_pixel();
    const int w2 = largeur() / 2;
    const int h2 = hauteur() / 2;
    // The rows of the half picture are shared among threads.
#pragma omp parallel for schedule(static) if (static_cast<long long>(w2) * h2 >= 16384)
    for (int y = 0; y < h2; ++y) {
        // Each y reads two source rows and writes one row of dest that no other y touches, so the
        // threads need no lock.
        const unsigned char* haut = ligne(2 * y);
        const unsigned char* bas = ligne(2 * y + 1);
        unsigned char* d = dest.ligne(y);
        for (int x = 0; x < w2; ++x) {
            for (int c = 0; c < n; ++c) {
                // Byte i + n is the same channel of the pixel to the right. Adding 2 before the
                // shift rounds to nearest: 10, 11, 11, 12 sum to 44, and 46 >> 2 gives 11.
                const int i = 2 * x * n + c;
                *d++ = static_cast<unsigned char>((haut[i] + haut[i + n] + bas[i] + bas[i + n] + 2) >> 2);
            }
        }
    }
}

// dest must be another image: a thread starting its run reads the source row above it, which
// another thread may already have written. Both passes truncate, so the result can be slightly
// below the true mean.
void CSimple_image_DIB::lisse_moyenne_3x3(CSimple_image_DIB& dest) const
{
    const int w = largeur();
    const int h = hauteur();
    const int pas = 3 * w;
    // A strip one pixel wide or high is copied unsmoothed as well; at w = 1 the offset pas - 6
    // would fall before the row.
    if (w < 2 || h < 2) {
        // Too small for a neighbourhood: the mean of a lone pixel is itself.
        std::memcpy(dest.pixels(), pixels(), static_cast<size_t>(taille_octets()));
        return;
    }
    // The horizontal means of source row y.
    auto horizontale = [&](int y, unsigned char* d) {
        const unsigned char* s = ligne(y);
        for (int c = 0; c < 3; ++c) {
            d[c] = static_cast<unsigned char>((s[c] + s[3 + c]) >> 1);
            d[pas - 3 + c] = static_cast<unsigned char>((s[pas - 6 + c] + s[pas - 3 + c]) >> 1);
        }
        // Neighbours of the same channel lie 3 bytes apart. With w = 2 this loop is empty and the
        // two edge means fill the row.
        for (int i = 3; i < pas - 3; ++i)
            d[i] = static_cast<unsigned char>((s[i - 3] + s[i] + s[i + 3]) / 3);
    };
    // Then the vertical means of those. Each row reads only the source, so
    // rows are shared among threads; a thread rolls its three rows along its
    // own run of consecutive rows.
#pragma omp parallel if (static_cast<long long>(w) * h >= 16384)
    {
        std::vector<unsigned char> dessus(static_cast<size_t>(pas)), courante(dessus), dessous(dessus);
        // -2 and not -1, so that y = 0 is not mistaken for the continuation of a run; each thread
        // then computes its first rows in full.
        int precedente = -2;
#pragma omp for schedule(static)
        for (int y = 0; y < h; ++y) {
            if (y == precedente + 1) {
                // The swaps exchange buffers without copying: the current row becomes the one
                // above, the one below becomes current, and the oldest buffer ends in dessous to
                // be overwritten. On the last row dessous is stale but is not read.
                dessus.swap(courante);
                courante.swap(dessous);
            } else {
                if (y > 0)
                    horizontale(y - 1, dessus.data());
                horizontale(y, courante.data());
            }
            if (y + 1 < h)
                horizontale(y + 1, dessous.data());
            precedente = y;
            unsigned char* d = dest.ligne(y);
            if (y == 0) {
                for (int i = 0; i < pas; ++i)
                    d[i] = static_cast<unsigned char>((courante[i] + dessous[i]) >> 1);
            } else if (y == h - 1) {
                for (int i = 0; i < pas; ++i)
                    d[i] = static_cast<unsigned char>((dessus[i] + courante[i]) >> 1);
            } else {
                for (int i = 0; i < pas; ++i)
                    d[i] = static_cast<unsigned char>((dessus[i] + courante[i] + dessous[i]) / 3);
            }
        }
    }
}

// autre must hold at least as many bytes as this image, and pourcentage must lie in 0..100 for the
// result to fit a byte. At 30, a = 200 and p = 100 give (6000 + 7000) / 100 = 130.
void CSimple_image_DIB::melange(const CSimple_image_DIB& autre, int pourcentage)
{
    const int n = taille_octets();
    const unsigned char* a = autre.pixels();
    unsigned char* p = pixels();
    const int reste = 100 - pourcentage;
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>((pourcentage * a[i] + reste * p[i]) / 100);
}

// The given largeur is also the row stride of both images, so it must be their real width. Margins
// round down: 100 rows leave 6 at the top and bottom, and a side under 15 has none.
void CSimple_image_DIB::seuille_sombre(int hauteur, int largeur, int seuil, CSimple_image_DIB& dest) const
{
    dest.remplit(255);
    const int marge_y = hauteur / 15;
    const int marge_x = largeur / 15;
    for (int y = marge_y; y < hauteur - marge_y; ++y) {
        const unsigned char* s = pixels() + static_cast<long long>(y) * largeur;
        unsigned char* d = dest.pixels() + static_cast<long long>(y) * largeur;
        for (int x = marge_x; x < largeur - marge_x; ++x)
            d[x] = s[x] <= seuil ? 255 : 0;
    }
}

// cote must not exceed either side, as nothing is checked here. With an odd surplus the extra
// pixel stays on the right or bottom: 11 columns and cote 4 give x0 = 3, leaving 4 on the right.
void CSimple_image_DIB::extrait_carre_centre(int cote, unsigned char* dest) const
{
    const int y0 = (hauteur() - cote) / 2;
    const int x0 = (largeur() - cote) / 2;
    for (int y = 0; y < cote; ++y) {
        const unsigned char* s = ligne(y0 + y) + 3 * x0;
        for (int x = 0; x < cote; ++x, s += 3, dest += 3) {
            dest[0] = s[2];
            dest[1] = s[1];
            dest[2] = s[0];
        }
    }
}
