#pragma once
// A recorded zone sample set up by a test before what it checks: the record
// is reached as const, so the set-up goes through the list's traced edit,
// with a trail that takes every line and keeps none.

#include "model/antibio/liste_echantillons_antibio.h"
#include "platform/core/services.h"

#include <utility>

template <class Prepare>
void prepare_fiche_antibio(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& fiche, Prepare prepare)
{
    struct SansTrace final : AuditSink {
        bool ajoute_audit_trail(CString, CString) override { return true; }
    } trace;
    liste.modifie(fiche, trace, [&](CEchantillon_antibio& e, std::vector<AuditLine>&) {
        prepare(e);
        return true;
    });
}
