/*
 * Builds the traced edits of a sample: a free-text modification, a deletion and a restoration.
 * Each edit is a Change that alters the record and adds its audit line, and it is handed to the
 * tracing code together with the audit sink. The public functions come in two forms sharing these
 * changes: one edits a sample given directly, the other finds a const record through its list.
 * Deletion only marks the record, which is what makes restoration possible.
 */
#include "model/antibio/modifications_antibio.h"

#include "model/modification_tracee.h"
#include "model/numero_echantillon.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

namespace {

// The history entry and its line "Sample N° <number>. <text>".
void note_modification(CEchantillon_antibio& e, const CString& texte, const AuteurModification& auteur,
                       std::vector<AuditLine>& lignes)
{
    // The audit line takes the sample number as it stands at this call, so callers that alter the
    // number must choose whether to do so before or after.
    CEntree_historique entree;
    entree.m_date = auteur.date;
    entree.m_heure = auteur.heure;
    entree.m_utilisateur = auteur.utilisateur;
    entree.m_texte = texte;
    e.m_historique.push_back(entree);
    ++e.m_nombre_modifications;
    lignes.push_back({auteur.utilisateur, load_string(IDS_NUMERO_ECHANTILLON) + CString::Formatted(u" %s. ", e.m_numero) + texte});
}

bool faite(IssueModification issue) { return issue == IssueModification::faite; }

using Change = ListeEchantillonsAntibio::Change;

Change change_modification(const CString& texte, const AuteurModification& auteur)
{
    // Text and author are captured by copy, so the change stays valid after the caller's arguments
    // are gone.
    return [texte, auteur](CEchantillon_antibio& x, std::vector<AuditLine>& lignes) {
        note_modification(x, texte, auteur, lignes);
        return true;
    };
}

Change change_suppression(const AuteurModification& auteur)
{
    return [auteur](CEchantillon_antibio& x, std::vector<AuditLine>& lignes) {
        x.m_supprime = true;
        note_modification(x, load_string(IDS_ENREGISTREMENT_SUPPRIME), auteur, lignes);
        // The number is marked only after the note, so the audit line names the sample by the
        // number it had before deletion.
        x.m_numero = numero_marque_supprime(x.m_numero);
        return true;
    };
}

Change change_restauration(const AuteurModification& auteur)
{
    return [auteur](CEchantillon_antibio& x, std::vector<AuditLine>& lignes) {
        x.m_supprime = false;
        // The marks come off before the note, so the audit line carries the restored number.
        x.m_numero = numero_sans_marques(x.m_numero);
        note_modification(x, load_string(IDS_ENREGISTREMENT_RESTAURE), auteur, lignes);
        return true;
    };
}

} // namespace

bool ajoute_modification_antibio(CEchantillon_antibio& e, const CString& texte, const AuteurModification& auteur,
                                 AuditSink& audit)
{
    return faite(modifie_echantillon<CEchantillon_antibio>(audit, e, change_modification(texte, auteur)));
}

bool supprime_echantillon_antibio(CEchantillon_antibio& e, const AuteurModification& auteur, AuditSink& audit)
{
    // A sample already deleted returns false before any edit starts, so no second history entry or
    // mark is added.
    return !e.m_supprime && faite(modifie_echantillon<CEchantillon_antibio>(audit, e, change_suppression(auteur)));
}

bool restaure_echantillon_antibio(CEchantillon_antibio& e, const AuteurModification& auteur, AuditSink& audit)
{
    return e.m_supprime && faite(modifie_echantillon<CEchantillon_antibio>(audit, e, change_restauration(auteur)));
}

bool ajoute_modification_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& e, const CString& texte,
                                 const AuteurModification& auteur, AuditSink& audit)
{
    // False also covers a sample that is not a record of the list, which the list refuses.
    return faite(liste.modifie(e, audit, change_modification(texte, auteur)));
}

bool supprime_echantillon_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& e,
                                  const AuteurModification& auteur, AuditSink& audit)
{
    return !e.m_supprime && faite(liste.modifie(e, audit, change_suppression(auteur)));
}

bool restaure_echantillon_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& e,
                                  const AuteurModification& auteur, AuditSink& audit)
{
    // The state is read from the caller's const record, while the change is applied to the list's
    // own writable access to it.
    return e.m_supprime && faite(liste.modifie(e, audit, change_restauration(auteur)));
}
