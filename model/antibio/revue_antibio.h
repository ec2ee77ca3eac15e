#pragma once
// The review of an inhibition-zone sample: each correction made by hand on
// the recorded sample while it is under review (a ring dragged, a disc
// moved, added or removed), and each set change confirmed then, is one
// traced edit when it is made: the record changes with its history entries
// and audit lines, or, where the lines cannot be written, not at all. So
// whatever a file written during the review holds has its lines.

#include "model/antibio/corrections_antibio.h"
#include "model/antibio/liste_echantillons_antibio.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/entree_historique.h"

#include <functional>
#include <vector>

class AuditSink;

// One correction of the record: changes it (false: nothing to do) and
// gives, for discs added or removed, the slot each disc came from (left
// empty: slot i is disc i).
using CorrectionRevue = std::function<bool(CEchantillon_antibio&, OrigineDisques&)>;

// The correction applied to a window's working copy `e` of a record, its
// messages (those a correction of the record itself writes, told against
// the copy just before it over `nombre_antibiotiques`) appended to
// `textes`, to be kept with the copy. False, the copy as it was, when the
// correction changed nothing or nothing an entry tells (a ring moved within
// the same tenth of a millimetre).
bool corrige_copie(CEchantillon_antibio& e, const CorrectionRevue& correction, int nombre_antibiotiques,
                   std::vector<CString>& textes);

// The correction applied to the record `revu` of `liste`, its entries being
// the messages of that correction alone (told against the record just
// before it, over `nombre_antibiotiques`), each a copy of `modele` (date,
// time, user) with its line; one traced edit. A correction that gives no
// entry (a ring moved within the same tenth of a millimetre) is refused:
// the record, its flags and the session stay as they were.
IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionRevue& correction, int nombre_antibiotiques,
                                const CEntree_historique& modele, AuditSink& audit);

// A set change confirmed during the review: `applique` gives the record the
// set, and its entry `texte` is added with its line, as one traced edit.
IssueModification change_parametre_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                         const CString& texte,
                                         const std::function<void(CEchantillon_antibio&)>& applique,
                                         const CEntree_historique& modele, AuditSink& audit);
