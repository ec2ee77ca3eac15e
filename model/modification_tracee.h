#pragma once
// One traced edit: every change of a recorded sample or of a session file,
// in both modes and from every window, goes through applique_modification.
// The window (or the flow) builds the change as a ModificationTracee; the
// model applies it under the audit trail held once, from the check through
// the lines, so that the change, its history entry and its trail lines are
// one unit: when a line cannot be written (the lock held by another process
// and the wait given up, a lock or trail of another kind, a full disk, any
// write error) the change is undone and the user told which file and why.
//
// The rule for a record dialog's Cancel follows from it: each change a
// dialog keeps goes through here when it is kept, with its line; Cancel
// then undoes, through here too, only what the dialog changed in the
// window, so the record and the trail are left as they were before the
// dialog, except for changes already kept with their lines.

#include "platform/core/services.h"

#include <functional>
#include <optional>
#include <vector>

class ModificationTracee {
public:
    virtual ~ModificationTracee() = default;
    // Makes the change: a record's fields and history, a session file
    // written beside its name. False when it cannot be made: nothing is
    // then changed, and the change has told the user why.
    virtual bool applique() = 0;
    // Its trail lines, once applied. None: the change is undone and refused
    // (a change is never kept without its line).
    virtual std::vector<AuditLine> lignes() const = 0;
    // Undoes what applique did: its lines could not be written.
    virtual void annule() = 0;
    // Makes the change final once its lines are written (a session file
    // given its name). False when that failed (the change told why).
    virtual bool valide() { return true; }
};

enum class IssueModification {
    faite,        // applied, its lines written
    sans_trace,   // no line could be written: nothing changed (the user told)
    refusee,      // the change could not be made, or no line tells it: nothing changed
    non_validee,  // its lines written, but the change could not be made final
};

// The one entry: holds the trail (AuditSink::open_unit), applies the
// change, writes its lines as one append, undoes the change when they could
// not be written or when it gave none, and makes it final when they were.
IssueModification applique_modification(AuditSink& audit, ModificationTracee& modification);

// A change's messages as its trail lines, under the name of the user who
// made it.
std::vector<AuditLine> lignes_signees(const CString& utilisateur, const std::vector<CString>& messages);

// The one edit of a recorded sample, shared by both modes: `change` edits a
// copy of the record (with its history) and gives the lines it wrote; the
// copy then takes the record's place, under the trail, and is put back when
// the lines cannot be written. A change that gives no line is refused and
// nothing is kept: a record never changes without its line. The record
// keeps its address: what points at it still does. A record that keeps what
// its copies do not carry says so by prend_modification.
template <class Echantillon>
class RemplacementEchantillon final : public ModificationTracee {
public:
    using Change = std::function<bool(Echantillon& copie, std::vector<AuditLine>& lignes)>;
    RemplacementEchantillon(Echantillon& enregistre, Change change)
        : m_enregistre(enregistre), m_change(std::move(change))
    {
    }
    bool applique() override
    {
        Echantillon copie(m_enregistre);
        copie.m_historique = m_enregistre.m_historique;
        if (!m_change(copie, m_lignes) || m_lignes.empty()) {
            m_lignes.clear();
            return false;
        }
        m_avant.emplace(m_enregistre);
        m_avant->m_historique = m_enregistre.m_historique;
        prend(m_enregistre, copie);
        return true;
    }
    std::vector<AuditLine> lignes() const override { return m_lignes; }
    void annule() override
    {
        if (m_avant)
            prend(m_enregistre, *m_avant);
        m_avant.reset();
        m_lignes.clear();
    }

private:
    static void prend(Echantillon& enregistre, const Echantillon& copie)
    {
        if constexpr (requires { enregistre.prend_modification(copie); })
            enregistre.prend_modification(copie);
        else {
            enregistre = copie;
            // A record's copy carries its entries' texts only; the record
            // takes them whole (their moments too).
            enregistre.m_historique = copie.m_historique;
        }
    }

    Echantillon& m_enregistre;
    Change m_change;
    std::optional<Echantillon> m_avant;
    std::vector<AuditLine> m_lignes;
};

template <class Echantillon>
IssueModification modifie_echantillon(AuditSink& audit, Echantillon& echantillon,
                                      typename RemplacementEchantillon<Echantillon>::Change change)
{
    RemplacementEchantillon<Echantillon> modification(echantillon, std::move(change));
    return applique_modification(audit, modification);
}

// A change made by functions: for a flow whose change is not one record
// (a sample added to a session, a session file written).
class ModificationFonctions final : public ModificationTracee {
public:
    std::function<bool()> fait;
    std::function<std::vector<AuditLine>()> donne_lignes;
    std::function<void()> defait;
    std::function<bool()> rend_definitive;

    bool applique() override { return !fait || fait(); }
    std::vector<AuditLine> lignes() const override { return donne_lignes ? donne_lignes() : std::vector<AuditLine>{}; }
    void annule() override
    {
        if (defait)
            defait();
    }
    bool valide() override { return !rend_definitive || rend_definitive(); }
};
