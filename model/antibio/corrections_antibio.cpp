/*
 * Compares a reviewed record with its reference, describes the corrections as history lines, and
 * fills the record sent to the laboratory link. origine_disques pairs the discs of two arrays by
 * position; corrections_decrites uses that pairing to follow a disc whose slot number changed. Its
 * lines come in a fixed order: discs added, discs removed, the list of diameters, moves, then
 * zones. Diameters go through texte_diametre everywhere, so the history and the link show the same
 * rounding.
 */
#include "model/antibio/corrections_antibio.h"

#include "model/echantillons/drapeaux_disque.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <cstdio>

namespace {

// An empty map means that slots kept their numbers, so i is its own origin. With a map, a slot
// beyond its end counts as having no origin.
int origine_de(const OrigineDisques& origine, int i)
{
    if (origine.empty())
        return i;
    return static_cast<size_t>(i) < origine.size() ? origine[static_cast<size_t>(i)] : -1;
}

// Counts come from records and callers, so they are brought into the array's range before any
// loop: a negative count becomes 0.
int borne(int n) { return std::clamp(n, 0, static_cast<int>(NOMBRE_ANTIBIOTIQUES_MAX)); }

} // namespace

// Gives, for each slot of the new array, the slot the disc held before, or -1 for an empty slot or
// a disc without a match. Both coordinates must be exactly equal, so a disc that was moved between
// the two arrays gets -1. If two old discs share a position, the lower slot is taken.
OrigineDisques origine_disques(const CDisque_antibiotique* avant, const CDisque_antibiotique* apres, int n)
{
    n = borne(n);
    OrigineDisques o(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        if (apres[i].x == 0)
            continue;
        for (int j = 0; j < n; ++j)
            if (avant[j].x == apres[i].x && avant[j].y == apres[i].y) {
                o[static_cast<size_t>(i)] = j;
                break;
            }
    }
    return o;
}

CString texte_diametre(float rayon_mm, const Locale& locale)
{
    // The record stores radii and the texts show diameters: a radius of 3.25 mm reads as 6.5.
    return show_number(u"%.1f", 2.0 * static_cast<double>(rayon_mm), locale);
}

CString liste_diametres(const CEchantillon_antibio& e, int n)
{
    CString liste;
    for (int i = 0; i < borne(n); ++i)
        liste += format_message(load_string(IDS_DIAMETRE_ZONE), {i + 1, texte_diametre(e.m_rayons_zones[i])}) + u". ";
    return liste;
}

std::vector<LigneDecrite> corrections_decrites(const CEchantillon_antibio& r, const CEchantillon_antibio& l,
                                               const OrigineDisques& origine, int nombre_antibiotiques)
{
    std::vector<LigneDecrite> messages;
    // The flags move with their discs when the plate's order changes: what
    // is added or removed is the change of their totals. A disc added by
    // hand and then removed takes its added flag away without leaving a
    // removed one: fewer added discs than before are that many removed.
    int a = 0, a0 = 0, s = 0, s0 = 0;
    for (int i = 0; i < borne(nombre_antibiotiques); ++i) {
        a += l.m_disques[i].drapeaux[DISQUE_AJOUTE] == 1 ? 1 : 0;
        a0 += r.m_disques[i].drapeaux[DISQUE_AJOUTE] == 1 ? 1 : 0;
        s += l.m_disques[i].drapeaux[DISQUE_SUPPRIME] == 1 ? 1 : 0;
        s0 += r.m_disques[i].drapeaux[DISQUE_SUPPRIME] == 1 ? 1 : 0;
    }
    const int ajoutes = std::max(0, a - a0);
    // If the reference had 2 added discs and the review has 1, with no new removed flag, a is 1
    // and a0 is 2: nothing is added and 1 disc is removed.
    const int supprimes = std::max(0, s - s0) + std::max(0, a0 - a);
    if (ajoutes > 0)
        messages.push_back({format_message(load_string(IDS_DISQUES_AJOUTES), {ajoutes}), ligne_antibio::disques});
    if (supprimes > 0)
        messages.push_back({format_message(load_string(IDS_DISQUES_SUPPRIMES), {supprimes}), ligne_antibio::disques});
    const int n = borne(l.m_nombre_zones);
    // The renumbered slots would make earlier diameters hard to follow, so the full list is
    // written once after either change.
    if (ajoutes > 0 || supprimes > 0)
        messages.push_back({liste_diametres(l, n), ligne_antibio::disques});
    for (int i = 0; i < n; ++i) {
        const int j = origine_de(origine, i);
        if (j < 0 || j >= NOMBRE_ANTIBIOTIQUES_MAX)
            continue;  // added during the review: no position to compare with
        const CDisque_antibiotique& a = r.m_disques[j];
        const CDisque_antibiotique& b = l.m_disques[i];
        // A reference coordinate of 0 means no known position on that axis, so it is not taken for
        // a move.
        if ((a.x != b.x && a.x != 0) || (a.y != b.y && a.y != 0))
            messages.push_back({format_message(load_string(IDS_DISQUE_DEPLACE), {i + 1, l.m_noms_antibiotiques[i]}),
                                ligne_antibio::deplace, i});
    }
    // Slot by slot, the discs added by hand (the last ones) have no zone
    // to compare with; followed through a canvas's change, each disc is
    // compared with the one it came from.
    const int compares = origine.empty() ? std::max(0, n - ajoutes) : n;
    // Without a map, 6 zones of which 2 were added leave slots 0 to 3 to compare.
    for (int i = 0; i < compares; ++i) {
        const int j = origine_de(origine, i);
        if (j < 0 || j >= NOMBRE_ANTIBIOTIQUES_MAX)
            continue;
        const CString avant = texte_diametre(r.m_rayons_zones[j]);
        const CString apres = texte_diametre(l.m_rayons_zones[i]);
        // The texts are compared, not the radii, so a change that rounding hides gives no line:
        // radii of 5.01 and 5.02 both read as 10.0.
        if (avant != apres)
            messages.push_back(
                {format_message(load_string(IDS_ZONE_MODIFIEE), {i + 1, l.m_noms_antibiotiques[i], avant, apres}),
                 ligne_antibio::zone, i});
    }
    return messages;
}

