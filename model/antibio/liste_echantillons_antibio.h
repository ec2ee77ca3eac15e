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
    using Change = RemplacementEchantillon<CEchantillon_antibio>::Change;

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


    // The record `cible` changed by `change` as one traced edit, the same
    // as the counter's (RemplacementEchantillon): refusee when `cible` is no
    // record of the list or the change gives no line, else what the edit
    // gives. The model's own: windows call its typed edits.
#ifdef ZENT_MODELE_INTERNE
public:
#else
private:
#endif
    IssueModification modifie(const CEchantillon_antibio& cible, AuditSink& audit, Change change);

    // The session's document alone fills and empties the list (a new
    // record from the analysis, a read session, a closed one); the model and
    // the tests' fixtures too.
#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_TESTS)
public:
#else
private:
#endif
    void ajoute(std::unique_ptr<CEchantillon_antibio> echantillon);
    void vide();

private:
    friend class CAntibioDoc;
#ifdef ZENT_TESTS
    // Test fixtures set records up in place (tests/support/recorded_samples.h).
    friend struct RecordedSamplesAccess;
#endif
    std::vector<std::unique_ptr<CEchantillon_antibio>> m_echantillons;
    std::vector<const CEchantillon_antibio*> m_vue;
};
