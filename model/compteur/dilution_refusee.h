#pragma once
// Dilution rates that cannot be used: a rate the LIMS sent or the user typed
// that is no rate, or that gives no concentration, and the concentration a
// LIMS row receives: the record's own, none where the row's dilution was
// refused.

#include "model/taux_dilution.h"
#include "platform/core/cstring.h"

#include <optional>

class CBDDCommunication;

// The rate of `texte` when it is one and gives a concentration; nothing
// otherwise (no rate, a zero denominator, 0, a negative rate, a power of ten
// a float cannot hold).
std::optional<CTauxDilution> dilution_utilisable(const CString& texte, bool locale_c, char16_t separateur);
// The same of the dilution a LIMS row holds, read as the row's text was
// always read (CTauxDilution::analyse_pair: "1/100 CFU" is 1/100); `plus`
// gets whether the text holds more than the rate read.
std::optional<CTauxDilution> dilution_lims(const CString& texte, bool* plus = nullptr);

// One rate, whatever its form (1/100 and 1e-2): equal to a float's precision.
bool meme_taux(const CTauxDilution& a, const CTauxDilution& b);

// What is made of a typed dilution.
enum class DilutionSaisie {
    utilisable,          // a rate that gives a concentration
    remplacee,           // no rate, or one no record holds (negative): the rate 1 is used
    sans_concentration,  // a rate that gives no concentration: "not computable"
    refusee,             // as `remplacee`, where a record's previous rate is kept instead
};
DilutionSaisie juge_dilution_saisie(const CString& texte, char16_t separateur);
// What the user is told of a typed dilution that is not `utilisable`;
// `gardee`: for `refusee`, the text of the rate kept; `fiche`: a record's
// rate (else the settings form's field).
CString message_dilution_saisie(DilutionSaisie jugement, const CString& texte, const CString& gardee = {},
                                bool fiche = true);
// A typed dilution judged when a count or a record keeps it, and told in a
// box when it is not `utilisable`; `message` is the told text. `connue` is
// the text the user already knows of (told before, or the record's own
// rate as shown): that text is not judged again, and a rate without
// concentration becomes known once told. An emptied field is no rate.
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
                                 const CTauxDilution* precedent = nullptr, bool fiche = true);

// How the dilution of the LIMS row read into `ligne` stands to the
// record's rate `taux`: no dilution column, the same rate (whatever its
// form: 1/100 and 1e-2 are one rate), another rate, or no usable rate.
enum class DilutionLigneLims { sans_colonne, egale, differente, refusee };
DilutionLigneLims compare_dilution_ligne_lims(const CTauxDilution& taux, const CBDDCommunication& ligne);

// The concentration `concentration` of a record as the LIMS row read into
// `ligne` receives it: the record's own figure, whatever the row's
// dilution; no value (NaN, written as NULL) when the row's dilution column
// holds no usable rate (the record used 1 in its place) or the figure cannot
// be computed.
float concentration_ligne_lims(float concentration, const CBDDCommunication& ligne);

// Said before the row read into `ligne` is written with the record of
// sample `numero` counted at `taux`, of concentration `concentration`: a
// row of another dilution that gets the record's figure is told (a box, or
// in the robot chain a line of the journal in `chemin_sca`). The text said,
// or empty.
struct DitLigneLims {
    bool chaine = false;           // the robot chain: no box
    CString chemin_sca;            // its journal's folder
    char16_t separateur = u'.';    // the desktop's, for the record's rate
};
CString dit_dilution_ligne_lims(const CString& numero, const CTauxDilution& taux, float concentration,
                                const CBDDCommunication& ligne, const DitLigneLims& contexte);
// The trail's line of that row, taken before the row is written and
// written to the trail once the row was: what the row received (the
// record's figure, or no concentration). Empty when the row's dilution is
// the record's or there is none.
CString ligne_audit_dilution_lims(const CString& numero, const CTauxDilution& taux, float concentration,
                                  const CBDDCommunication& ligne, char16_t separateur);
