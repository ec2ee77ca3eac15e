#pragma once
// The recorded samples of a session, as everything above the model reaches
// them: each record is read only, and changes only through modifie(), which
// makes the change on a copy of the record and puts the copy in its place
// as one traced edit (applique_modification). A window therefore edits its
// own working copy and hands the change here; it cannot write a record, and
// a file written meanwhile holds the records as last traced.
//
// `Proprietaire` (the session) alone fills and empties the list.

#include "model/modification_tracee.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

template <class Echantillon, class Proprietaire>
class ListeEchantillons {
public:
    // A record of the list, read only: used as the list's former
    // std::unique_ptr was (->, *, get()).
    class Pointeur {
    public:
        Pointeur() = default;
        explicit Pointeur(const Echantillon* p) : m_p(p) {}
        const Echantillon& operator*() const { return *m_p; }
        const Echantillon* operator->() const { return m_p; }
        const Echantillon* get() const { return m_p; }
        explicit operator bool() const { return m_p != nullptr; }
        friend bool operator==(const Pointeur& a, const Pointeur& b) = default;

    private:
        const Echantillon* m_p = nullptr;
    };

    class Iterateur {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Pointeur;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Pointeur;
        Iterateur() = default;
        explicit Iterateur(typename std::vector<std::unique_ptr<Echantillon>>::const_iterator i) : m_i(i) {}
        Pointeur operator*() const { return Pointeur(m_i->get()); }
        Iterateur& operator++()
        {
            ++m_i;
            return *this;
        }
        Iterateur operator++(int)
        {
            Iterateur avant = *this;
            ++m_i;
            return avant;
        }
        Iterateur& operator--()
        {
            --m_i;
            return *this;
        }
        Iterateur& operator+=(difference_type n)
        {
            m_i += n;
            return *this;
        }
        friend Iterateur operator+(Iterateur i, difference_type n) { return i += n; }
        friend difference_type operator-(const Iterateur& a, const Iterateur& b) { return a.m_i - b.m_i; }
        friend bool operator==(const Iterateur& a, const Iterateur& b) = default;

    private:
        typename std::vector<std::unique_ptr<Echantillon>>::const_iterator m_i;
    };

    // The change of one record: made on the copy, its trail lines added.
    // False: refused, the record left as it was.
    using Change = std::function<bool(Echantillon& copie, std::vector<AuditLine>& lignes)>;

    ListeEchantillons() = default;
    ListeEchantillons(const ListeEchantillons&) = delete;
    ListeEchantillons& operator=(const ListeEchantillons&) = delete;

    std::size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    Pointeur operator[](std::size_t i) const { return Pointeur(m_elements[i].get()); }
    Pointeur front() const { return Pointeur(m_elements.front().get()); }
    Pointeur back() const { return Pointeur(m_elements.back().get()); }
    Iterateur begin() const { return Iterateur(m_elements.cbegin()); }
    Iterateur end() const { return Iterateur(m_elements.cend()); }

    // The place of a record in the list; -1 when it is none of them.
    int indice(const Echantillon* echantillon) const
    {
        for (std::size_t i = 0; i < m_elements.size(); ++i)
            if (m_elements[i].get() == echantillon)
                return static_cast<int>(i);
        return -1;
    }

    // The one change of a recorded sample (RemplacementEchantillon), with
    // its lines or not at all. The model's own: it is compiled as public
    // for the model's sources alone; windows call the model's typed edits.
#ifdef ZENT_MODELE_INTERNE
public:
#else
private:
#endif
    IssueModification modifie(int indice, AuditSink& audit, Change change)
    {
        if (indice < 0 || static_cast<std::size_t>(indice) >= m_elements.size())
            return IssueModification::refusee;
        RemplacementEchantillon<Echantillon> remplacement(*m_elements[static_cast<std::size_t>(indice)],
                                                          std::move(change));
        return applique_modification(audit, remplacement);
    }

private:
    friend Proprietaire;

    std::vector<std::unique_ptr<Echantillon>> m_elements;
};

// The records of a list (this one, or any range of pointers to records) as
// plain pointers to read, in their order.
template <class Liste>
auto pointeurs_lecture(const Liste& liste)
{
    using Echantillon = std::remove_cvref_t<decltype(*(*std::begin(liste)))>;
    std::vector<const Echantillon*> v;
    v.reserve(static_cast<std::size_t>(std::distance(std::begin(liste), std::end(liste))));
    for (const auto& e : liste)
        v.push_back(&*e);
    return v;
}
