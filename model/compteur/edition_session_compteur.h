#pragma once
// What a window holds to change a counter session's records: the model's
// typed edits, each one traced edit, and nothing else of the session. The
// session itself a window reaches read only; its file, its list and its
// polygons change through the document's commands.

#include "model/compteur/historique_compteur.h"
#include "model/compteur/ligne_validation_lims.h"
#include "model/compteur/revision_compteur.h"

#include <chrono>
#include <vector>

class CSession_compteur;

class EditionSessionCompteur {
public:
    explicit EditionSessionCompteur(CSession_compteur& session) : m_session(session) {}

    const CSession_compteur& session() const { return m_session; }

    // Each as the model's edit of the same name (revision_compteur.h,
    // historique_compteur.h, ligne_validation_lims.h), on this session.
    bool applique_revision(int bouton, int indice, const AuteurModification& auteur, AuditSink& audit) const
    {
        return ::applique_revision(bouton, m_session, indice, auteur, audit);
    }
    bool ajoute_modification(int indice, const CString& texte, const AuteurModification& auteur,
                             AuditSink& audit) const
    {
        return ::ajoute_modification(m_session, indice, texte, auteur, audit);
    }
    bool ajoute_modification_revision(int indice, const AuteurModification& auteur, AuditSink& audit) const
    {
        return ::ajoute_modification_revision(m_session, indice, auteur, audit);
    }
    bool supprime_echantillon(int indice, const AuteurModification& auteur, AuditSink& audit) const
    {
        return ::supprime_echantillon(m_session, indice, auteur, audit);
    }
    bool restaure_echantillon(int indice, const AuteurModification& auteur, AuditSink& audit) const
    {
        return ::restaure_echantillon(m_session, indice, auteur, audit);
    }
    bool ajoute_entrees_historique(int indice, const std::vector<CString>& textes,
                                   std::chrono::system_clock::time_point moment, const CString& utilisateur,
                                   AuditSink& audit) const
    {
        return ::ajoute_entrees_historique(m_session, indice, textes, moment, utilisateur, audit);
    }
    bool garde_copie_fiche(int indice, const CEchantillon_compteur& copie, const std::vector<CString>& noms_classes,
                           const CString& justification, bool commentaire_tape,
                           std::chrono::system_clock::time_point moment, const CString& utilisateur,
                           AuditSink& audit) const
    {
        return ::garde_copie_fiche(m_session, indice, copie, noms_classes, justification, commentaire_tape, moment,
                                   utilisateur, audit);
    }
    bool note_validation_lims(int indice, std::chrono::system_clock::time_point moment, const CString& utilisateur,
                              AuditSink& audit) const
    {
        return ::note_validation_lims(m_session, indice, moment, utilisateur, audit);
    }
    bool retire_validation_lims(int indice, std::chrono::system_clock::time_point moment, const CString& utilisateur,
                                const CString& note, AuditSink& audit) const
    {
        return ::retire_validation_lims(m_session, indice, moment, utilisateur, note, audit);
    }

private:
    CSession_compteur& m_session;
};
