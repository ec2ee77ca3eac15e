#pragma once
// A sample number split into its text part and its trailing decimal digits,
// so that the next number can be proposed (A-0041 -> A-0042).

#include "platform/core/cstring.h"

#include <functional>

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
    // The number proposed after a session's last sample when it is opened:
    // that number without its deletion marks, plus one.
    const CString& suit(const CString& dernier_numero);

    CString m_chiffres;
    CString m_prefixe;
    CString m_numero_complet;
};

// A deleted sample's number is stored as "X" + number + "X".
CString numero_marque_supprime(const CString& numero);
// The number without those marks: the first and last character go only when
// both are "X", so that an unmarked number never loses a character.
CString numero_sans_marques(const CString& numero);

// `numero` when no sample holds it (`pris`), else the first of the numbers
// that follow it (incremente: "box-8" -> "box-9", "plate" -> "plate1") that
// none holds.
CString numero_libre(const CString& numero, const std::function<bool(const CString&)>& pris);
// Whether a sample of `echantillons` (pointers to samples) holds `numero`,
// a deleted one as well: its number with or without its deletion marks.
template <class Echantillons>
bool numero_tenu(const Echantillons& echantillons, const CString& numero)
{
    for (const auto& e : echantillons)
        if (e->m_numero == numero || numero_sans_marques(e->m_numero) == numero)
            return true;
    return false;
}
