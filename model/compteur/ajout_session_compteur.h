#pragma once
// The append of a session's last recorded sample to the file that holds the
// others, as one traced edit (applique_modification): the file grows only
// with its "Save session file" line; when the line cannot be written the
// file is cut back to what it was, count and length, and the session's own
// file state goes back with it.

#include "model/compteur/session_compteur.h"
#include "model/modification_tracee.h"

#include <cstdint>
#include <vector>

class ModificationAjoutSession final : public ModificationTracee {
public:
    ModificationAjoutSession(CSession_compteur& session, CString chemin, std::vector<AuditLine> lignes)
        : m_session(session), m_chemin(std::move(chemin)), m_lignes(std::move(lignes))
    {
    }
    // False, the file as it was, when the append is refused (the file not
    // as the session left it, or its writing failed).
    bool applique() override;
    std::vector<AuditLine> lignes() const override { return m_lignes; }
    void annule() override;

private:
    CSession_compteur& m_session;
    CString m_chemin;
    std::vector<AuditLine> m_lignes;
    std::uint64_t m_longueur_avant = 0;
    bool m_ajoute = false;
};
