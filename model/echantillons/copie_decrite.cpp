/*
 * Places a comment change ahead of the edit's other lines, taking the first text
 * ajoute_commentaire_change yields, or nothing if none.
 */
#include "model/echantillons/copie_decrite.h"

void ajoute_ligne_commentaire(std::vector<LigneDecrite>& lignes, const CString& montre, const CString& garde, bool tape,
                              std::uint64_t genre)
{
    std::vector<CString> texte;
    ajoute_commentaire_change(texte, montre, garde, tape);
    if (!texte.empty())
        lignes.insert(lignes.begin(), {texte.front(), genre});
}
