#pragma once
// Keeps a counter session's file state (the version, where the count stands,
// the length written, the embedded pictures, the records' context) while a
// copy of the session is written to another file, and puts it back when it
// goes, however the writing ended: the session's next append still goes to
// its own file.

#include "model/compteur/session_compteur.h"

#include <cstdint>
#include <utility>

class GardeFichierSession {
public:
    explicit GardeFichierSession(CSession_compteur& session)
        : m_session(session), m_version(session.m_version_fichier), m_position(session.m_position_nombre),
          m_longueur(session.m_longueur_fichier), m_images_incorporees(session.m_images_incorporees),
          m_document(session.m_document)
    {
    }
    ~GardeFichierSession()
    {
        if (!m_rend)
            return;
        m_session.m_version_fichier = m_version;
        m_session.m_position_nombre = m_position;
        m_session.m_longueur_fichier = m_longueur;
        m_session.m_images_incorporees = m_images_incorporees;
        m_session.m_document = std::move(m_document);
    }
    // The session's state of now is kept: nothing is put back.
    void conserve() { m_rend = false; }
    GardeFichierSession(const GardeFichierSession&) = delete;
    GardeFichierSession& operator=(const GardeFichierSession&) = delete;

private:
    CSession_compteur& m_session;
    bool m_rend = true;
    int m_version;
    std::uint64_t m_position;
    std::uint64_t m_longueur;
    bool m_images_incorporees;
    CDocument_echantillons m_document;
};
