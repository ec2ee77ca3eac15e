// Colour classes of the colonies: nearest reference colour in L*a*b*, within
// a tolerance set on a 0..100 scale.

#include "analysis/colonies/analyse_colonies.h"

#include "analysis/image/espaces_couleur.h"
#include "platform/core/numeric.h"

#include <cmath>
#include <stdexcept>

// Two exponential pieces that nearly meet at s = 31, at about 17.1 and 17.2. The tolerance grows
// from 3.2 at s = 0 to about 97 at s = 100.
double tolerance_couleur(int s)
{
    return s <= 31 ? 3.2 * std::exp(s / 22.0) + 4.0 * s / 31.0 : 10.0 * std::exp(s / 44.0) - 3.0 * (100 - s) / 69.0;
}

int borne_tolerance_couleur(int s)
{
    // Squared so that distances can be compared without a root: s = 0 gives 3.2 x 3.2 = 10.24,
    // rounded to 10.
    const double t = tolerance_couleur(s);
    return to_int_round(t * t);
}

namespace {

// The three L*a*b* bytes of rgb_vers_lab as signed numbers.
struct Lab {
    int L, a, b;
};

Lab lab(COLORREF c)
{
    const int v = rgb_vers_lab(c);
    // L stays unsigned, while a and b are sign-extended: a byte of 0xF6 reads as -10.
    return {v & 0xFF, static_cast<signed char>((v >> 8) & 0xFF), static_cast<signed char>((v >> 16) & 0xFF)};
}

}  // namespace

void CAnalyse_colonies::classe_couleurs(const std::vector<COLORREF>& references, int s)
{
    const size_t n = static_cast<size_t>(m_nb_colonies);
    if (m_couleurs.size() != n)
        throw std::logic_error("classe_couleurs: colours not measured");
    m_classes.resize(n, 0);
    m_effectifs.resize(references.size() + 1, 0);
    if (references.empty()) {
        for (size_t k = 0; k < n; ++k) {
            m_classes[k] = 0;
            ++m_effectifs[0];
        }
        return;
    }

    const int borne = borne_tolerance_couleur(s);
    std::vector<Lab> refs;
    refs.reserve(references.size());
    for (const COLORREF r : references)
        refs.push_back(lab(r));

    for (size_t k = 0; k < n; ++k) {
        const Lab c = lab(m_couleurs[k]);
        // Larger than any bound for s up to 100 (about 9420), so a colony that no reference
        // improves on ends in class 0.
        int meilleure = 100000;
        int classe = 0;
        for (size_t j = 0; j < refs.size(); ++j) {
            const int db = c.b - refs[j].b, dl = c.L - refs[j].L, da = c.a - refs[j].a;
            // Lightness counts for an eighth, in integer division: a difference of 2 adds nothing,
            // one of 8 adds 8.
            const int d = db * db + dl * dl / 8 + da * da;
            // The strict comparison gives a tie to the earlier reference.
            if (d < meilleure) {
                meilleure = d;
                classe = static_cast<int>(j) + 1;
            }
        }
        if (meilleure >= borne)
            classe = 0;
        m_classes[k] = classe;
        ++m_effectifs[static_cast<size_t>(classe)];
    }
}
