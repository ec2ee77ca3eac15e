// Colour planes, integral images and box sums of the colony detector.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/detecteur_outils.h"
#include "analysis/image/simple_image_dib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace {

// Sizes the per-band accumulators in integre, so the nb_plans passed there must not exceed it.
constexpr int nb_plans_max = 3;

// Logarithmic plane transform: spreads the dark levels where colonies on dark
// agar differ most. 0 and 1 give 0, 255 gives 255.
const std::array<unsigned char, 256>& table_logarithme()
{
    // Built on the first call; C++ makes this initialisation thread-safe. Raising v to at least 1
    // keeps log(0) out. For v = 16, 2.7726 * 255 / 5.5413 + 0.5 is about 128.09, so 16 maps to
    // 128.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        const double ln255 = std::log(255.0);
        for (int v = 0; v < 256; ++v)
            t[v] = static_cast<unsigned char>(
                to_int_trunc(std::log(double(std::max(v, 1))) * 255.0 / ln255 + 0.5));
        return t;
    }();
    return table;
}

// Raw planes: each byte is its own value.
const std::array<unsigned char, 256>& table_identite()
{
    // With an identity table, integre does the same lookup in both plane modes and needs no branch
    // per pixel.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[v] = static_cast<unsigned char>(v);
        return t;
    }();
    return table;
}

// Integral images of the kept values: row running sums of f(x, y) over the
// pixels the mask keeps, then running sums down the columns. Rows are summed
// in parallel, then bands of columns; the sums are integers, so the threads
// change nothing in them. A plane's value at pixel i is table[octets[3 i]].
// Without avec_sommes only the squares are made: the sums and the mask
// integral outlive the squares' release.
struct Integrale {
    somme_plan* sommes;
    IntegraleCarres* carres;
    const unsigned char* octets;
    const unsigned char* table;
};

