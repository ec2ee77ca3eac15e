/*
 * Loads, saves, searches, compares, appends and paints colony marks, which stay in insertion
 * order. A mark's class indexes both the visibility table and the colour vectors, so searching and
 * painting check its range before using it. Only position and class are saved and compared; valeur
 * and rayon affect nothing here but the painting. Marks are in image pixels, which the painting
 * turns into screen pixels with the zoom and the offsets.
 */
#include "model/liste_colonies.h"

#include "platform/core/archive.h"
#include "platform/core/dc.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <utility>

namespace {

// From this session version on, a mark stores its category.
constexpr int VERSION_AVEC_CLASSE = 330;

}  // namespace

// Loading appends to the marks already held, and when a bad class throws midway, the marks read
// before it stay in the list. Saving ignores version_document and writes the class regardless.
void CListe_colonies::serialise(CArchive& ar, int version_document, bool halo)
{
    if (ar.IsStoring()) {
        ar << GetCount();
        for (const CMarque_colonie& m : m_marques)
            ar << m.x << m.y << m.classe;
        return;
    }
    int n = 0;
    ar >> n;
    // The second argument is the size of one mark in the archive: three ints (12 bytes) or two
    // (8).
    ar.check_count(n, version_document >= VERSION_AVEC_CLASSE ? 12 : 8);
    for (int i = 0; i < n; ++i) {
        CMarque_colonie m;
        ar >> m.x >> m.y;
        if (version_document >= VERSION_AVEC_CLASSE)
            ar >> m.classe;
        if (m.classe < 0 || m.classe >= NOMBRE_CATEGORIES_MAX)
            AfxThrowArchiveException(CArchiveException::badIndex);
        if (halo && m.classe == 1)
            m.valeur = 1;
        m_marques.push_back(m);
    }
}

const CMarque_colonie* CListe_colonies::plus_proche(const bool* visibles, int x, int y, int distance,
                                                    float* distance2) const
{
    if (m_marques.empty())
        return nullptr;
    // This is 256 squared. Only a strictly smaller value replaces it, so a mark exactly 256 pixels
    // away is not found and the first of equally near marks wins.
    long long meilleure = 0x10000;
    const CMarque_colonie* candidat = nullptr;
    for (const CMarque_colonie& m : m_marques) {
        // A category outside the visibility table is not shown, so not picked.
        if (visibles && (m.classe < 0 || m.classe >= NOMBRE_CATEGORIES_MAX || !visibles[m.classe]))
            continue;
        const long long dx = static_cast<long long>(m.x) - x;
        const long long dy = static_cast<long long>(m.y) - y;
        // Farther than the first bound in one direction: never nearer, and
        // the square of a far mark's distance would overflow.
        if (dx <= -0x10000 || dx >= 0x10000 || dy <= -0x10000 || dy >= 0x10000)
            continue;
        const long long d = dx * dx + dy * dy;
        if (d < meilleure) {
            meilleure = d;
            candidat = &m;
        }
    }
    // The limit is inclusive: with distance 5, a mark offset by (3, 4) gives 25 and is accepted,
    // while (4, 4) gives 32 and is not. A null return leaves distance2 unwritten.
    if (!candidat || meilleure > static_cast<long long>(distance) * distance)
        return nullptr;
    if (distance2)
        *distance2 = static_cast<float>(meilleure);
    return candidat;
}

CMarque_colonie* CListe_colonies::plus_proche(const bool* visibles, int x, int y, int distance, float* distance2)
{
    // as_const selects the const overload; without it this method would call itself endlessly.
    return const_cast<CMarque_colonie*>(std::as_const(*this).plus_proche(visibles, x, y, distance, distance2));
}

bool CListe_colonies::est_egal(const CListe_colonies& a, const CListe_colonies& b)
{
    // The four-iterator form also answers false when the lengths differ.
    return std::equal(a.m_marques.begin(), a.m_marques.end(), b.m_marques.begin(), b.m_marques.end(),
                      [](const CMarque_colonie& m, const CMarque_colonie& n) {
                          return m.classe == n.classe && m.x == n.x && m.y == n.y;
                      });
}

void CListe_colonies::copie(const CListe_colonies& autre)
{
    // The local copy lets a list be appended to itself, since insert must not receive iterators
    // into its own list.
    const std::list<CMarque_colonie> marques = autre.m_marques;
    m_marques.insert(m_marques.end(), marques.begin(), marques.end());
}

