// After segmentation and measurement: the colonies' categories, the result
// picture and the list of the counted colonies.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/comptage/etapes_comptage.h"

#include "analysis/comptage/couleurs_marquage.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/image/espaces_couleur.h"
#include "platform/core/numeric.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// π at single precision, as every area-to-radius conversion of the engine uses it.
constexpr double pi_simple = static_cast<double>(3.14159265358979323846f);

}  // namespace

// Absent classes are skipped, so the references are packed: with only classes 0 and 2 present,
// class 2 becomes reference 1. The default palette of dessine_resultat skips the same classes,
// which keeps the two in the same order.
void CComptage_colonies::classe_par_couleurs()
{
    std::vector<COLORREF> references;
    for (const CClasse_comptage& c : m_parametre.m_classes) {
        if (!c.m_presente)
            continue;
        CComposantes_couleur hsl;
        rgb_vers_hsl(c.m_couleur, hsl);
        // The third component is lowered by 5 and held at 0, so 3 gives 0 rather than -2.
        hsl[2] -= 5;
        if (hsl[2] < 0)
            hsl[2] = 0;
        references.push_back(hsl_vers_rgb(hsl));
    }
    m_analyse.classe_couleurs(references, m_parametre.m_tolerance_couleur);
}

// Splits colonies by whether a bubble lies near them: category indice - 1 with one, indice
// without. With indice 2 every colony is split into 1 or 2. With indice 3 only those already in
// category 2 are split, into 2 or 3, so classe_par_couleurs must have run first. indice must be at
// least 1, and the detector must be present.
void CComptage_colonies::teste_bulles(int indice)
{
    if (m_detecteur == nullptr)
        throw std::logic_error("teste_bulles: no detector");
    const std::size_t n = static_cast<std::size_t>(m_analyse.m_nb_colonies);
    // Makes entry indice valid for the writes at the end; the counts of lower categories are kept.
    m_analyse.m_effectifs.resize(static_cast<std::size_t>(indice) + 1, 0);
    m_analyse.m_classes.resize(n, 0);

    std::vector<CPoint> candidats;
    m_detecteur->maxima_locaux(m_detecteur->m_carte_claire.data(), candidats, 128, 8);
    std::vector<CPoint> bulles;
    const int W = m_largeur;
    for (const CPoint& c : candidats) {
        // Same row-major numbering as m_centres: at width 1000, x = 20 and y = 3 give 3020.
        const int i = c.y * W + c.x;
        if (m_mire->contient(c.x, c.y) &&
            m_detecteur->valide_germe(i, m_detecteur->m_taille_claire[static_cast<std::size_t>(i)], 15))
            bulles.push_back(c);
    }

    int avec = 0, sans = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Colonies of other colours keep their category and stay out of both tallies.
        if (indice != 2 && m_analyse.m_classes[k] != 2)
            continue;
        const int c = m_analyse.m_centres[k];
        const bool bulle = m_detecteur->proche_germe(c % W, c / W, m_analyse.m_rayons[k],
                                                     static_cast<int>(bulles.size()), bulles);
        m_analyse.m_classes[k] = bulle ? indice - 1 : indice;
        ++(bulle ? avec : sans);
    }
    // Replaces the counts rather than adding to them: with indice 3, entry 2 must lose the
    // colonies that have just moved to category 3.
    m_analyse.m_effectifs[static_cast<std::size_t>(indice) - 1] = avec;
    m_analyse.m_effectifs[static_cast<std::size_t>(indice)] = sans;
}