// Works in two passes. The first leaves in each row its own running sums; the second adds the rows
// downwards, so that entry (x, y) ends as the total over columns 0..x and rows 0..y. With
// avec_sommes false, the plain sums and the mask counts are neither read nor written. A non-null
// integrale_masque needs a non-null masque, whose bytes are then read without a test.
template <bool avec_sommes>
void integre(const Integrale* plans, int nb_plans, IntegraleMasque* integrale_masque, int largeur, int hauteur,
             const unsigned char* masque)
{
    [[maybe_unused]] const long long n = (long long)largeur * hauteur;
    // The squares' blocks (all planes' alike).
    const int pas = plans[0].carres->pas(), bloc = 1 << pas;
    // The mask integral has its own block size, which need not be that of the squares; without one
    // the shift is 0 and goes unused.
    const int pas_m = integrale_masque != nullptr ? integrale_masque->pas() : 0, bloc_m = 1 << pas_m;
#pragma omp parallel for schedule(static) if (n >= detecteur::pixels_parallele_min)
    // Each iteration writes only inside its own row, so rows can run in any order. Where high
    // parts are kept by blocks they are left untouched here, and the column pass fills them.
    for (int y = 0; y < hauteur; ++y) {
        const std::size_t ligne = std::size_t(y) * largeur;
        const unsigned char* m = masque != nullptr ? masque + ligne : nullptr;
        for (int k = 0; k < nb_plans; ++k) {
            const unsigned char* o = plans[k].octets + 3 * ligne;
            const unsigned char* table = plans[k].table;
            somme_plan* s = plans[k].sommes + ligne;
            std::uint32_t* q_bas = plans[k].carres->bas() + ligne;
            // Where the high bytes are kept by blocks, a row's running sums
            // are below 2^32: the low words hold them whole.
            std::uint8_t* q_haut = pas == 0 ? plans[k].carres->haut() + ligne : nullptr;
            somme_plan cumul = 0;
            somme_carres cumul_carres = 0;
            for (int x = 0; x < largeur; ++x) {
                // A dropped pixel adds nothing, but the running sums are still stored below, so
                // every entry is defined and box differences stay valid across masked areas.
                if (m == nullptr || m[x] != 0) {
                    const unsigned char v = table[o[3 * x]];
                    const somme_carres a = v;
                    cumul += v;
                    cumul_carres += a * a;
                }
                if constexpr (avec_sommes)
                    s[x] = cumul;
                q_bas[x] = std::uint32_t(cumul_carres);
                if (q_haut != nullptr)
                    q_haut[x] = std::uint8_t(cumul_carres >> 32);
            }
        }
        if (avec_sommes && integrale_masque != nullptr) {
            // A row's counts fit the low words where the high ones are kept
            // by blocks.
            std::uint16_t* s = integrale_masque->bas() + ligne;
            std::uint16_t* haut = pas_m == 0 ? integrale_masque->haut() + ligne : nullptr;
            std::int32_t cumul = 0;
            for (int x = 0; x < largeur; ++x) {
                // The mask byte itself is added, while the planes only test it against 0. The
                // totals are therefore pixel counts only if kept pixels are marked with 1.
                cumul += std::int32_t(m[x]);
                s[x] = std::uint16_t(cumul);
                if (haut != nullptr)
                    haut[x] = std::uint16_t(cumul >> 16);
            }
        }
    }
    // Columns in bands of 64 (a few cache lines per row and array); the
    // squares' running sums of a band are held whole.
    constexpr int bande = 64;
    // Rounds up so that a partial last band is covered: a width of 130 gives (130 + 63) / 64 = 3
    // bands, the last holding columns 128 and 129.
    const int nb_bandes = (largeur + bande - 1) / bande;
#pragma omp parallel for schedule(static) if (n >= detecteur::pixels_parallele_min)
    // Bands share no column, so threads need no locking; this pass may start only once all rows
    // are summed, which the implicit barrier of the previous loop ensures.
    for (int b = 0; b < nb_bandes; ++b) {
        const int x0 = b * bande, x1 = std::min(largeur, x0 + bande);
        // Row 0 is its own running sum: it only seeds the squares' sums and
        // the mask's counts.
        somme_carres cumuls[nb_plans_max][bande] = {};
        std::int32_t comptes[bande] = {};
        if (avec_sommes && integrale_masque != nullptr) {
            const std::uint16_t* m_bas = integrale_masque->bas();
            std::uint16_t* m_haut = integrale_masque->haut();
            for (int x = x0; x < x1; ++x) {
                // With one high word per pixel the row count is rebuilt from both halves; with
                // blocks the low word already holds it whole, so the high word of row 0 is set to
                // 0 at each block's first pixel.
                comptes[x - x0] = pas_m == 0 ? std::int32_t(m_haut[x]) << 16 | m_bas[x] : m_bas[x];
                if (pas_m != 0 && x % bloc_m == 0)
                    m_haut[x >> pas_m] = 0;
            }
        }
        for (int k = 0; k < nb_plans; ++k) {
            const std::uint32_t* q_bas = plans[k].carres->bas();
            std::uint8_t* q_haut = plans[k].carres->haut();
            for (int x = x0; x < x1; ++x) {
                // The widening cast must come before the shift, since the high byte would be lost
                // in a 32-bit value. With blocks, row 0 lies below 2^32 and its stored high byte
                // is 0.
                cumuls[k][x - x0] = pas == 0 ? somme_carres(q_haut[x]) << 32 | q_bas[x] : q_bas[x];
                if (pas != 0 && x % bloc == 0)
                    q_haut[x >> pas] = 0;
            }
        }
        // Rows must go downwards in order: the plain sums read the finished row above, and the
        // accumulators for squares and counts carry the total down to the previous row.
        for (int y = 1; y < hauteur; ++y) {
            const std::size_t ligne = std::size_t(y) * largeur;
            for (int k = 0; k < nb_plans; ++k) {
                somme_plan* s = plans[k].sommes + ligne;
                std::uint32_t* q_bas = plans[k].carres->bas() + ligne;
                if (pas == 0) {
                    std::uint8_t* q_haut = plans[k].carres->haut() + ligne;
                    for (int x = x0; x < x1; ++x) {
                        if constexpr (avec_sommes)
                            s[x] += s[x - largeur];
                        somme_carres& c = cumuls[k][x - x0];
                        // At this point the arrays still hold this row's own running sum, so it
                        // has to be read before the two stores overwrite it with the column total.
                        // A total of 5,000,000,000 is stored as high byte 1 and low word
                        // 705,032,704.
                        c += somme_carres(q_haut[x]) << 32 | q_bas[x];
                        q_bas[x] = std::uint32_t(c);
                        q_haut[x] = std::uint8_t(c >> 32);
                    }
                    continue;
                }
                // A band starts on a block (bloc divides 64), and blocks
                // divide the rows: the block's first pixel keeps the high byte.
                std::uint8_t* q_haut = plans[k].carres->haut() + (ligne >> pas);
                for (int x = x0; x < x1; ++x) {
                    if constexpr (avec_sommes)
                        s[x] += s[x - largeur];
                    somme_carres& c = cumuls[k][x - x0];
                    // Here the low word alone is the row's sum. The accumulator keeps the full
                    // total for each column, even though the high byte is stored only for the
                    // first pixel of a block.
                    c += q_bas[x];
                    q_bas[x] = std::uint32_t(c);
                    if (x % bloc == 0)
                        q_haut[x >> pas] = std::uint8_t(c >> 32);
                }
            }
            // The counts go through the same column step as the squares, split into 16-bit halves
            // instead of a 32-bit word and a high byte.
            if (avec_sommes && integrale_masque != nullptr) {
                std::uint16_t* m_bas = integrale_masque->bas() + ligne;
                if (pas_m == 0) {
                    std::uint16_t* m_haut = integrale_masque->haut() + ligne;
                    for (int x = x0; x < x1; ++x) {
                        std::int32_t& c = comptes[x - x0];
                        c += std::int32_t(m_haut[x]) << 16 | m_bas[x];
                        m_bas[x] = std::uint16_t(c);
                        m_haut[x] = std::uint16_t(c >> 16);
                    }
                } else {
                    std::uint16_t* m_haut = integrale_masque->haut() + (ligne >> pas_m);
                    for (int x = x0; x < x1; ++x) {
                        std::int32_t& c = comptes[x - x0];
                        // The row count fits 16 bits but the column total may not, so it grows in
                        // the 32-bit accumulator and is split again when stored.
                        c += m_bas[x];
                        m_bas[x] = std::uint16_t(c);
                        if (x % bloc_m == 0)
                            m_haut[x >> pas_m] = std::uint16_t(c >> 16);
                    }
                }
            }
        }
    }
}

} // namespace

