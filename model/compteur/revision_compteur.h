#pragma once
// The review workflow of counter samples and the history of changes made to
// them from the results list: which review button moves which sample, what
// it writes on it, the history entry and the audit line of every change,
// deleting and restoring a sample, which review buttons a user sees, and the
// walk between samples of the record dialog.

#include "model/compteur/session_compteur.h"
#include "model/compteur/table_resultats.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/cstring.h"

#include <memory>
#include <vector>

class AuditSink;
class CHorodatage;
class HoteSession;

// The four review buttons of the report view.
enum BOUTON_REVISION : int {
    BOUTON_REVISER = 0,
    BOUTON_SIGNER_REVISION = 1,
    BOUTON_SIGNER_APPROBATION = 2,
    BOUTON_SIGNER_REJET = 3,
};

// The moment and the user a change is made under.
struct AuteurModification {
    CString utilisateur;
    CString date;
    CString heure;
};
// The user at that moment.
AuteurModification auteur_a(const CString& utilisateur, const CHorodatage& moment);

// True when the button changes this sample now (never a deleted one).
bool revision_eligible(int bouton, const CEchantillon_compteur& e);
// The button asks for a signature (all but REVIEW).
bool revision_signee(int bouton);
// The message shown when the button changed no sample.
int message_revision_impossible(int bouton);
// Moves an eligible sample to the button's status, names the reviewer or
// approver with the date and time, and adds the history entry with its audit
// line, as one traced edit (applique_modification). False (and nothing
// changed) when the sample is not eligible or no line could be written.
// The command asks AuditSink::trace_possible first, before any password.
// Each edit below changes the session's record at `indice`.
bool applique_revision(int bouton, CSession_compteur& session, int indice, const AuteurModification& auteur,
                       AuditSink& audit);

// A history entry with the text as comment; the change count grows by one;
// audit line "Sample N° <number>. <text>" under the user; one traced edit:
// false, nothing changed, when the line could not be written.
bool ajoute_modification(CSession_compteur& session, int indice, const CString& texte,
                         const AuteurModification& auteur, AuditSink& audit);
// The history entry of the sample's review status (texts 2763 to 2766 of
// old, empty for any other status); the audit line is the comment alone.
bool ajoute_modification_revision(CSession_compteur& session, int indice, const AuteurModification& auteur,
                                  AuditSink& audit);
CString commentaire_revision(const CEchantillon_compteur& e);

// Marks a sample deleted ("X" + number + "X", history "Record deleted").
// False when it already was.
bool supprime_echantillon(CSession_compteur& session, int indice, const AuteurModification& auteur, AuditSink& audit);
// Clears the mark (first and last characters removed, "Record restored").
// False when the sample was not deleted.
bool restaure_echantillon(CSession_compteur& session, int indice, const AuteurModification& auteur, AuditSink& audit);

struct BoutonsRevision {
    bool reviser = false;
    bool signer_revision = false;
    bool signer_approbation = false;
    bool signer_rejet = false;
};
// With fewer than two accounts the rights decide; with more, the access
// level of the logged-in account.
BoutonsRevision boutons_revision_visibles(int nombre_comptes, int niveau_acces, bool droit_edition,
                                           bool droit_approbation);

// The message naming the right the button needs when the user has it not
// (the edit right for a review, the approval right for an approval or a
// rejection); 0 when the user may.
int droit_manquant_revision(int bouton, bool droit_edition, bool droit_approbation);
// Whether the user may use `bouton` now, before any password is asked: the
// rights the windows show (the missing one told), then the right as the
// account store holds it at this moment: another program may have lowered
// the level, locked or deleted the account, or made the store unreadable
// since the login (told, refused).
bool droit_revision_actuel(int bouton, HoteSession& hote);

// The samples the record dialog walks through: not deleted, with a picture.
bool echantillon_navigable(const CEchantillon_compteur& e);
// The walk of the record dialog from the current sample index (-1: none).
// Each gives the index reached and makes it current, or -1 (current kept)
// when there is none; only samples that have a row in `table` are reached.
class NavigationEchantillons {
public:
    NavigationEchantillons(std::vector<const CEchantillon_compteur*> echantillons, const TableResultats& table,
                           long& courant);
    template <class Liste>
    NavigationEchantillons(const Liste& echantillons, const TableResultats& table, long& courant)
        : NavigationEchantillons(pointeurs_lecture(echantillons), table, courant)
    {
    }
    long premier();
    long suivant();
    long precedent();
    long dernier();

private:
    bool atteignable(long i) const;
    long cherche(long depart, int pas);
    std::vector<const CEchantillon_compteur*> m_echantillons;
    const TableResultats& m_table;
    long& m_courant;
};
