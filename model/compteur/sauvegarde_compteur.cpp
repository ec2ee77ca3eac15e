/*
 * Holds the steps of a save that work on the sample, the audit text and the robot link without a
 * window. prepare_commentaire completes the sample's comment, while the audit lines take the typed
 * comment separately. The other functions decide on a recount, clear the figures and answer the
 * robot.
 */
#include "model/compteur/sauvegarde_compteur.h"

#include "model/compteur/marque_concentration.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/liens/liens_externes.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

// Without a preview the options do not matter; with one, a count made with the option on is redone
// once it is off.
bool recompte_avant_enregistrement(bool apercu, bool prorata_du_compte, bool prorata_actuel)
{
    return !apercu || prorata_du_compte != prorata_actuel;
}

// The assignment replaces the former comment, so it must come before the notes.
void prepare_commentaire(CEchantillon_compteur& echantillon, const CString& commentaire)
{
    echantillon.m_commentaire = commentaire;
    if (!commentaire.IsEmpty())
        echantillon.m_commentaire += u" .. ";
    echantillon.note_corrections_manuelles();
    echantillon.note_limites_ufc();
}

std::vector<CString> lignes_audit_enregistrement(const CEchantillon_compteur& e, const CString& commentaire,
                                                 char16_t separateur, int nombre_exclusions)
{
    std::vector<CString> lignes{
        format_message(load_string(IDS_AUDIT_ENUMERATION), {e.m_numero, e.m_parametre.m_nom}),
        format_message(load_string(IDS_AUDIT_NOMBRE_COLONIES),
                       {e.m_nombre_ufc, e.m_colonies_ajoutees.GetCount(), e.m_colonies_supprimees.GetCount()}),
        format_message(load_string(IDS_AUDIT_DILUTION_CONCENTRATION),
                       {e.m_taux_dilution.texte(separateur),
                        texte_concentration(e.m_concentration), nombre_exclusions}),
    };
    if (!commentaire.IsEmpty())
        lignes.push_back(format_message(load_string(IDS_AUDIT_COMMENTAIRES), {commentaire}));
    return lignes;
}

void efface_resultats(CEchantillon_compteur& e)
{
    e.m_nombre_ufc = 0;
    e.m_concentration = 0;
    // The bound is inclusive: with 3 classes, entries 0 to 3 are cleared, as far as the arrays
    // reach.
    for (int c = 0; c <= e.m_nombre_classes && c < NOMBRE_CATEGORIES_MAX; ++c) {
        e.m_ufc_classe[c] = 0;
        e.m_concentration_classe[c] = 0;
    }
}

void repond_robot(CConnectionTCPIP& robot, int code)
{
    robot.code_resultat(code);
    robot.envoie_compte(code);
    robot.code_resultat(CODE_ROBOT_AUCUN);
}
