#include "model/taux_dilution.h"

#include "platform/core/archive.h"
#include "platform/core/number_text.h"

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// Archive tags of the three kinds; the older files held a bare denominator.
constexpr int TAG_NOMBRE = -1;
constexpr int TAG_FRACTION = -2;
constexpr int TAG_PUISSANCE = -3;

// Powers of ten beyond this cannot give a usable float rate.
constexpr int EXPOSANT_MAX = 64;

bool est_blanc(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

// The two sides of a rate's '/' or 'e', each one number written against
// the sign: no blank inside the rate.
bool cotes_colles(std::u16string_view gauche, std::u16string_view droite)
{
    return !gauche.empty() && !droite.empty() && !est_blanc(gauche.back()) && !est_blanc(droite.front());
}

// Multiplies (or divides) by ten, one step at a time as the rate always did;
// stops early once the value can no longer change (0, infinite or NaN: a
// file may hold any mantissa and exponent, and a NaN never reaches 0).
float decale_dix(float valeur, int fois, bool multiplie)
{
    for (int i = 0; i < fois; ++i) {
        if (valeur == 0.0f || !std::isfinite(valeur))
            break;
        valeur = multiplie ? valeur * 10.0f : valeur / 10.0f;
    }
    return valeur;
}

bool float_utilisable(float v)
{
    return std::isfinite(v) && (v == 0.0f || std::isnormal(v));
}

// A file's number or mantissa that typed text could never give (NaN,
// infinite) makes the file a damaged one, as the text parser refuses it.
void refuse_non_fini(float v)
{
    if (!std::isfinite(v))
        throw CArchiveException(CArchiveException::badIndex);
}


}  // namespace

CTauxDilution::CTauxDilution(int numerateur, int denominateur)
    : m_type(DILUTION_FRACTION), m_valeur(std::bit_cast<std::uint32_t>(numerateur)), m_denominateur(denominateur)
{
}

CTauxDilution::CTauxDilution(float nombre)
    : m_type(DILUTION_NOMBRE), m_valeur(std::bit_cast<std::uint32_t>(nombre)), m_denominateur(1)
{
}

CTauxDilution::CTauxDilution(const CString& texte, bool locale_c, char16_t separateur)
{
    analyse(texte, locale_c, separateur, *this);
}

int CTauxDilution::numerateur() const
{
    return std::bit_cast<int>(m_valeur);
}

float CTauxDilution::nombre() const
{
    return std::bit_cast<float>(m_valeur);
}

namespace {

// The rate n/m: a zero denominator or an integer an int cannot hold is none.
bool taux_fraction(std::optional<long long> numerateur, std::optional<long long> denominateur, CTauxDilution& taux)
{
    const auto tient = [](std::optional<long long> v) {
        return v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max();
    };
    if (!tient(numerateur) || !tient(denominateur) || *denominateur == 0)
        return false;
    taux = CTauxDilution(static_cast<int>(*numerateur), static_cast<int>(*denominateur));
    return true;
}

// The rate m e k: a number for k >= 0, else m x 10^-k kept as typed.
bool taux_puissance(double lu, long long k, CTauxDilution& taux)
{
    if (k > EXPOSANT_MAX || k < -EXPOSANT_MAX)
        return false;
    const float mantisse = static_cast<float>(lu);
    if (!float_utilisable(mantisse))
        return false;
    if (k >= 0) {
        const float nombre = decale_dix(mantisse, static_cast<int>(k), true);
        if (!float_utilisable(nombre))
            return false;
        taux = CTauxDilution(nombre);
        return true;
    }
    // Refused when applying it would lose the value to underflow.
    const float valeur = decale_dix(mantisse, static_cast<int>(-k), false);
    if (!float_utilisable(valeur) || (mantisse != 0.0f && valeur == 0.0f))
        return false;
    taux.m_type = DILUTION_PUISSANCE;
    taux.m_valeur = std::bit_cast<std::uint32_t>(mantisse);
    taux.m_denominateur = static_cast<int>(-k);
    return true;
}

// A plain number: a whole one is the fraction n/1.
bool taux_nombre(double lu, CTauxDilution& taux)
{
    const float nombre = static_cast<float>(lu);
    if (!float_utilisable(nombre))
        return false;
    if (nombre == std::floor(nombre)) {
        if (!(nombre >= -2147483648.0f && nombre < 2147483648.0f))
            return false;
        taux = CTauxDilution(static_cast<int>(nombre), 1);
        return true;
    }
    taux = CTauxDilution(nombre);
    return true;
}

} // namespace

