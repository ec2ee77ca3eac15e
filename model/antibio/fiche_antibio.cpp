/*
 * Applies the corrections made on a canvas to an inhibition-zone record, and turns the differences
 * from a reference into history lines. The edit functions change the sample in memory, and where
 * they interpret a zone again the order matters: pixel radius, then the radius in mm derived from
 * it, then the category read from that. None of them traces anything. The lines are built
 * afterwards by comparing the edited copy with the recorded sample, and the copy is kept through
 * the list's traced edit together with them.
 */
#include "model/antibio/fiche_antibio.h"
#include "model/modification_tracee.h"

#include "model/antibio/champs_fiche_antibio.h"
#include "model/antibio/corrections_antibio.h"
#include "model/echantillons/copie_decrite.h"
#include "model/echelle.h"
#include "model/echantillons/entree_historique.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <algorithm>

namespace {

// Guards the fixed per-slot arrays, which share one index: disc, radius, breakpoints, category and
// notes of slot i belong together.
bool emplacement(int i) { return i >= 0 && i < NOMBRE_ANTIBIOTIQUES_MAX; }

// The zone radius in mm of a radius in image pixels (0 without a picture
// height, rather than a division by zero).
float rayon_mm(const CEchantillon_antibio& e, double rayon_pixels)
{
    return static_cast<float>(pixels_en_mm(rayon_pixels, e.m_champ_mm, e.m_hauteur_image));
}

// The category text and the disc's code are reset together, so that neither tells a result the
// other has lost.
void sans_categorie(CEchantillon_antibio& e, int i)
{
    e.m_interpretations[i].Empty();
    e.m_disques[i].categorie = CATEGORIE_NON_INTERPRETEE;
}

} // namespace

// The two roundings can differ from a single one: a radius of 8.73 mm gives 17.46, then 17.5, then
// 18, where rounding 17.46 directly would give 17.
int diametre_retenu(float rayon_mm) { return diametre_entier(2.0f * rayon_mm); }

int nombre_disques_fiche(const CEchantillon_antibio& e)
{
    return std::clamp(e.m_nombre_zones, 0, NOMBRE_ANTIBIOTIQUES_MAX);
}

