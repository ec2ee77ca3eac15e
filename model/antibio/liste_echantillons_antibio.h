#pragma once
// The recorded samples of an inhibition-zone session. Outside the model a
// recorded sample is reached only as const: the list gives its records so,
// and the one route that changes one is a traced edit (modifie), whose
// change the model builds, that finds the record itself by its identity.

#include "model/echantillons/echantillon_antibio.h"
#include "model/modification_tracee.h"

#include <cstddef>
#include <memory>
#include <vector>

class ListeEchantillonsAntibio {
public:
    using Change = ModificationEchantillon<CEchantillon_antibio>::Change;

    ListeEchantillonsAntibio() = default;
    ListeEchantillonsAntibio(const ListeEchantillonsAntibio&) = delete;
    ListeEchantillonsAntibio& operator=(const ListeEchantillonsAntibio&) = delete;

    // The records in session order, each reached as const.
    const std::vector<const CEchantillon_antibio*>& echantillons() const { return m_vue; }
    std::size_t size() const { return m_vue.size(); }
    bool empty() const { return m_vue.empty(); }
    const CEchantillon_antibio& back() const { return *m_vue.back(); }
    // Where `echantillon` is in the list; -1 when it is no record of it.
    int indice(const CEchantillon_antibio& echantillon) const;

    // A new record at the end (the analysis or a read session gives it).
    void ajoute(std::unique_ptr<CEchantillon_antibio> echantillon);
    void vide();

    // The record `cible` changed by `change` as one traced edit
    // (applique_modification): refusee when `cible` is no record of the
    // list, else what the edit gives.
    IssueModification modifie(const CEchantillon_antibio& cible, AuditSink& audit, Change change);

private:
    std::vector<std::unique_ptr<CEchantillon_antibio>> m_echantillons;
    std::vector<const CEchantillon_antibio*> m_vue;
};
