/*
 * Holds the pieces record pages share: looking up a field already set, and the file, page number
 * and picture title texts built from the context.
 */
#include "model/rapports/rapport_echantillon.h"

#include "model/reglages/nom_produit.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

// The pointer leads into `champs`: a later ajoute() may move the texts and leave it dangling.
const CString* RapportEchantillon::texte(const CString& nom) const
{
    for (auto it = champs.rbegin(); it != champs.rend(); ++it)
        if (it->nom == nom)
            return &it->texte;
    return nullptr;
}

void ajoute_champs_fichier(RapportEchantillon& rapport, const ContexteRapport& contexte)
{
    if (!contexte.chemin_document.IsEmpty()) {
        const CString& chemin = contexte.chemin_document;
        rapport.ajoute(u"Titre Fichier", load_string(IDS_RAPPORT_FICHIER) + u" :");
        // Without a "/" ReverseFind gives -1, so Mid starts at 0 and keeps the whole text.
        rapport.ajoute(u"Fichier", chemin.Mid(chemin.ReverseFind(u'/') + 1));
    } else {
        rapport.ajoute(u"Titre Fichier", load_string(IDS_RAPPORT_SESSION) + u" :");
        rapport.ajoute(u"Fichier", contexte.titre_document);
    }
}

CString texte_page_rapport(int page, int pages) { return CString::Formatted(u"%d / %d", page, pages); }

CString titre_analyse(const ContexteRapport& contexte)
{
    return format_message(load_string(IDS_RAPPORT_ANALYSE_AVEC), {nom_produit(contexte.modele), contexte.version});
}