// The palette starts with the second marking colour, then has one entry per category from 1 up.
// Its order must follow the numbers the classification gives, so for the EC/CC Petrifilm entry 2
// is for colonies with a bubble and entry 3 for those without.
void CComptage_colonies::dessine_resultat(BYTE* pixels)
{
    const CParametres_comptage& p = m_parametre;
    const COLORREF seconde = seconde_couleur_marquage(p.m_couleur_marquage);
    std::vector<COLORREF> palette{seconde};
    switch (p.m_milieu) {
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC:
        palette.push_back(seconde);
        palette.push_back(RGB(0, 0, 0));
        break;
    case MILIEU_PETRIFILM_EC_CC:
        palette.push_back(couleur_vive(p.m_classes[0].m_couleur));
        palette.push_back(couleur_vive(p.m_classes[1].m_couleur));
        palette.push_back(couleur_vive(RGB(128, 200, 128)));
        break;
    case MILIEU_BAIRD_PARKER: {
        COLORREF legende[4];
        couleurs_legende_halo(p.m_couleur_marquage, legende);
        palette.push_back(legende[1]);
        palette.push_back(legende[3]);
        break;
    }
    default:
        for (const CClasse_comptage& c : p.m_classes)
            if (c.m_presente)
                palette.push_back(couleur_vive(c.m_couleur));
        break;
    }
    // Any other marking type leaves the pixels as they are.
    if (p.m_type_marquage == MARQUAGE_PLEIN)
        m_analyse.dessine_colonies(pixels, palette);
    else if (p.m_type_marquage == MARQUAGE_CONTOURS) {
        if (m_largeur < 701)
            m_analyse.dessine_contours(pixels, 1, palette);
        else
            m_analyse.dessine_contours_epais(pixels, 2, palette);
    }
}

// Appends to the list without emptying it, which is up to the caller; par_categorie must hold n
// entries. If a category is out of range, the exception leaves both partly filled.
void liste_colonies(const CEtape_comptage& e, double debris, int n, int* par_categorie,
                    std::vector<CMarque_colonie>* liste)
{
    for (int i = 0; i < n; ++i)
        par_categorie[i] = 0;
    // Without exclusions the function stays empty and tests false below, so it is never called.
    const std::function<bool(int, int)> exclu =
        e.exclusions != nullptr ? e.exclusions->en_pixels(e.hauteur) : std::function<bool(int, int)>();
    const CContour_comptage& mire = e.mire;
    const int W = e.largeur;
    const std::size_t nb = static_cast<std::size_t>(e.analyse.m_nb_colonies);
    for (std::size_t k = 0; k < nb; ++k) {
        const int c = e.analyse.m_centres[k];
        const int x = c % W, y = c / W;
        const int a = e.analyse.m_surfaces[k];
        bool dedans;
        if (mire.est_rectangle()) {
            dedans = mire.m_rectangle.PtInRect({x, y});
        } else {
            // The squares are taken in 64 bits, as an offset above 46340 would overflow an int.
            const std::int64_t dx = x - static_cast<std::int64_t>(mire.m_centre.x);
            const std::int64_t dy = y - static_cast<std::int64_t>(mire.m_centre.y);
            dedans = dx * dx + dy * dy <= static_cast<std::int64_t>(mire.m_rayon) * mire.m_rayon;
        }
        if (!dedans)
            continue;
        // The diameter compared is that of a disc of equal area, in pixels like debris: with
        // debris at 8, an area of 50 (7.98) is dropped and 51 (8.06) is kept.
        const double rayon_surface = std::sqrt(static_cast<double>(a) / pi_simple);
        if (2 * rayon_surface < debris)
            continue;
        if (exclu && exclu(x, y))
            continue;
        const int classe = e.analyse.m_classes[k];
        // A category the set does not have would be counted nowhere and
        // stored as a mark that no list can read back.
        if (classe < 0 || classe >= n)
            throw std::out_of_range("liste_colonies: a colony's category is outside the parameter set's categories");
        CMarque_colonie m;
        m.x = x;
        m.y = y;
        m.classe = classe;
        // On a round outline the equal-area radius is cut down, not rounded: an area of 50 gives
        // 3.
        m.rayon = mire.est_rectangle() ? e.analyse.m_rayons[k] : to_int_trunc(rayon_surface);
        m.surface = a;
        m.compte = 1;
        // Only the low 16 bits are kept, so 65537 would be stored as 1.
        m.valeur = static_cast<std::uint16_t>(e.analyse.m_valeurs[k] & 0xFFFF);
        liste->push_back(m);
        // One increment per mark keeps the sum of the counts equal to the marks added; the caller
        // relies on this when it subtracts the last category from the list's size.
        ++par_categorie[classe];
    }
}
