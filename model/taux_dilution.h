#pragma once
// The dilution of a plated suspension in the form the user typed it: a
// fraction (1/100), a plain number (0.01) or a power of ten (1e-2, 2.5e-3).
// It keeps that form through the session file, gives it back as text and
// applies it to a count or a volume.

#include "platform/core/cstring.h"

#include <cstdint>

class CArchive;

enum TYPE_DILUTION : int {
    DILUTION_FRACTION = 0,
    DILUTION_NOMBRE = 1,
    DILUTION_PUISSANCE = 2,
};

class CTauxDilution {
public:
    CTauxDilution(int numerateur = 1, int denominateur = 1);
    explicit CTauxDilution(float nombre);
    // Parses typed text; "C" locale reads '.' as the decimal separator,
    // otherwise `separateur` is the separator of the user's locale. Text
    // that analyse() refuses gives the neutral rate 1/1.
    CTauxDilution(const CString& texte, bool locale_c, char16_t separateur = u'.');

    // Parses typed text into `taux`, read whole (blanks around it allowed)
    // in one of the forms integer, decimal number (an upper-case E exponent
    // is part of the number: 1E-3 is the number 0.001), n/m, n/ (n/1) or
    // mantissa e exponent (1e3 is the number 1000, 1e-3 the power of ten),
    // the decimal sign '.' or `separateur`; false (and `taux` untouched)
    // when the text is not a usable rate: any other text, a zero
    // denominator, an integer that does not fit, or a power of ten whose
    // value a float cannot hold. Never loops on huge exponents.
    static bool analyse(const CString& texte, bool locale_c, char16_t separateur, CTauxDilution& taux);
    // Parses a peer's text (a LIMS row) as the rate always read it, in the
    // same forms, each number read from the start of its part and what
    // follows it ignored: "1/100 CFU" and "1 / 100" give 1/100. `entier`
    // gets whether the text was one of the forms read whole (what analyse
    // reads); false and `taux` untouched as analyse, or when no digit
    // starts the text.
    static bool analyse_pair(const CString& texte, CTauxDilution& taux, bool* entier = nullptr);

    void copie(const CTauxDilution& autre);
    bool est_egal(const CTauxDilution& autre) const;
    // x multiplied by the rate.
    long double applique(float x) const;
    // The rate as the user reads it; `separateur` is the decimal separator
    // of the user's locale.
    CString texte(char16_t separateur = u'.') const;
    void Serialize(CArchive& ar);

    int numerateur() const;
    float nombre() const;  // the number (kind 1) or the mantissa (kind 2)

    int m_type = DILUTION_FRACTION;
    // Kind 0: the numerator as an int; kinds 1 and 2: the number or the
    // mantissa as a float. Kept as the raw 32 bits the archive holds.
    std::uint32_t m_valeur = 1;
    // Kind 0: the denominator; kind 2: the exponent n of 10^-n.
    int m_denominateur = 1;
};
