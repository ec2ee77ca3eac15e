#include "model/compteur/releve_voies.h"

#include "analysis/comptage/memoire_comptage.h"
#include "platform/core/file.h"
#include "platform/core/regular_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr std::string_view k_entete = "ZENT batch lanes 1";
// Lane counts within this share of the fastest count as fast: the fewer
// lanes then hold less memory for the same plates per second.
constexpr double k_ecart_admis = 0.03;
// A lane count next to the chosen one is measured again after so many
// batches: one slow batch (the machine busy elsewhere) does not rule it out
// for good.
constexpr int k_lots_avant_nouvel_essai = 50;
constexpr int k_voies_notees_max = 1024;
constexpr std::size_t k_taille_max = 64 * 1024;

// The lane counts tried: the powers of two below the ceiling, and the
// ceiling. Neighbours on this ladder differ enough for a batch to tell them
// apart.
std::vector<int> echelons(int plafond)
{
    std::vector<int> e;
    for (int v = 1; v < plafond; v *= 2)
        e.push_back(v);
    e.push_back(plafond);
    return e;
}

template <typename T>
bool lit_nombre(std::string_view& texte, T& valeur)
{
    while (!texte.empty() && texte.front() == ' ')
        texte.remove_prefix(1);
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (erreur != std::errc())
        return false;
    texte.remove_prefix(static_cast<std::size_t>(fin - texte.data()));
    return true;
}

template <typename T>
void ecrit_nombre(std::string& texte, T valeur)
{
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    if (erreur == std::errc())
        texte.append(tampon, fin);
}

}  // namespace

int ReleveVoies::choisit(int plafond, std::size_t plaques) const
{
    plafond = std::max(plafond, 1);
    const std::vector<int> e = echelons(plafond);
    auto mesure = [&](int voies) -> const Mesure* {
        const auto it = m_mesures.find(voies);
        return it != m_mesures.end() && it->second.debit > 0 ? &it->second : nullptr;
    };
    double meilleur = 0;
    for (int v : e)
        if (const Mesure* m = mesure(v))
            meilleur = std::max(meilleur, m->debit);
    if (meilleur <= 0)
        return std::min(plafond, k_voies_lot_max);

    std::size_t i = 0;
    while (!(mesure(e[i]) != nullptr && mesure(e[i])->debit >= (1 - k_ecart_admis) * meilleur))
        ++i;
    auto a_essayer = [&](int voies) {
        const Mesure* m = mesure(voies);
        return mesurable(voies, plaques) && (m == nullptr || m_lots - m->lot >= k_lots_avant_nouvel_essai);
    };
    if (i + 1 < e.size() && a_essayer(e[i + 1]))
        return e[i + 1];
    if (i > 0 && a_essayer(e[i - 1]))
        return e[i - 1];
    return e[i];
}

void ReleveVoies::note(int voies, double pixels, double secondes)
{
    if (voies < 1 || voies > k_voies_notees_max || !(pixels > 0) || !(secondes > 0) || !std::isfinite(pixels) ||
        !std::isfinite(secondes))
        return;
    const double debit = pixels / secondes / 1e6;
    ++m_lots;
    Mesure& m = m_mesures[voies];
    m.debit = m.debit > 0 ? (m.debit + debit) / 2 : debit;
    m.lot = m_lots;
}

std::string ReleveVoies::texte() const
{
    std::string t(k_entete);
    t += "\nbatches ";
    ecrit_nombre(t, m_lots);
    t += '\n';
    for (const auto& [voies, m] : m_mesures) {
        ecrit_nombre(t, voies);
        t += ' ';
        ecrit_nombre(t, m.debit);
        t += ' ';
        ecrit_nombre(t, m.lot);
        t += '\n';
    }
    return t;
}

ReleveVoies ReleveVoies::lit(std::string_view texte)
{
    ReleveVoies r;
    auto ligne = [&]() {
        const std::size_t fin = std::min(texte.find('\n'), texte.size());
        const std::string_view l = texte.substr(0, fin);
        texte.remove_prefix(std::min(fin + 1, texte.size()));
        return l;
    };
    if (ligne() != k_entete)
        return r;
    std::string_view lots = ligne();
    if (!lots.starts_with("batches "))
        return {};
    lots.remove_prefix(8);
    if (!lit_nombre(lots, r.m_lots) || !lots.empty() || r.m_lots < 0)
        return {};
    while (!texte.empty()) {
        std::string_view l = ligne();
        int voies = 0, lot = 0;
        double debit = 0;
        if (lit_nombre(l, voies) && lit_nombre(l, debit) && lit_nombre(l, lot) && l.empty() && voies >= 1 &&
            voies <= k_voies_notees_max && std::isfinite(debit) && debit > 0 && lot >= 0 && lot <= r.m_lots)
            r.m_mesures[voies] = {debit, lot};
    }
    return r;
}

ReleveVoies lit_releve_voies(const CString& fichier)
{
    std::string texte;
    int erreur = 0;
    if (!read_regular_file(fichier, texte, erreur, k_taille_max))
        return {};
    return ReleveVoies::lit(texte);
}

void note_releve_voies(const CString& fichier, int voies, double pixels, double secondes)
{
    ReleveVoies releve = lit_releve_voies(fichier);
    releve.note(voies, pixels, secondes);
    try {
        atomic_write(fichier, releve.texte());
    } catch (const CFileException&) {
        // Kept as it was: a record is an aid to speed, never a result.
    }
}
