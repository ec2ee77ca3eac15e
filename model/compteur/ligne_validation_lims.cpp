/*
 * Fills a LIMS row from a validated record and keeps the record's validated flag in step with it.
 * remplit_ligne_validation only sets fields of the row object it is given. The two other functions
 * each make one edit through the session's modifie, where the flag, the history entry, the
 * modification count and the trail line change together, and they return true only when it reports
 * faite.
 */
#include "model/compteur/ligne_validation_lims.h"

#include "model/compteur/dilution_refusee.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/liens/liens_externes.h"
#include "model/modification_tracee.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>

namespace {

// A count of a surface-proportional record, for the whole plate: the
// counted part is `ratio` percent; no ratio, no scaling.
int compte_entier(int compte, float ratio) { return ratio > 0.0f ? compte_plaque_entiere(compte, ratio) : compte; }

} // namespace

void remplit_ligne_validation(CBDDCommunication& ligne, const CEchantillon_compteur& e, const CTime& moment,
                              const CString& utilisateur)
{
    const Cparametre& p = e.m_parametre;
    // A record without a percentage gives 0, which compte_entier takes as no scaling.
    const float ratio = pourcentage_compte(e).value_or(0.0f);
    const bool prorata = e.m_prorata;
    // Keeps the loop below inside the row's fixed number of classes, whatever count the record
    // holds.
    const int classes = std::clamp(e.m_nombre_classes, 0, CBDDCommunication::NOMBRE_CLASSES);
    ligne.m_ufc_man = prorata ? compte_entier(e.m_nombre_ufc, ratio) : e.m_nombre_ufc;
    // The concentration is not scaled by the ratio here; only the counts are.
    ligne.m_ufc_ml_man = concentration_ligne_lims(e.m_concentration, ligne);
    ligne.m_heure_validation = moment;
    ligne.m_operateur_validation = utilisateur;
    // The volume is written only for a spiral plate, and only when the row names a field for it.
    if (!ligne.m_nom_champs_Volume.IsEmpty() && p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        ligne.m_volume = e.m_volume;
    for (int c = 0; c < classes; ++c) {
        // The record numbers its classes from 1 and the row from 0: row class 0 takes the record's
        // entry 1.
        const int n = e.m_ufc_classe[c + 1];
        ligne.m_classes[static_cast<size_t>(c)].ufc_man = prorata ? compte_entier(n, ratio) : n;
        ligne.m_classes[static_cast<size_t>(c)].ufc_ml_man = concentration_ligne_lims(e.m_concentration_classe[c + 1], ligne);
    }
}

bool note_validation_lims(CSession_compteur& session, int indice, std::chrono::system_clock::time_point moment,
                          const CString& utilisateur, AuditSink& audit)
{
    // The range is tested before the record is read. An already validated record stops here, so a
    // second call adds no history entry or trail line.
    if (indice < 0 || indice >= session.nombre() || session.echantillons()[static_cast<size_t>(indice)]->m_valide)
        return false;
    const CString texte = load_string(IDS_VALIDATION_LIMS);
    return session.echantillons().modifie(
               indice, audit, [&](CEchantillon_compteur& e, std::vector<AuditLine>& lignes) {
                   e.m_valide = true;
                   e.m_historique.push_back(entree_historique(moment, utilisateur, texte));
                   ++e.m_nombre_modifications;
                   lignes.push_back({utilisateur, load_string(IDS_NUMERO_ECHANTILLON) + u" " + e.m_numero + u". " + texte});
                   return true;
               }) == IssueModification::faite;
}

bool retire_validation_lims(CSession_compteur& session, int indice, std::chrono::system_clock::time_point moment,
                            const CString& utilisateur, const CString& note, AuditSink& audit)
{
    // The flag is not tested: a record that is not validated would still get the entry and the
    // line, so call this only after note_validation_lims returned true.
    if (indice < 0 || indice >= session.nombre())
        return false;
    return session.echantillons().modifie(
               indice, audit, [&](CEchantillon_compteur& e, std::vector<AuditLine>& lignes) {
                   e.m_valide = false;
                   e.m_historique.push_back(entree_historique(moment, utilisateur, note));
                   ++e.m_nombre_modifications;
                   lignes.push_back({utilisateur, load_string(IDS_NUMERO_ECHANTILLON) + u" " + e.m_numero + u". " + note});
                   return true;
               }) == IssueModification::faite;
}
