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

// What is made of a typed dilution.
enum class DilutionSaisie {
    utilisable,          // a rate that gives a concentration
    remplacee,           // no rate, or one no record holds (negative): the rate 1 is used
    sans_concentration,  // a rate that gives no concentration: "not computable"
    refusee,             // as `remplacee`, where a record's previous rate is kept instead
};
DilutionSaisie juge_dilution_saisie(const CString& texte, char16_t separateur);
// What the user is told of a typed dilution that is not `utilisable`;
// `gardee`: for `refusee`, the text of the rate kept.
CString message_dilution_saisie(DilutionSaisie jugement, const CString& texte, const CString& gardee = {});
// A typed dilution judged when a count or a record keeps it, and told in a
// box when it is not `utilisable`; `message` is the told text. `connue` is
// the text the user already knows of (told before, or the record's own
// rate as shown): that text is not judged again, and a rate without
// concentration becomes known once told. An empty field (the rate 1) is
// usable.
// No rate, or one no record holds, is never recorded. Where the typed text
// edits a recorded sample, `precedent` is its rate before the typing: it is
// kept (`refusee`; the caller shows it, keeps its window open and writes
// nothing), and its text becomes `connue`. Where there is none (the
// settings form, whose working sample is not recorded yet, and the forced
// count that records it), the rate 1 is used (`remplacee`): the caller
// shows it and notes `message` where the record's history and the audit
// trail take it. `taux` is the rate the caller keeps for these two.
struct DilutionDite {
    DilutionSaisie jugement = DilutionSaisie::utilisable;
    CString message;
    CTauxDilution taux{1, 1};
};
DilutionDite dit_dilution_saisie(const CString& texte, char16_t separateur, CString& connue,
                                 const CTauxDilution* precedent = nullptr);

// The concentration `concentration` of a sample counted at `taux`, as the
// LIMS row read into `ligne` receives it: brought to the dilution of the
// row's own dilution column; no value (NaN, written as NULL) when that
// column holds no usable rate or the figure cannot be computed. Without a
// dilution column, the sample's figure.
float concentration_ligne_lims(float concentration, const CTauxDilution& taux, const CBDDCommunication& ligne);
