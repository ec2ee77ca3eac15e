#pragma once
// The lists that hold every parameter set of a mode for the whole run. A
// list owns its sets. Sets merged read-only from the machine's common file
// carry m_persistant = false and are never written back.

#include "model/parametre.h"
#include "model/parametre_antibio.h"
#include "platform/core/cstring.h"

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class CArchive;

// What both lists share, over their own set type.
template <class Parametre>
class Cliste_parametres_base {
public:
    Cliste_parametres_base() = default;
    Cliste_parametres_base(const Cliste_parametres_base&) = delete;
    Cliste_parametres_base& operator=(const Cliste_parametres_base&) = delete;
    virtual ~Cliste_parametres_base() = default;

    int GetCount() const { return int(m_sets.size()); }
    bool IsEmpty() const { return m_sets.empty(); }

    // The set at that index (0 = head); std::invalid_argument outside the
    // list. Read only through a read-only list.
    const Parametre* element(int indice) const
    {
        verifie(indice);
        return m_sets[size_t(indice)].get();
    }
    Parametre* element(int indice)
    {
        verifie(indice);
        return m_sets[size_t(indice)].get();
    }
    // The list's own set that `set` is, for the model's traced commands to
    // change; null when it is not in this list. Only a writable list gives
    // one: a read-only list's sets stay read only.
    Parametre* ecrivable(const Parametre* set)
    {
        const int i = indice(set);
        return i < 0 ? nullptr : m_sets[size_t(i)].get();
    }
    // Its index, or -1 when it is not in the list.
    int indice(const Parametre* set) const
    {
        for (size_t i = 0; i < m_sets.size(); ++i)
            if (m_sets[i].get() == set)
                return int(i);
        return -1;
    }
    // Appends a set and takes it over.
    void ajoute(std::unique_ptr<Parametre> set) { m_sets.push_back(std::move(set)); }
    // Moves the set at `de` so that it ends at index `a`. Both indices are
    // checked before anything moves: a bad one leaves the list as it was.
    void deplace(int de, int a)
    {
        verifie(de);
        verifie(a);
        auto set = std::move(m_sets[size_t(de)]);
        m_sets.erase(m_sets.begin() + de);
        m_sets.insert(m_sets.begin() + a, std::move(set));
    }
    // Takes the entry out of the list and hands the set to the caller.
    std::unique_ptr<Parametre> retire(int indice)
    {
        verifie(indice);
        auto set = std::move(m_sets[size_t(indice)]);
        m_sets.erase(m_sets.begin() + indice);
        m_bases.erase(set.get());
        return set;
    }
    void vide()
    {
        m_sets.clear();
        m_bases.clear();
    }
    // Moves every entry of the other list here, in order, in front of the
    // existing entries or after them; the other list ends empty.
    void transfere(Cliste_parametres_base& autre, bool en_tete)
    {
        auto position = en_tete ? m_sets.begin() : m_sets.end();
        m_sets.insert(position, std::make_move_iterator(autre.m_sets.begin()),
                      std::make_move_iterator(autre.m_sets.end()));
        autre.m_sets.clear();
        m_bases.merge(autre.m_bases);
        autre.m_bases.clear();
    }
    // The set as this program last read it from its file or wrote it
    // there: what the set's next save is compared with, so that only the
    // fields changed here reach the file. None for a set the file never
    // held as far as this program knows.
    const Parametre* base(const Parametre* set) const
    {
        const auto trouve = m_bases.find(set);
        return trouve == m_bases.end() ? nullptr : trouve->second.get();
    }
    // Bookkeeping of what the file holds, not a change of the list: a const
    // list notes it too.
    void definit_base(const Parametre* set, const Parametre& valeurs) const
    {
        if (indice(set) >= 0)
            m_bases[set] = std::make_unique<Parametre>(valeurs);
    }
    // Deletes every set equal to a set of the other list.
    void retire_identiques(const Cliste_parametres_base& autre)
    {
        std::erase_if(m_sets, [&](const std::unique_ptr<Parametre>& set) {
            for (const auto& a : autre.m_sets)
                if (set->est_egal(*a)) {
                    m_bases.erase(set.get());
                    return true;
                }
            return false;
        });
    }

    // Through a read-only list, each set is read only.
    class iterateur_lecture {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const Parametre*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const Parametre*;
        iterateur_lecture() = default;
        explicit iterateur_lecture(typename std::vector<std::unique_ptr<Parametre>>::const_iterator i) : m_i(i) {}
        const Parametre* operator*() const { return m_i->get(); }
        iterateur_lecture& operator++()
        {
            ++m_i;
            return *this;
        }
        iterateur_lecture operator++(int) { return iterateur_lecture(m_i++); }
        bool operator==(const iterateur_lecture&) const = default;

    private:
        typename std::vector<std::unique_ptr<Parametre>>::const_iterator m_i;
    };
    iterateur_lecture begin() const { return iterateur_lecture(m_sets.cbegin()); }
    iterateur_lecture end() const { return iterateur_lecture(m_sets.cend()); }
    auto begin() { return m_sets.begin(); }
    auto end() { return m_sets.end(); }

    // Stores the count of persistent sets, then each of them in list order:
    // the sets merged from the common file are never written back.
    void enregistre(CArchive& ar) const;

protected:
    void verifie(int indice) const
    {
        if (indice < 0 || indice >= int(m_sets.size()))
            throw std::invalid_argument("parameter-set index outside the list");
    }

    std::vector<std::unique_ptr<Parametre>> m_sets;
    mutable std::map<const Parametre*, std::unique_ptr<Parametre>> m_bases;
};

// The colony-counter sets.
class Cliste_parametre : public Cliste_parametres_base<Cparametre> {
public:
    // Stores the persistent sets, or loads sets with m_persistant = persist.
    // On loading, a set with colour classes is dropped when the instrument
    // is a K3; a file that fails in the current layout is read again in the
    // legacy layout, keeping what that reading yields. False when that
    // reading failed too (the file is damaged; the sets read stay).
    bool serialise(CArchive& ar, bool persist, const CString& modele = {});
    // Index of the first set of that name, whatever the letter case; -1.
    int cherche_nom(const CString& nom) const;
};

// Whether an instrument of that model lists the set: a K3 cannot count by
// colour class (an empty model lists every set).
bool liste_par_modele(const Cparametre& set, const CString& modele);

// The inhibition-zone sets.
class Cliste_parametre_antibio : public Cliste_parametres_base<Cparametre_antibio> {
public:
    // Stores the persistent sets, or loads sets with m_persistant = persist;
    // an archive error propagates (what was read stays in the list).
    void serialise(CArchive& ar, bool persist);
    // Index of the first set of exactly that name; -1.
    int cherche_nom(const CString& nom) const;
};
