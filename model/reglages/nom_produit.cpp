/*
 * Joins the resource title and the model only when the model exactly equals a listed name; "K7"
 * gives the title alone.
 */
#include "model/reglages/nom_produit.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

CString nom_produit(const CString& modele)
{
    const CString produit = load_string(IDS_TITRE_APPLICATION);
    for (const char16_t* connu : {u"K3", u"K5", u"K12", u"K40"})
        if (modele == connu)
            return produit + u" " + modele;
    return produit;
}