void CDessin_colonies::dessine(const CListe_colonies& liste, const bool* visibles, bool surbrillance, CDC& dc) const
{
    if (liste.IsEmpty())
        return;
    // Mark size in image pixels, forced odd: a reference of 480 gives 7, and 960 gives 14, then
    // 15.
    int s = MulDiv(m_taille_reference, 7, 480);
    if (s % 2 == 0)
        s += 1;
    const int categories = static_cast<int>(m_couleurs.size());
    auto couleur_surbrillance = [&](int i) {
        return i < static_cast<int>(m_couleurs_surbrillance.size()) ? m_couleurs_surbrillance[static_cast<size_t>(i)]
                                                                     : m_couleurs[static_cast<size_t>(i)];
    };
    const int largeur = to_int_trunc(m_zoom * 1.5f + 0.5f);
    std::vector<CPen> stylos, stylos_surbrillance;
    // Pens are stored at their category's index. Squares take the highlight colour even without
    // surbrillance; the second vector is filled only for highlighted crosses and must be read only
    // then.
    for (int i = 0; i < categories; ++i) {
        if (m_style == 0) {
            stylos.emplace_back(PS_SOLID, largeur, m_couleurs[static_cast<size_t>(i)]);
            if (surbrillance)
                stylos_surbrillance.emplace_back(PS_SOLID, to_int_trunc(m_zoom + 0.5f), couleur_surbrillance(i));
        } else {
            stylos.emplace_back(PS_SOLID, largeur, couleur_surbrillance(i));
        }
    }
    const CPen ancien_stylo = dc.GetCurrentPen();
    const CBrush ancienne_brosse = dc.SelectObject(CBrush::Null());

    const int taille = to_int_trunc(static_cast<float>(s) * m_zoom);
    for (const CMarque_colonie& m : liste) {
        if (m.classe < 0 || m.classe >= categories || (visibles && !visibles[m.classe]))
            continue;
        const size_t c = static_cast<size_t>(m.classe);
        const int sx = to_int_trunc(static_cast<float>(m.x) * m_zoom) - m_decalage_x;
        const int sy = to_int_trunc(static_cast<float>(m.y) * m_zoom) - m_decalage_y;
        if (m_style == 0) {
            if (surbrillance) {
                // The ring reaches two pixels past the arms of the cross: for taille 7, k is 5 and
                // h is 3.
                const int k = (taille + 4) / 2;
                dc.SelectObject(stylos_surbrillance[c]);
                dc.Ellipse(sx - k, sy - k, sx + k, sy + k);
            }
            const int h = taille / 2;
            dc.SelectObject(stylos[c]);
            dc.MoveTo(sx, sy - h);
            dc.LineTo(sx, sy + h);
            dc.MoveTo(sx - h, sy);
            dc.LineTo(sx + h, sy);
        } else {
            // Half the side, in image pixels. A highlighted square ignores the mark's own radius:
            // a screen height of 1080 gives 8, otherwise 5 or rayon if larger.
            const int q = surbrillance ? m_hauteur_ecran / 128 : std::max(m.rayon, m_hauteur_ecran / 204);
            const int gauche = to_int_trunc(static_cast<float>(m.x - q) * m_zoom) - m_decalage_x;
            const int haut = to_int_trunc(static_cast<float>(m.y - q) * m_zoom) - m_decalage_y;
            const int cote = to_int_trunc(static_cast<float>(2 * q) * m_zoom);
            dc.SelectObject(stylos[c]);
            dc.Rectangle(gauche, haut, gauche + cote, haut + cote);
            if (surbrillance) {
                dc.MoveTo(gauche, haut);
                dc.LineTo(gauche + cote, haut + cote);
                dc.MoveTo(gauche + cote, haut);
                dc.LineTo(gauche, haut + cote);
            }
        }
        if (m.valeur != 0) {
            // Subtracting the negative quotient adds 1.5 times the scaled mark size: s = 7 at zoom
            // 1 gives 6 + 10 = 16.
            const int D = surbrillance ? 6 - to_int_trunc(static_cast<double>(s) * 15 * m_zoom / -10.0)
                                       : to_int_trunc(static_cast<float>(m.valeur) * m_zoom);
            dc.SelectObject(stylos[c]);
            dc.Ellipse(sx - D / 2, sy - D / 2, sx + D / 2, sy + D / 2);
        }
    }
    dc.SelectObject(ancien_stylo);
    dc.SelectObject(ancienne_brosse);
}