bool CTauxDilution::analyse(const CString& texte, bool locale_c, char16_t separateur, CTauxDilution& taux)
{
    // The text is read whole, in one of the rate's forms: an integer, a
    // decimal number, n/m, n/, or a mantissa e exponent. Anything else
    // ("12x", "1 000", "1:10", "1.5.3", an empty text) is no rate.
    Locale bureau;
    bureau.decimal_sign = CString(locale_c ? u'.' : separateur);
    CString t = texte;
    t.Trim();
    const std::u16string_view v = t.view();

    const size_t barre = v.find(u'/');
    if (barre != std::u16string_view::npos) {
        const std::u16string_view gauche = v.substr(0, barre), droite = v.substr(barre + 1);
        // Nothing after the '/' is the denominator 1 ("3/" is 3/1).
        if (!droite.empty() && !cotes_colles(gauche, droite))
            return false;
        if (gauche.empty() || est_blanc(gauche.back()))
            return false;
        const std::optional<long long> denominateur =
            droite.empty() ? std::optional<long long>(1) : read_whole_integer(droite);
        return taux_fraction(read_whole_integer(gauche), denominateur, taux);
    }

    // Only a lower-case 'e' makes a power of ten; with an upper-case one
    // the text is a plain number.
    const size_t e = v.find(u'e');
    if (e != std::u16string_view::npos) {
        if (!cotes_colles(v.substr(0, e), v.substr(e + 1)))
            return false;
        const std::optional<double> lu = read_whole_number(CString(v.substr(0, e)), bureau);
        const std::optional<long long> k = read_whole_integer(v.substr(e + 1));
        return lu && k && taux_puissance(*lu, *k, taux);
    }

    const std::optional<double> lu = read_whole_number(t, bureau);
    return lu && taux_nombre(*lu, taux);
}

bool CTauxDilution::analyse_pair(const CString& texte, CTauxDilution& taux, bool* entier)
{
    if (entier)
        *entier = false;
    if (analyse(texte, true, u'.', taux)) {
        if (entier)
            *entier = true;
        return true;
    }
    // Each number as the C runtime reads it from the start of its part:
    // blanks before it allowed, what follows it ignored.
    const std::u16string_view v = texte.view();
    const size_t barre = v.find(u'/');
    if (barre != std::u16string_view::npos) {
        const std::optional<long long> denominateur = barre + 1 == v.size()
                                                          ? std::optional<long long>(1)
                                                          : read_leading_integer(v.substr(barre + 1));
        return taux_fraction(read_leading_integer(v), denominateur, taux);
    }
    const size_t e = v.find(u'e');
    if (e != std::u16string_view::npos) {
        const std::optional<double> lu = read_leading_number(v.substr(0, e), u'.');
        // No digit after the 'e' is the exponent 0.
        const std::optional<long long> k = read_leading_integer(v.substr(e + 1));
        return lu && taux_puissance(*lu, k.value_or(0), taux);
    }
    const std::optional<double> lu = read_leading_number(v, u'.');
    return lu && taux_nombre(*lu, taux);
}

void CTauxDilution::copie(const CTauxDilution& autre)
{
    m_type = autre.m_type;
    m_valeur = autre.m_valeur;
    m_denominateur = autre.m_denominateur;
}

