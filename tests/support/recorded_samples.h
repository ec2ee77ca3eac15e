#pragma once
// Test fixtures' way to set a recorded sample up in place: the
// program itself reaches records only read-only and changes them through
// the model's traced edits.

#include "model/antibio/liste_echantillons_antibio.h"
#include "model/compteur/session_compteur.h"

#include <cstddef>
#include <memory>

struct RecordedSamplesAccess {
    static CEchantillon_compteur& record(CSession_compteur& session, std::size_t i)
    {
        return session.enregistrement(i);
    }
    static CEchantillon_compteur& last(CSession_compteur& session)
    {
        return session.enregistrement(static_cast<std::size_t>(session.nombre() - 1));
    }
    static CEchantillon_antibio& record(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& fiche)
    {
        return *liste.m_echantillons.at(static_cast<std::size_t>(liste.indice(fiche)));
    }
};

// A session holding one record, for the model's edits of it (record 0).
struct SessionOfOne {
    explicit SessionOfOne(const CEchantillon_compteur& echantillon)
    {
        session.m_vignettes = false;
        session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(echantillon));
    }
    const CEchantillon_compteur& record() const { return *session.echantillons()[0]; }
    CSession_compteur session;
};
