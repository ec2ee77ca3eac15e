#pragma once
// The review of an inhibition-zone sample: each correction made by hand on
// the recorded sample while it is under review (a ring dragged, a disc
// moved, added or removed), and each set change confirmed then, is one
// traced edit when it is made: the record changes with its history entries
// and audit lines, or, where the lines cannot be written, not at all. So
// whatever a file written during the review holds has its lines. The canvas
// and the settings view hand what the user did as a value; the model
// applies it to a copy of the record and reads the entries from the
// difference, in the wording of audite_corrections.

#include "model/antibio/corrections_antibio.h"
#include "model/antibio/liste_echantillons_antibio.h"
#include "model/antibio/regles_antibiotiques.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/entree_historique.h"
#include "model/parametre_antibio.h"

#include <array>
#include <functional>
#include <variant>
#include <vector>

class AuditSink;

// ---- what the canvas hands the model

// The ring of zone `zone` dragged: the disc's centre and the ring's radius
// in image pixels; the zone is interpreted again with the record's
// breakpoints.
struct AnneauTire {
    int zone = 0;
    int x = 0, y = 0;
    double rayon_pixels = 0;
};
// The disc `disque` moved to its new centre, in image pixels.
struct DisqueDeplace {
    int disque = 0;
    int x = 0, y = 0;
};
// A disc added or removed: the canvas's whole table after the change
// (reordered around the plate), `changement` 0 added, 1 removed.
struct DisquesChanges {
    std::array<CDisque_antibiotique, NOMBRE_ANTIBIOTIQUES_MAX> disques{};
    int changement = 0;
};
using CorrectionCanevas = std::variant<AnneauTire, DisqueDeplace, DisquesChanges>;

// What the disc changes interpret the zones again with: the session's
// current set (none: the zones are not interpreted again) and its rules.
struct InterpretationRevue {
    const Cparametre_antibio* parametre = nullptr;
    const std::vector<CRegle_antibiotique>* regles = nullptr;
};

// The correction applied to the record `revu` of `liste` as one traced edit:
// the record's copy takes it, and its entries (each a copy of `modele`:
// date, time, user) and lines are what audite_corrections reads between the
// record before and the copy, over the record's own places. A correction
// that gives no entry (a ring moved within its tenth of a millimetre, a disc
// put back where it was) is refused: the record, its flags and the session
// stay as they were. For a disc change, `categories` (when given) takes each
// zone's category code after the zones were interpreted again.
IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionCanevas& correction, const InterpretationRevue& interpretation,
                                const CEntree_historique& modele, AuditSink& audit,
                                std::vector<int>* categories = nullptr);

// ---- a set change confirmed during the review

// What of the set `parametre` the record under review takes: its
// antibiotics and rules (each place interpreted again, or cleared where the
// set's place has no rule), its bacterium (its 1-based place among
// `bacteries`), its standard.
struct ChangementParametreRevue {
    Cparametre_antibio parametre;
    bool antibiotiques = false;
    bool bacterie = false;
    bool norme = false;
    std::vector<CRegle_antibiotique> regles;
    std::vector<CString> bacteries;
};
// What the record's change gave, for the views: by place, whether it kept a
// rule (false: it lost it); whether the bacterium changed.
struct EffetParametreRevue {
    std::vector<bool> regles_gardees;
    bool bacterie = false;
};
// The set change applied to the record `revu` as one traced edit, with the
// entry naming the set ("Change settings ..."): the record takes the set
// with its entry and line, or stays on its own set. `effet` (when given)
// takes what changed, once the edit is made.
IssueModification change_parametre_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                         const ChangementParametreRevue& changement, const CEntree_historique& modele,
                                         AuditSink& audit, EffetParametreRevue* effet = nullptr);

// ---- a window's working copy, and the model's own gestures

// A correction as a function of the record: changes it (false: nothing to
// do) and gives, for discs added or removed, the slot each disc came from
// (left empty: slot i is disc i).
using CorrectionRevue = std::function<bool(CEchantillon_antibio&, OrigineDisques&)>;

// The correction applied to a window's working copy `e` of a record, its
// messages (those a correction of the record itself writes, told against
// the copy just before it over `nombre_antibiotiques`) appended to
// `textes`, to be kept with the copy. False, the copy as it was, when the
// correction changed nothing or nothing an entry tells (a ring moved within
// the same tenth of a millimetre).
bool corrige_copie(CEchantillon_antibio& e, const CorrectionRevue& correction, int nombre_antibiotiques,
                   std::vector<CString>& textes);

#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_TESTS)
// The correction `correction` applied to the record `revu` of `liste` as
// one traced edit, its entries read from the difference as above: what the
// typed corrections run. The model's own (and the tests').
IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionRevue& correction, int nombre_antibiotiques,
                                const CEntree_historique& modele, AuditSink& audit);
#endif