std::vector<CString> audite_corrections(const CEchantillon_antibio& reference, const CEchantillon_antibio& revu,
                                          const OrigineDisques& origine, int nombre_antibiotiques)
{
    return textes_lignes(corrections_decrites(reference, revu, origine, nombre_antibiotiques));
}

CString commentaire_affiche_antibio(const CEchantillon_antibio& e)
{
    // Once there is more than one modification, a fixed text replaces the user's comment in what
    // is shown and sent; the record keeps its own.
    return e.m_nombre_modifications <= 1 ? e.m_commentaire : load_string(IDS_ENREGISTREMENT_MODIFIE);
}

void remplit_lims(CBDDCommunicationAntibio& lien, const CEchantillon_antibio& e, const CString& operateur,
                  CTime heure_analyse, const CString& bacterie, const CString& appareil, const CString& signe_decimal)
{
    lien.m_nom_operateur = operateur;
    lien.m_heure_analyse = heure_analyse;
    lien.m_nom_bacterie = bacterie;
    lien.m_id_appareil = appareil;
    lien.m_commentaires = commentaire_affiche_antibio(e);
    // Limited by both array sizes, since the link may hold fewer discs than the record.
    const int n = std::clamp(e.m_nombre_zones, 0,
                             std::min<int>(NOMBRE_ANTIBIOTIQUES_MAX, CBDDCommunicationAntibio::NOMBRE_DISQUES));
    Locale texte_local;
    texte_local.decimal_sign = signe_decimal;
    // Runs over every slot of the link, not just the n used ones, so values left by a previous
    // record are overwritten. m_diametre_numerique is only read here: the caller must have set it
    // beforehand.
    for (int i = 0; i < CBDDCommunicationAntibio::NOMBRE_DISQUES; ++i) {
        const size_t k = static_cast<size_t>(i);
        const bool numerique = lien.m_diametre_numerique[k];
        if (i < n) {
            // A numeric column always takes a point, whatever the locale.
            const CString diametre = texte_diametre(e.m_rayons_zones[i]);
            lien.m_diametre[k] = numerique ? diametre : with_decimal_sign(diametre, texte_local);
            lien.m_sensibilite[k] = e.m_interpretations[i];
            lien.m_nom_antibiotique[k] = e.m_noms_antibiotiques[i];
        } else {
            // A numeric column can't take an empty text, so an unused slot gets 0 there and stays
            // blank in a text column.
            lien.m_diametre[k] = numerique ? CString(u"0") : CString();
            lien.m_sensibilite[k].Empty();
            lien.m_nom_antibiotique[k].Empty();
        }
    }
}