// The size starts at 0 by 0 so that dimensionne sees a change. Room is reserved before sizing, and
// the planes are prepared last because they need the sized arrays. Both pixels and masque are kept
// as pointers, so the caller must keep the buffers alive while integrals can still be recomputed.
CDetecteur_colonies::CDetecteur_colonies(const unsigned char* pixels, int largeur, int hauteur,
                                         int mode_plans, unsigned char* masque, std::size_t pixels_reserves)
    : m_pixels(pixels), m_hauteur(0), m_largeur(0), m_mode_plans(mode_plans)
{
    if (pixels == nullptr)
        throw std::invalid_argument("colony detector: empty picture");
    reserve(pixels_reserves);
    dimensionne(largeur, hauteur);
    prepare_plans(pixels, masque);
}

// All checks come before the first change, so a rejected size leaves the detector as it was.
void CDetecteur_colonies::dimensionne(int largeur, int hauteur)
{
    if (largeur <= 0 || hauteur <= 0)
        throw std::invalid_argument("colony detector: empty picture");
    // The last entry of a plane's integral can reach 255 times the pixel count, so this bound
    // keeps even an all-white picture within somme_plan. The product is formed in 64 bits because
    // two ints could overflow.
    if (static_cast<unsigned long long>(largeur) * static_cast<unsigned long long>(hauteur) >
        std::numeric_limits<somme_plan>::max() / 255)
        throw std::invalid_argument("colony detector: picture too large for its integral images");
    // Maps made for another size no longer match the pixel indices. At an unchanged size they are
    // left alone here, and prepare_plans decides about them.
    if (largeur != m_largeur || hauteur != m_hauteur) {
        for (auto* carte : {&m_carte_claire, &m_carte_sombre})
            carte->clear();
        for (auto* taille : {&m_taille_claire, &m_taille_sombre})
            taille->clear();
    }
    m_largeur = largeur;
    m_hauteur = hauteur;
    // nombre_pixels reads the two members just assigned, so this call must follow them.
    const std::size_t n = nombre_pixels();
    for (auto* integrale : {&m_somme_rouge, &m_somme_vert, &m_somme_bleu})
        integrale->resize(n);
    for (auto* integrale : {&m_carres_rouge, &m_carres_vert, &m_carres_bleu})
        integrale->dimensionne(largeur, hauteur);
}

