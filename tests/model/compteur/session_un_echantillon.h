#pragma once
// The start of the tests of a record's traced edits: a counter session
// holding one recorded sample, deleted first where the case edits a deleted
// sample.

#include "model/compteur/revision_compteur.h"
#include "model/compteur/session_compteur.h"
#include "tests/support/fake_services.h"

#include <memory>

// False when the deletion, made under a trail that takes every line, fails.
inline bool prepare_session_un_echantillon(CSession_compteur& session, const CEchantillon_compteur& echantillon,
                                           bool supprime_avant, const AuteurModification& auteur)
{
    session.m_vignettes = false;
    session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(echantillon));
    if (!supprime_avant)
        return true;
    RecordingAudit libre;
    return supprime_echantillon(session, 0, auteur, libre);
}
