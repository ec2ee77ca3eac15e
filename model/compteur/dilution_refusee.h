#pragma once
// Dilution rates that cannot be used: a rate the LIMS sent or the user typed
// that is no rate, or that gives no concentration, and the concentration a
// LIMS row receives, which is always the one of the dilution that row holds.

#include "model/taux_dilution.h"
#include "platform/core/cstring.h"

#include <optional>

class CBDDCommunication;

// The rate of `texte` when it is one and gives a concentration; nothing
// otherwise (no rate, a zero denominator, 0, a negative rate, a power of ten
// a float cannot hold).
std::optional<CTauxDilution> dilution_utilisable(const CString& texte, bool locale_c, char16_t separateur);

// What the form makes of a typed dilution.
enum class DilutionSaisie {
    utilisable,          // a rate that gives a concentration
    remplacee,           // no rate, or one no record holds (negative): the rate 1 is used
    sans_concentration,  // a rate that gives no concentration: "not computable"
};
DilutionSaisie juge_dilution_saisie(const CString& texte, char16_t separateur);
// What the user is told of a typed dilution that is not `utilisable`.
CString message_dilution_saisie(DilutionSaisie jugement, const CString& texte);
// A typed dilution judged when a count or a record keeps it, and told in a
// box when it is not `utilisable`; `message` is the told text. `connue` is
// the text the user already knows of (told before, or the record's own
// rate as shown): that text is not judged again, and a rate without
// concentration becomes known once told. An empty field (the rate 1) is
// usable. For `remplacee` the caller shows and uses the rate 1 and notes
// `message` where the record's history and the audit trail take it.
struct DilutionDite {
    DilutionSaisie jugement = DilutionSaisie::utilisable;
    CString message;
};
DilutionDite dit_dilution_saisie(const CString& texte, char16_t separateur, CString& connue);

// The concentration `concentration` of a sample counted at `taux`, as the
// LIMS row read into `ligne` receives it: brought to the dilution of the
// row's own dilution column; no value (NaN, written as NULL) when that
// column holds no usable rate or the figure cannot be computed. Without a
// dilution column, the sample's figure.
float concentration_ligne_lims(float concentration, const CTauxDilution& taux, const CBDDCommunication& ligne);