namespace {

// Returns its argument so that the check can sit inside an expression, such as a constructor's
// initialiser. The 24 bits are required because integre steps three bytes per pixel.
const CSimple_image_DIB& image_couleur(const CSimple_image_DIB& image)
{
    if (image.est_vide() || image.bits() != 24)
        throw std::invalid_argument("colony detector: the picture must be a 24-bit image");
    return image;
}

} // namespace

// The check runs while the arguments are evaluated, so a wrong format throws before the other
// constructor starts.
CDetecteur_colonies::CDetecteur_colonies(const CSimple_image_DIB& image, int mode_plans,
                                         unsigned char* masque, std::size_t pixels_reserves)
    : CDetecteur_colonies(image_couleur(image).pixels(), image.largeur(), image.hauteur(), mode_plans, masque,
                          pixels_reserves)
{
}

void CDetecteur_colonies::reserve(std::size_t pixels)
{
    // Not the maps: a sweep keeps one polarity's or both, and takes them
    // then.
    for (auto* integrale : {&m_somme_rouge, &m_somme_vert, &m_somme_bleu})
        integrale->reserve(pixels);
    for (auto* integrale : {&m_carres_rouge, &m_carres_vert, &m_carres_bleu})
        integrale->reserve(pixels);
    m_integrale_masque.reserve(pixels);
}

// Reuses the detector for another picture, possibly of another size.
void CDetecteur_colonies::prepare(const CSimple_image_DIB& image, int mode_plans, unsigned char* masque)
{
    // Called only for its exception, and first, so that a refused picture changes nothing.
    image_couleur(image);
    dimensionne(image.largeur(), image.hauteur());
    // Must be set before prepare_plans, which chooses the value table from it.
    m_mode_plans = mode_plans;
    prepare_plans(image.pixels(), masque);
}

// Takes new pixels at the current size and keeps the current plane mode. A different size is
// refused because the arrays are not resized on this path.
void CDetecteur_colonies::prepare_plans(const CSimple_image_DIB& image, unsigned char* masque)
{
    if (image_couleur(image).largeur() != m_largeur || image.hauteur() != m_hauteur)
        throw std::invalid_argument("colony detector: the picture changed size");
    prepare_plans(image.pixels(), masque);
}

CDetecteur_colonies::~CDetecteur_colonies() = default;

namespace {

template <typename T>
std::size_t octets_de(const LargeVector<T>& v)
{
    // Capacity rather than size, so reserved but unused room is counted too.
    return v.capacity() * sizeof(T);
}

} // namespace

// Covers the detector's own maps, sums and integrals; the caller's pixel and mask buffers are not
// included.
std::size_t CDetecteur_colonies::octets() const
{
    return octets_de(m_carte_claire) +
           octets_de(m_carte_sombre) + octets_de(m_taille_claire) + octets_de(m_taille_sombre) +
           octets_de(m_somme_rouge) + octets_de(m_somme_vert) + octets_de(m_somme_bleu) + m_carres_rouge.octets() +
           m_carres_vert.octets() + m_carres_bleu.octets() + m_integrale_masque.octets();
}

std::size_t CDetecteur_colonies::nombre_pixels() const
{
    return std::size_t(m_largeur) * std::size_t(m_hauteur);
}

// Rows are read back to back, with pixel i at byte 3 i, so the buffer must have no padding at the
// row ends. The pointers and the table must be set before calcule_integrales, which reads them
// from the members.
void CDetecteur_colonies::prepare_plans(const unsigned char* pixels, unsigned char* masque)
{
    if (pixels == nullptr)
        throw std::invalid_argument("colony detector: empty picture");
    // The mask integral's presence is what makes the counts mask counts.
    if (masque != nullptr)
        m_integrale_masque.dimensionne(m_largeur, m_hauteur);
    else
        m_integrale_masque.libere();
    if (m_polarite_gardee >= 0)
        libere_cartes();
    m_masque = masque;
    m_pixels = pixels;
    // Any mode other than 1 gives the raw planes. The tables are function statics, so the stored
    // pointer stays valid after this call.
    m_table_plans = (m_mode_plans == 1 ? table_logarithme() : table_identite()).data();
    calcule_integrales();
}

