#include "model/antibio/corrections_antibio.h"

#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::uint8_t AJOUTE = 1, SUPPRIME = 2;  // flag bytes of a disc record

int origine_de(const OrigineDisques& origine, int i)
{
    if (origine.empty())
        return i;
    return static_cast<size_t>(i) < origine.size() ? origine[static_cast<size_t>(i)] : -1;
}

int borne(int n) { return std::clamp(n, 0, static_cast<int>(NOMBRE_ANTIBIOTIQUES_MAX)); }

} // namespace

CString texte_diametre(float rayon_mm)
{
    char tampon[64];
    std::snprintf(tampon, sizeof tampon, "%.1f", 2.0 * static_cast<double>(rayon_mm));
    return CString(tampon);
}

std::vector<CString> messages_corrections(const CEchantillon_antibio& r, const CEchantillon_antibio& l,
                                          const OrigineDisques& origine, int nombre_antibiotiques)
{
    std::vector<CString> messages;
    int ajoutes = 0, supprimes = 0;
    for (int i = 0; i < borne(nombre_antibiotiques); ++i) {
        const int j = origine_de(origine, i);
        const bool avant_ajoute = j >= 0 && j < NOMBRE_ANTIBIOTIQUES_MAX && r.m_disques[j].drapeaux[AJOUTE] == 1;
        const bool avant_supprime = j >= 0 && j < NOMBRE_ANTIBIOTIQUES_MAX && r.m_disques[j].drapeaux[SUPPRIME] == 1;
        ajoutes += l.m_disques[i].drapeaux[AJOUTE] == 1 && !avant_ajoute ? 1 : 0;
        supprimes += l.m_disques[i].drapeaux[SUPPRIME] == 1 && !avant_supprime ? 1 : 0;
    }
    if (ajoutes > 0)
        messages.push_back(format_message(load_string(IDS_DISQUES_AJOUTES), {ajoutes}));
    if (supprimes > 0)
        messages.push_back(format_message(load_string(IDS_DISQUES_SUPPRIMES), {supprimes}));
    const int n = borne(l.m_nombre_zones);
    if (ajoutes > 0 || supprimes > 0) {
        CString liste;
        for (int i = 0; i < n; ++i)
            liste += format_message(load_string(IDS_DIAMETRE_ZONE), {i + 1, texte_diametre(l.m_rayons_zones[i])}) + u". ";
        messages.push_back(liste);
    }
    for (int i = 0; i < n; ++i) {
        const int j = origine_de(origine, i);
        if (j < 0 || j >= NOMBRE_ANTIBIOTIQUES_MAX)
            continue;  // added during the review: no position to compare with
        const CDisque_antibiotique& a = r.m_disques[j];
        const CDisque_antibiotique& b = l.m_disques[i];
        if ((a.x != b.x && a.x != 0) || (a.y != b.y && a.y != 0))
            messages.push_back(format_message(load_string(IDS_DISQUE_DEPLACE), {i + 1, l.m_codes_antibiotiques[i]}));
    }
    for (int i = 0; i < n; ++i) {
        const int j = origine_de(origine, i);
        if (j < 0 || j >= NOMBRE_ANTIBIOTIQUES_MAX)
            continue;
        const CString avant = texte_diametre(r.m_rayons_zones[j]);
        const CString apres = texte_diametre(l.m_rayons_zones[i]);
        if (avant != apres)
            messages.push_back(
                format_message(load_string(IDS_ZONE_MODIFIEE), {i + 1, l.m_codes_antibiotiques[i], avant, apres}));
    }
    return messages;
}

ResultatsLimsAntibio resultats_lims(const CEchantillon_antibio& e, const CString& operateur,
                                    const CString& heure_analyse, const CString& bacterie, const CString& appareil)
{
    ResultatsLimsAntibio r;
    r.numero = e.m_numero;
    r.operateur = operateur;
    r.heure_analyse = heure_analyse;
    r.bacterie = bacterie;
    r.appareil = appareil;
    r.commentaire = e.m_commentaire;
    r.zones.resize(ResultatsLimsAntibio::NOMBRE_ZONES);
    const int n = std::clamp(e.m_nombre_zones, 0, std::min<int>(NOMBRE_ANTIBIOTIQUES_MAX, ResultatsLimsAntibio::NOMBRE_ZONES));
    for (int i = 0; i < n; ++i) {
        ResultatsLimsAntibio::Zone& z = r.zones[static_cast<size_t>(i)];
        z.mesuree = true;
        z.diametre = texte_diametre(e.m_rayons_zones[i]);
        // The number the text shows, whatever the process locale.
        const std::string t = z.diametre.ToUtf8();
        std::from_chars(t.data(), t.data() + t.size(), z.diametre_mm);
        z.sensibilite = e.m_interpretations[i];
        z.antibiotique = e.m_noms_antibiotiques[i];
    }
    return r;
}