int nombre_antibiotiques_fiche(const CEchantillon_antibio& e)
{
    return std::clamp(e.m_parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
}

ResultatZone reinterprete_zone_fiche(CEchantillon_antibio& e, int i)
{
    if (!emplacement(i))
        return {};
    return reinterprete_zone_echantillon(e, i, diametre_retenu(e.m_rayons_zones[i]), e.m_parametre.m_norme,
                                         VarianteInterpretation::fiche);
}

bool applique_rayon_zone(CEchantillon_antibio& e, int i, double rayon_pixels)
{
    // The radius is compared exactly, so any difference, however small, counts as an edit and sets
    // the flag.
    if (!emplacement(i) || e.m_disques[i].rayon_zone == rayon_pixels)
        return false;
    CDisque_antibiotique& d = e.m_disques[i];
    d.rayon_zone = rayon_pixels;
    // The radius in mm has to be updated before the interpretation below, which takes its diameter
    // from m_rayons_zones and not from the pixels.
    e.m_rayons_zones[i] = rayon_mm(e, rayon_pixels);
    d.drapeaux[DISQUE_ZONE_EDITEE] = 1;
    if (d.drapeaux[DISQUE_INTERPRETE])
        reinterprete_zone_fiche(e, i);
    else
        sans_categorie(e, i);
    return true;
}

bool applique_anneau(CEchantillon_antibio& e, int i, int x, int y, double rayon_pixels)
{
    // The radius alone decides: a ring with a new centre but the same radius leaves the disc where
    // it was.
    if (!emplacement(i) || e.m_disques[i].rayon_zone == rayon_pixels)
        return false;
    CDisque_antibiotique& d = e.m_disques[i];
    d.x = x;
    d.y = y;
    d.rayon_zone = rayon_pixels;
    // Without a height the conversion would give 0 and wipe out the diameter already held.
    if (e.m_hauteur_image > 0)
        e.m_rayons_zones[i] = rayon_mm(e, rayon_pixels);
    d.drapeaux[DISQUE_ZONE_EDITEE] = 1;
    return true;
}

bool applique_disque_deplace(CEchantillon_antibio& e, int i, int x, int y)
{
    if (!emplacement(i))
        return false;
    CDisque_antibiotique& d = e.m_disques[i];
    if (d.x == x && d.y == y)
        return false;
    d.x = x;
    d.y = y;
    d.drapeaux[DISQUE_DEPLACE] = 1;
    return true;
}

void applique_disques(CEchantillon_antibio& e, const CDisque_antibiotique* disques, int changement,
                      CDisque_antibiotique* canevas)
{
    if (changement == 0)
        ++e.m_nombre_zones;
    else if (changement == 1)
        --e.m_nombre_zones;
    // Brings the count back within the slots after the step above: with 16 discs, an addition
    // gives 17 and is brought back to 16, and a removal from 0 stays at 0.
    e.m_nombre_zones = nombre_disques_fiche(e);
    const int n = nombre_antibiotiques_fiche(e);
    for (int i = 0; i < n; ++i) {
        // The discs may have changed slots, while the breakpoints stay with theirs. Each slot
        // therefore takes its new disc and radius first, and is then interpreted against its own
        // breakpoints.
        e.m_disques[i] = disques[i];
        e.m_rayons_zones[i] = rayon_mm(e, disques[i].rayon_zone);
        if (e.m_disques[i].drapeaux[DISQUE_INTERPRETE]) {
            reinterprete_zone_fiche(e, i);
        } else {
            sans_categorie(e, i);
            // A slot whose disc is not marked interpreted also loses its breakpoints, remark and
            // rule note, so nothing from the disc formerly there remains.
            e.m_seuils_bas[i] = e.m_seuils_haut[i] = 0;
            e.m_seuils_bas_2[i] = e.m_seuils_haut_2[i] = 0;
            e.m_remarques[i].Empty();
            e.m_notes_regles[i].Empty();
        }
        // Copied back only once the category is settled; a null canevas skips this step.
        if (canevas)
            canevas[i].categorie = e.m_disques[i].categorie;
    }
}

void applique_ordre_disques(CEchantillon_antibio& e, const CDisque_antibiotique* disques, int changement)
{
    e.m_nombre_zones += changement == 0 ? 1 : -1;
    const int n = nombre_antibiotiques_fiche(e);
    for (int i = 0; i < n; ++i) {
        e.m_disques[i] = disques[i];
        // The flag copied with the disc is replaced, because it is the slot's antibiotic code that
        // decides, and the disc may come from another slot.
        e.m_disques[i].drapeaux[DISQUE_INTERPRETE] = e.m_codes_antibiotiques[i].IsEmpty() ? 0 : 1;
    }
}

bool numero_a_justifier(const CEchantillon_antibio& e, const CEchantillon_antibio& reference)
{
    return e.m_numero != reference.m_numero && !reference.m_supprime;
}

std::vector<LigneDecrite> lignes_fiche_antibio(const CEchantillon_antibio& e, const CEchantillon_antibio& r,
                                               const CString& justification_numero)
{
    std::vector<LigneDecrite> lignes;
    // The number, with the justification the user gave.
    if (numero_a_justifier(e, r)) {
        lignes.push_back({format_message(load_string(ID_NUMERO_ECHANTILLON_CHANGE), {r.m_numero, e.m_numero}),
                          ligne_antibio::numero});
        // Follows the renumbering line directly and shares its kind, so the two read as a pair; it
        // is added even when the text is empty.
        lignes.push_back({justification_numero, ligne_antibio::numero});
    }
    // Each disc followed to the one of the reference it was, by its centre
    // (the canvas reorders the discs around the plate when one is added or
    // removed: place by place, the discs after it would read as moved and
    // changed); a disc added by hand comes from none, a moved one from its
    // own place.
    const int n = nombre_antibiotiques_fiche(e);
    OrigineDisques origine = origine_disques(r.m_disques, e.m_disques, n);
    for (int i = 0; i < n; ++i) {
        const CDisque_antibiotique& d = e.m_disques[i];
        const bool ajoute = d.drapeaux[DISQUE_AJOUTE] != 0;
        // x at 0 stands for an empty slot. For example, a disc of slot 3 dragged from x 100 to x
        // 120 matches no former centre and gets -1; it is set back to 3, so it is compared with
        // its old self and told as moved. With DISQUE_AJOUTE set it would stay at -1, as an added
        // disc.
        if (origine[static_cast<size_t>(i)] < 0 && d.x != 0 && !ajoute)
            origine[static_cast<size_t>(i)] = i;
    }
    // The reference goes first here, the reverse of this function's own parameters; swapping them
    // would tell the changes backwards.
    const std::vector<LigneDecrite> corrections = corrections_decrites(r, e, origine, n);
    lignes.insert(lignes.end(), corrections.begin(), corrections.end());
    return lignes;
}

std::vector<CString> modifications_fiche_antibio(const CEchantillon_antibio& e, const CEchantillon_antibio& r,
                                                 const CString& justification_numero)
{
    return textes_lignes(lignes_fiche_antibio(e, r, justification_numero));
}

void note_entrees_historique(CEchantillon_antibio& e, const std::vector<CString>& textes,
                             const CEntree_historique& modele, std::vector<AuditLine>& lignes)
{
    note_entrees(e, textes, modele, lignes);
}

bool ajoute_entrees_historique(CEchantillon_antibio& e, const std::vector<CString>& textes,
                               const CEntree_historique& modele, AuditSink& audit)
{
    // With no text there is nothing to record, so this succeeds without opening a traced edit.
    if (textes.empty())
        return true;
    return modifie_echantillon<CEchantillon_antibio>(
               audit, e, [&](CEchantillon_antibio& x, std::vector<AuditLine>& lignes) {
                   note_entrees(x, textes, modele, lignes);
                   return true;
               }) == IssueModification::faite;
}

IssueModification garde_copie_fiche(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& cible,
                                    const CEchantillon_antibio& copie, const CString& justification_numero,
                                    bool commentaire_tape, const CEntree_historique& modele, AuditSink& audit)
{
    return liste.modifie(cible, audit, [&](CEchantillon_antibio& x, std::vector<AuditLine>& lignes) {
        // The lines tell the copy against the record as it stands.
        std::vector<LigneDecrite> decrites = lignes_fiche_antibio(copie, x, justification_numero);
        // The comment's line must join the list before the copy is taken, since a changed field
        // that no line tells makes the whole copy refused.
        ajoute_ligne_commentaire(decrites, x.m_commentaire, copie.m_commentaire, commentaire_tape,
                                 ligne_antibio::commentaire);
        // Any outcome other than prise returns false to the traced edit, which then keeps nothing.
        return prend_copie_decrite(x, copie, std::span(champs_fiche_antibio()), decrites, modele, lignes) ==
               CopieDecrite::prise;
    });
}

IssueModification ajoute_commentaire_fiche(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& cible,
                                           const CString& commentaire, const CEntree_historique& modele,
                                           AuditSink& audit)
{
    // The edit works on the recorded sample x handed over by the list, not on cible, which only
    // designates it.
    return liste.modifie(cible, audit, [&](CEchantillon_antibio& x, std::vector<AuditLine>& lignes) {
        note_entrees(x, {commentaire}, modele, lignes);
        return true;
    });
}