// With carres_seuls, only the squares are rebuilt, for use after libere_carres. They agree with
// the surviving sums and counts only if the pixels and the mask still hold what they held at the
// full computation.
void CDetecteur_colonies::calcule_integrales(bool carres_seuls)
{
    // Pixels are stored blue, green, red, hence the offsets 2, 1 and 0 for the red, green and blue
    // planes.
    const Integrale plans[] = {{m_somme_rouge.data(), &m_carres_rouge, m_pixels + 2, m_table_plans},
                               {m_somme_vert.data(), &m_carres_vert, m_pixels + 1, m_table_plans},
                               {m_somme_bleu.data(), &m_carres_bleu, m_pixels, m_table_plans}};
    // The squares may have been released since the last computation, so they are sized again
    // before integre asks for their storage.
    for (auto* integrale : {&m_carres_rouge, &m_carres_vert, &m_carres_bleu})
        integrale->dimensionne(m_largeur, m_hauteur);
    if (carres_seuls) {
        integre<false>(plans, 3, nullptr, m_largeur, m_hauteur, m_masque);
        return;
    }
    if (m_masque != nullptr)
        m_integrale_masque.dimensionne(m_largeur, m_hauteur);
    integre<true>(plans, 3, m_masque != nullptr ? &m_integrale_masque : nullptr, m_largeur, m_hauteur,
                  m_masque);
}

// Box sums over the squares must not be requested after this until calcule_integrales has run
// again.
void CDetecteur_colonies::libere_carres()
{
    for (auto* integrale : {&m_carres_rouge, &m_carres_vert, &m_carres_bleu})
        integrale->libere();
}

namespace {

// Sum of the box of odd sides cote_x, cote_y centred on pixel indice, from a
// pointer to the sums or a VueCarres.
template <typename Table>
double somme_boite_de(const Table& integrale, std::ptrdiff_t largeur, int indice, int cote_x, int cote_y)
{
    using T = std::remove_cvref_t<decltype(integrale[0])>;
    // The upper and left corners lie one pixel outside the box. With width 100, indice 1010 and
    // sides 5, bas is 1210 and haut is 710, so entries 1212, 1207, 712 and 707 are read. No bounds
    // are checked here; boite_dans_image tests exactly this reach.
    const int hx = (cote_x - 1) / 2, hy = (cote_y - 1) / 2;
    const std::ptrdiff_t bas = indice + hy * largeur, haut = indice - (hy + 1) * largeur;
    // Unsigned wrap-around cancels: the true sum is never negative.
    return double(T(integrale[bas + hx] - integrale[bas - hx - 1] - integrale[haut + hx] + integrale[haut - hx - 1]));
}

} // namespace

template <typename T>
double CDetecteur_colonies::somme_boite(const T* integrale, int indice, int cote_x, int cote_y) const
{
    return somme_boite_de(integrale, m_largeur, indice, cote_x, cote_y);
}
template double CDetecteur_colonies::somme_boite(const somme_plan*, int, int, int) const;

double CDetecteur_colonies::somme_boite(VueCarres integrale, int indice, int cote_x, int cote_y) const
{
    return somme_boite_de(integrale, m_largeur, indice, cote_x, cote_y);
}

double CDetecteur_colonies::compte_masque(int indice, int cote_x, int cote_y) const
{
    // Without a mask integral every pixel counts, so the answer is the box area. The cast comes
    // first so that the product is formed in double.
    if (m_integrale_masque.empty())
        return double(cote_x) * cote_y;
    const int hx = (cote_x - 1) / 2, hy = (cote_y - 1) / 2;
    const std::ptrdiff_t w = m_largeur;
    const std::ptrdiff_t bas = indice + hy * w, haut = indice - (hy + 1) * w;
    const VueMasque m = m_integrale_masque.vue();
    return double(m[bas + hx] - m[bas - hx - 1] - m[haut + hx] + m[haut - hx - 1]);
}

