// The form of a wisdom file as FFTW writes it, checked before FFTW reads
// one: FFTW's reader aborts the program on some damaged values (a flag field
// out of its range fails an always-on assertion), and the file sits in a
// folder every user of the machine shares.

#include "analysis/fourier/plans_fftw.h"

#include <cstdint>

namespace {

class Lecteur {
public:
    explicit Lecteur(std::string_view texte) : m_texte(texte) {}

    bool fini() const { return m_position == m_texte.size(); }

    bool mot(std::string_view attendu)
    {
        if (m_texte.substr(m_position, attendu.size()) != attendu)
            return false;
        m_position += attendu.size();
        return true;
    }

    // Characters of `classe` (at least 1, at most `maximum`), as FFTW's
    // scanner reads a name.
    bool nom(bool (*classe)(char), std::size_t maximum)
    {
        std::size_t n = 0;
        while (m_position < m_texte.size() && classe(m_texte[m_position]) && n <= maximum) {
            ++m_position;
            ++n;
        }
        return n >= 1 && n <= maximum;
    }

    // "#x" and the hexadecimal digits FFTW prints: exactly 8 for a digest
    // word, else without leading zeros; the value must stay below `limite`.
    bool hexa(bool digest, std::uint64_t limite)
    {
        if (!mot("#x"))
            return false;
        std::uint64_t valeur = 0;
        std::size_t n = 0;
        const std::size_t debut = m_position;
        while (m_position < m_texte.size() && n < 9) {
            const char c = m_texte[m_position];
            int chiffre;
            if (c >= '0' && c <= '9')
                chiffre = c - '0';
            else if (c >= 'a' && c <= 'f')
                chiffre = c - 'a' + 10;
            else
                break;
            valeur = valeur * 16 + static_cast<std::uint64_t>(chiffre);
            ++m_position;
            ++n;
        }
        if (digest ? n != 8 : (n == 0 || n > 8 || (n > 1 && m_texte[debut] == '0')))
            return false;
        return valeur < limite;
    }

    // " #x........" four times: an MD5 digest as FFTW prints it.
    bool digest()
    {
        for (int k = 0; k < 4; ++k)
            if (!mot(" ") || !hexa(true, std::uint64_t{1} << 32))
                return false;
        return true;
    }

    // A non-negative decimal without leading zeros, below 10000.
    bool entier()
    {
        std::size_t n = 0;
        const std::size_t debut = m_position;
        while (m_position < m_texte.size() && m_texte[m_position] >= '0' && m_texte[m_position] <= '9' && n < 5) {
            ++m_position;
            ++n;
        }
        return n >= 1 && n <= 4 && (n == 1 || m_texte[debut] != '0');
    }

private:
    std::string_view m_texte;
    std::size_t m_position = 0;
};

bool caractere_preambule(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool caractere_solveur(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// FFTW's flag fields: l and u hold 20 bits, the time limit 9.
constexpr std::uint64_t LIMITE_FLAGS = 1u << 20;
constexpr std::uint64_t LIMITE_TEMPS = 1u << 9;
// FFTW's longest solver name.
constexpr std::size_t NOM_MAX = 64;

}  // namespace

bool wisdom_fftw_conforme(std::string_view texte)
{
    if (texte.size() > TAILLE_MAX_WISDOM)
        return false;
    Lecteur l(texte);
    // "(fftw-3.3.10 fftw_wisdom #x........ #x........ #x........ #x........\n"
    if (!l.mot("(") || !l.nom(caractere_preambule, NOM_MAX) || !l.mot(" ") || !l.nom(caractere_preambule, NOM_MAX))
        return false;
    if (!l.digest() || !l.mot("\n"))
        return false;
    // "  (name reg_id #xl #xu #xtime #x........ x 4)\n" each, then ")\n".
    while (!l.mot(")\n")) {
        if (!l.mot("  (") || !l.nom(caractere_solveur, NOM_MAX) || !l.mot(" ") || !l.entier() || !l.mot(" ") ||
            !l.hexa(false, LIMITE_FLAGS) || !l.mot(" ") || !l.hexa(false, LIMITE_FLAGS) || !l.mot(" ") ||
            !l.hexa(false, LIMITE_TEMPS))
            return false;
        if (!l.digest() || !l.mot(")\n"))
            return false;
    }
    return l.fini();
}
