/*
 * Copies out only the texts of an edit's lines, in order, duplicates and empties kept.
 */
#include "model/difference_tracee.h"

std::vector<CString> textes_lignes(const std::vector<LigneDecrite>& lignes)
{
    std::vector<CString> textes;
    textes.reserve(lignes.size());
    for (const LigneDecrite& l : lignes)
        textes.push_back(l.texte);
    return textes;
}
