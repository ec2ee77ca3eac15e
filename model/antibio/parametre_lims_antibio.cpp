/*
 * Turns a sample number into the index of an inhibition-zone set: the link reads the sample's row,
 * then the set name that row left in the link's fields is searched in the list. A failed read, a
 * missing row and an unknown set name each return their own mix of flags and message, and the
 * index stays -1 in all three.
 */
#include "model/antibio/parametre_lims_antibio.h"

#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

ParametreLimsAntibio lit_parametre_lims_antibio(CBDDCommunicationAntibio& lien, const CString& numero,
                                                  const Cliste_parametre_antibio& liste)
{
    ParametreLimsAntibio r;
    long lignes = 0;
    try {
        // The number goes to the driver as a bound parameter.
        lignes = lien.lit_echantillon(numero);
    } catch (const CDBException& e) {
        r.message = MessageLims{IDS_ERREUR_LECTURE_BDD, e.m_strError, MB_ICONEXCLAMATION};
        r.legende = true;
        lignes = -1;
    }
    // Reached with -1 from the catch above or with a negative count from the call itself; only the
    // catch has filled in a message. bdd_valide is set in this branch alone.
    if (lignes < 0) {
        r.erreur_bdd = true;
        r.bdd_valide = lien.IsOpen();
        return r;
    }
    if (lignes == 0) {
        r.erreur_bdd = true;
        r.message = MessageLims{IDS_ERREUR_LECTURE_BDD,
                                 load_string(IDS_ERREUR_LECTURE_BDD) + u" : " + lien.m_nom_champs_CodeDataMatrix +
                                     u" = " + numero,
                                 MB_ICONEXCLAMATION};
        return r;
    }
    const bool colonne = !lien.m_nom_champs_NomParametre.IsEmpty();
    // Without a column name for the set, m_nom_parametre is not consulted, and the message below
    // then ends after the colon.
    r.indice_parametre = colonne ? liste.cherche_nom(lien.m_nom_parametre) : -1;
    if (r.indice_parametre >= 0)
        return r;
    CString texte = load_string(IDS_AUCUN_PARAMETRE_BDD) + u" : ";
    if (colonne)
        texte += lien.m_nom_champs_NomParametre + u" = " + lien.m_nom_parametre;
    r.message = MessageLims{IDS_AUCUN_PARAMETRE_BDD, texte, MB_ICONEXCLAMATION};
    return r;
}
