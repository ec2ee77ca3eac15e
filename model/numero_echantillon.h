#pragma once
// A sample number split into its text part and its trailing decimal digits,
// so that the next number can be proposed (A-0041 -> A-0042).

#include "platform/core/cstring.h"

class CNumero_echantillon {
public:
    CNumero_echantillon() = default;
    explicit CNumero_echantillon(const CString& numero) { decompose(numero); }

    // Splits the number: trailing white space dropped, then the longest run
    // of '0'..'9' at the end is the digits and what precedes is the prefix.
    void decompose(const CString& numero);
    // Adds one to the digits with carry ("" -> "1", "99" -> "100") and
    // returns the whole number.
    const CString& incremente();
    void vide();

    CString m_chiffres;
    CString m_prefixe;
    CString m_numero_complet;
};