bool CTauxDilution::est_egal(const CTauxDilution& autre) const
{
    switch (m_type) {
    case DILUTION_NOMBRE:
        return autre.m_type == DILUTION_NOMBRE && nombre() == autre.nombre();
    case DILUTION_FRACTION:
        return autre.m_type == DILUTION_FRACTION && numerateur() == autre.numerateur() &&
               m_denominateur == autre.m_denominateur;
    default:
        return autre.m_type == m_type && nombre() == autre.nombre() && m_denominateur == autre.m_denominateur;
    }
}

long double CTauxDilution::applique(float x) const
{
    switch (m_type) {
    case DILUTION_FRACTION:
        return static_cast<float>(numerateur()) * x / static_cast<float>(m_denominateur);
    case DILUTION_NOMBRE:
        return nombre() * x;
    default:
        return decale_dix(nombre(), m_denominateur, false) * x;
    }
}

CString CTauxDilution::texte(char16_t separateur) const
{
    switch (m_type) {
    case DILUTION_FRACTION: {
        if (m_denominateur == 1)
            return CString::Formatted(u"%d", numerateur());
        if (numerateur() == 1) {
            // 64 bits: the powers of ten never overflow below INT_MAX.
            long long puissance = 10;
            int k = 1;
            while (puissance < m_denominateur) {
                puissance *= 10;
                ++k;
            }
            if (puissance == m_denominateur)
                return CString::Formatted(u"1e-%d", k);
        }
        return CString::Formatted(u"%d/%d", numerateur(), m_denominateur);
    }
    case DILUTION_NOMBRE: {
        // Six decimals as the rate always wrote it; more where six would
        // lose the number (0.0000001, typed or as 1E-7, never reads "0").
        CString t = CString::Formatted(u"%f", nombre());
        for (int decimales = 7; decimales <= 48; ++decimales) {
            const std::optional<double> relu = read_leading_number(t.view(), u'.');
            if (relu && static_cast<float>(*relu) == nombre())
                break;
            t = CString::Formatted(CString::Formatted(u"%%.%df", decimales).c_str(), static_cast<double>(nombre()));
        }
        t = with_decimal_sign(t, separateur);
        if (t.Find(separateur) >= 0) {
            t.TrimRight(CString(u"0"));
            t.TrimRight(CString(separateur));
        }
        return t;
    }
    default:
        return with_decimal_sign(CString::Formatted(u"%ge-%d", nombre(), m_denominateur), separateur);
    }
}

void CTauxDilution::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (m_type == DILUTION_NOMBRE) {
            ar << TAG_NOMBRE << nombre();
        } else if (m_type == DILUTION_FRACTION) {
            ar << TAG_FRACTION << numerateur() << m_denominateur;
        } else {
            ar << TAG_PUISSANCE << nombre() << m_denominateur;
        }
        return;
    }
    int tag = 0;
    ar >> tag;
    switch (tag) {
    case TAG_NOMBRE: {
        float n = 0.0f;
        ar >> n;
        refuse_non_fini(n);
        *this = CTauxDilution(n);
        break;
    }
    case TAG_FRACTION: {
        int numerateur = 0, denominateur = 0;
        ar >> numerateur >> denominateur;
        *this = CTauxDilution(numerateur, denominateur);
        break;
    }
    case TAG_PUISSANCE: {
        float mantisse = 0.0f;
        int exposant = 0;
        ar >> mantisse >> exposant;
        refuse_non_fini(mantisse);
        m_type = DILUTION_PUISSANCE;
        m_valeur = std::bit_cast<std::uint32_t>(mantisse);
        m_denominateur = exposant;
        break;
    }
    case 10:
    case 100:
    case 1000:
    case 10000:
    case 100000:
        *this = CTauxDilution(1, tag);
        break;
    default:
        // 1 and any unknown tag: the neutral rate, nothing more is read.
        *this = CTauxDilution(1, 1);
        break;
    }
}
