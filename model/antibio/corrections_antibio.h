#pragma once
// What the review of an inhibition-zone sample changed by hand, as audit
// messages: discs added and removed, discs moved, zones whose diameter
// changed. Each disc of the reviewed sample is compared with the disc it was
// at analysis time, followed through removals, additions and reordering.

#include "model/difference_tracee.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/liens/liens_externes.h"
#include "platform/core/locale_info.h"

#include <cstdint>
#include <vector>

// For each slot of the reviewed sample, the slot of the analysed sample its
// disc came from; -1 for a disc added during the review. Empty: slot i is
// disc i.
using OrigineDisques = std::vector<int>;

// The slot of `avant` (the discs before an addition or removal on a canvas)
// each slot of `apres` holds, over `n` slots: a disc keeps its centre
// through the change; the added one, and an empty slot, come from none.
OrigineDisques origine_disques(const CDisque_antibiotique* avant, const CDisque_antibiotique* apres, int n);

// The history entries of what changed by hand between `reference` and
// `revu`, in order: added count (406), removed count (407), the list of
// diameters (499 each) when discs were added or removed, each moved disc
// (447) and each zone whose diameter text changed (405), named by the
// antibiotic's name. Discs added and removed are counted by their flags over
// the whole plate, a disc added by hand that is gone counting as one removed
// (it leaves no removed flag behind). Empty `origine`: slot i is disc i, and
// the discs added by hand are not compared. A difference below what the
// record shows (a zone within its tenth of a millimetre) gives no message.
std::vector<CString> audite_corrections(const CEchantillon_antibio& reference, const CEchantillon_antibio& revu,
                                          const OrigineDisques& origine, int nombre_antibiotiques);

// The kinds of line of an inhibition-zone record's history of changes.
namespace ligne_antibio {
constexpr std::uint64_t numero = 1u << 0;      // sample number changed (and its justification)
constexpr std::uint64_t disques = 1u << 1;     // discs added or removed by hand, and the list of diameters
constexpr std::uint64_t deplace = 1u << 2;     // one disc moved (its slot)
constexpr std::uint64_t zone = 1u << 3;        // one zone changed by hand (its slot)
constexpr std::uint64_t commentaire = 1u << 4; // the comment typed by the user
} // namespace ligne_antibio

// The same entries, each with the kind of change it tells and the slot of
// the reviewed sample it is about.
std::vector<LigneDecrite> corrections_decrites(const CEchantillon_antibio& reference, const CEchantillon_antibio& revu,
                                               const OrigineDisques& origine, int nombre_antibiotiques);

// "%.1f" of a zone's diameter in mm (twice its radius), with a point; a
// window passes the user's conventions.
CString texte_diametre(float rayon_mm, const Locale& locale = Locale::c());
// "Ø1 : 18.0 mm. Ø2 : 22.5 mm. " for the first `n` zones of `e`.
CString liste_diametres(const CEchantillon_antibio& e, int n);

// The comment a record shows in the grid, the workbook and its LIMS row:
// its own until a change after the analysis, then "Record was later
// modified".
CString commentaire_affiche_antibio(const CEchantillon_antibio& e);

// Sets the values a sample writes into its LIMS row: operator, analysis
// time, bacterium, device, comments, and per zone the diameter ("%.1f";
// with a point in a numeric column, the locale's decimal sign in a text
// one), the category text and the antibiotic's label. Zones past the discs
// found: diameter "0" in a numeric column, else empty; the rest empty.
void remplit_lims(CBDDCommunicationAntibio& lien, const CEchantillon_antibio& echantillon, const CString& operateur,
                  CTime heure_analyse, const CString& bacterie, const CString& appareil,
                  const CString& signe_decimal = u".");