// Both corners are inclusive, and unlike somme_boite the zone may touch the top or left border.
// For (2, 3) to (5, 6) the result is S(5,6) - S(1,6) - S(5,2) + S(1,2), and a term that would fall
// before column 0 or row 0 is left out as zero. The caller must keep x1 and y1 inside the picture.
template <typename T>
T CDetecteur_colonies::somme_zone(const T* integrale, int x0, int y0, int x1, int y1) const
{
    const std::size_t w = std::size_t(m_largeur);
    T s = integrale[y1 * w + x1];
    if (x0 > 0)
        s -= integrale[y1 * w + x0 - 1];
    if (y0 > 0) {
        s -= integrale[(y0 - 1) * w + x1];
        if (x0 > 0)
            s += integrale[(y0 - 1) * w + x0 - 1];
    }
    return s;
}
template somme_plan CDetecteur_colonies::somme_zone(const somme_plan*, int, int, int, int) const;

std::int64_t CDetecteur_colonies::compte_zone(int x0, int y0, int x1, int y1) const
{
    // Inclusive ends need the + 1: columns 2 to 5 are four columns. The first factor is widened so
    // that the product is 64-bit.
    if (m_integrale_masque.empty())
        return std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
    const std::size_t w = std::size_t(m_largeur);
    const VueMasque m = m_integrale_masque.vue();
    const auto a = [&](std::size_t i) { return std::int64_t(m[std::ptrdiff_t(i)]); };
    std::int64_t s = a(y1 * w + x1);
    if (x0 > 0)
        s -= a(y1 * w + x0 - 1);
    if (y0 > 0) {
        s -= a((y0 - 1) * w + x1);
        // The corner above and to the left was subtracted twice, once with each strip, so it is
        // added back once.
        if (x0 > 0)
            s += a((y0 - 1) * w + x0 - 1);
    }
    return s;
}

// Stricter than the box merely fitting, because the integral is also read one column left of it
// and one row above. A side of 3 at x = 1 covers columns 0 to 2 but is refused, since x - hx - 1
// is -1; x = 2 is the first accepted.
bool CDetecteur_colonies::boite_dans_image(int x, int y, int cote_x, int cote_y) const
{
    if (cote_x < 1 || cote_y < 1)
        return false;
    const int hx = (cote_x - 1) / 2, hy = (cote_y - 1) / 2;
    return x - hx - 1 >= 0 && y - hy - 1 >= 0 && x + hx < m_largeur && y + hy < m_hauteur;
}

// Clips the rectangle to the picture instead of requiring it to fit, and accepts even sides. The
// area returned is geometric and ignores the mask.
template <typename Table>
double CDetecteur_colonies::somme_rectangle_de(const Table& integrale, int indice, int cote_x, int cote_y,
                                               double& aire) const
{
    using T = std::remove_cvref_t<decltype(integrale[0])>;
    const int x = indice % m_largeur, y = indice / m_largeur;
    // The sum covers rows haut + 1 to bas. At y = 10, side 5 gives rows 8 to 12, and side 4 gives
    // rows 9 to 12, one above and two below. Clipped at the top, haut is 0 and row 0 itself is
    // excluded: y = 1 with side 5 covers rows 1 to 3.
    const int bas = std::min(y + cote_y / 2, m_hauteur - 1);
    const int haut = std::max(y + cote_y / 2 - cote_y, 0);
    const int gauche = std::max(x + cote_x / 2 - cote_x, 0);
    const int droite = std::min(x + cote_x / 2, m_largeur - 1);
    // Nothing is left after clipping, for instance with side 1 on row 0. The area is then 0, so
    // callers must test it before dividing.
    if (bas <= haut || droite <= gauche) {
        aire = 0.0;
        return 0.0;
    }
    // Counts the same rows and columns as the sum below, so a mean taken from the two stays
    // consistent at the borders.
    aire = double(bas - haut) * double(droite - gauche);
    const std::size_t w = std::size_t(m_largeur);
    return double(T(integrale[bas * w + droite] - integrale[bas * w + gauche] - integrale[haut * w + droite] +
                    integrale[haut * w + gauche]));
}

template <typename T>
double CDetecteur_colonies::somme_rectangle(const T* integrale, int indice, int cote_x, int cote_y, double& aire) const
{
    return somme_rectangle_de(integrale, indice, cote_x, cote_y, aire);
}
template double CDetecteur_colonies::somme_rectangle(const somme_plan*, int, int, int, double&) const;

double CDetecteur_colonies::somme_rectangle(VueCarres integrale, int indice, int cote_x, int cote_y,
                                            double& aire) const
{
    return somme_rectangle_de(integrale, indice, cote_x, cote_y, aire);
}
