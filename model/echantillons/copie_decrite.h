#pragma once
// A record dialog's working copy kept, the same for both modes: the record
// takes the copy only when the edit's lines tell every field the copy
// changes (difference_tracee.h), with one history entry and one trail line
// per line; its own history stays (only traced edits write it).

#include "model/difference_tracee.h"
#include "model/echantillons/entree_historique.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <cstdint>
#include <span>
#include <vector>

// The entries of `textes` (each a copy of `modele` with its text) added to
// the record, with their lines "Sample N° <number>. <text>" into `lignes`.
template <class Echantillon>
void note_entrees(Echantillon& e, const std::vector<CString>& textes, const CEntree_historique& modele,
                  std::vector<AuditLine>& lignes)
{
    for (const CString& texte : textes) {
        CEntree_historique entree = modele;
        entree.m_texte = texte;
        e.m_historique.push_back(entree);
        ++e.m_nombre_modifications;
        lignes.push_back({modele.m_utilisateur, load_string(IDS_NUMERO_ECHANTILLON) + u" " + e.m_numero + u". " + texte});
    }
}

// The comment typed in the dialog, as the first line (ajoute_commentaire_change).
void ajoute_ligne_commentaire(std::vector<LigneDecrite>& lignes, const CString& montre, const CString& garde, bool tape,
                              std::uint64_t genre);

enum class CopieDecrite {
    prise,      // the record took the copy, with its entries and lines
    sans_ligne, // nothing differs that a line tells: nothing to keep
    non_dite,   // the copy changes a field no line tells: refused
};

// The record `x` takes `copie` but its history, then the entries of
// `decrites`: the inside of a traced edit. `x` is untouched when there is no
// line, or when the copy changes a field that none of them tells.
template <class Echantillon>
CopieDecrite prend_copie_decrite(Echantillon& x, const Echantillon& copie,
                                 std::span<const ChampDecrit<Echantillon>> champs,
                                 const std::vector<LigneDecrite>& decrites, const CEntree_historique& modele,
                                 std::vector<AuditLine>& lignes)
{
    if (!changements_non_dits(champs, x, copie, decrites).empty())
        return CopieDecrite::non_dite;
    if (decrites.empty())
        return CopieDecrite::sans_ligne;
    std::vector<CEntree_historique> historique = std::move(x.m_historique);
    const int modifications = x.m_nombre_modifications;
    x = copie;
    x.m_historique = std::move(historique);
    x.m_nombre_modifications = modifications;
    note_entrees(x, textes_lignes(decrites), modele, lignes);
    return CopieDecrite::prise;
}
