#pragma once
// What the two history dialogs reach outside themselves. The record dialogs
// of both modes are the sample history's parent; the application gives the
// session history the active document of the current mode and the options
// of its export. Tests give fakes.

#include "model/echantillons/entree_historique.h"
#include "platform/core/cstring.h"
#include "platform/core/services.h"

#include <algorithm>
#include <optional>
#include <vector>

// The record dialog whose current record the sample history shows.
class ParentHistorique {
public:
    virtual ~ParentHistorique() = default;
    // The current record's entries, and how many of them count.
    virtual const std::vector<CEntree_historique>& historique_courant() const = 0;
    virtual int nombre_historique_courant() const = 0;
    // With `commentaire` true, appends `texte` as a plain comment stamped with
    // the present date, time and user.
    virtual bool ajoute_historique(bool commentaire, const CString& texte) = 0;
    // The logged-in user may change records.
    virtual bool droit_edition() const = 0;
};

// One session as the session history lists it: the creation strings, then
// every sample's number and entries in list order.
struct SessionHistorique {
    CString date_creation;
    CString heure_creation;
    CString utilisateur_creation;
    CString commentaire_creation;
    struct Echantillon {
        CString numero;
        std::vector<CEntree_historique> historique;
    };
    std::vector<Echantillon> echantillons;
};

// Builds the session view of a document of either mode (both keep their
// samples' number, history count and entries under the same names).
template <class Echantillons>
SessionHistorique session_historique(const CString& date, const CString& heure, const CString& utilisateur,
                                     const CString& commentaire, const Echantillons& echantillons)
{
    SessionHistorique s{date, heure, utilisateur, commentaire, {}};
    for (const auto& e : echantillons) {
        SessionHistorique::Echantillon ligne{e->m_numero, {}};
        const std::size_t n = std::min<std::size_t>(e->m_historique.size(),
                                                    static_cast<std::size_t>(std::max(0, e->m_nombre_modifications)));
        ligne.historique.assign(e->m_historique.begin(), e->m_historique.begin() + static_cast<std::ptrdiff_t>(n));
        s.echantillons.push_back(std::move(ligne));
    }
    return s;
}

// The application as the session history sees it.
class HoteHistoriqueSession {
public:
    virtual ~HoteHistoriqueSession() = default;
    // The active document's session, read afresh at every fill; nothing when
    // no document is active.
    virtual std::optional<SessionHistorique> session_active() const = 0;
    // The "Excel warning" option, the interface language code, the user's
    // Documents folder and the flag that a file dialog was confirmed in the run.
    virtual bool& avertissement_tableur() = 0;
    virtual CString code_langue() const = 0;
    virtual CString dossier_documents() const = 0;
    virtual bool dossier_documents_propose() const = 0;
    virtual void marque_dossier_documents_propose() = 0;
    // The trail the export's file is traced in, and the user its line names.
    virtual AuditSink& audit() = 0;
    virtual CString nom_utilisateur() const = 0;
};
