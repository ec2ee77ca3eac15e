#pragma once
// Figures a laboratory can measure. The session formats carry no checksum, so
// a changed byte inside a record reads as another record: a count of minus
// two hundred million, a volume of -2.7e8, a dilution that is not a number.
// A record read from a file is held against what a count, a volume, a
// dilution or a picture can be; one that is not is damage, and the file is
// refused with the sample named rather than shown, saved or exported.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"

#include <cstdint>
#include <optional>

class CEchantillon_compteur;
class CEchantillon_antibio;
class Cparametre;
class Cparametre_antibio;
class CTauxDilution;

// A rate a record can hold: a known form, finite and not negative (0 is a
// rate whose concentration is "not computable").
bool dilution_plausible(const CTauxDilution& taux);

// True when every figure of the record could come from a count: counts,
// volume, dilution, diameters and scale finite and not negative,
// concentrations too or marked as not computable, picture sizes within what
// an import takes, counts not beyond the pixels of the recorded picture (of
// the largest picture the engine counts where no size is recorded), a
// volume of at most a litre, a field of at most a metre, a sample number
// without control characters.
bool chiffres_plausibles(const CEchantillon_compteur& echantillon);
// The largest count a record can hold: a colony takes at least a pixel of
// the picture it was counted on (its recorded size or, where none is
// recorded, the largest picture the engine counts). A count typed above it
// would make the session unreadable.
long long compte_max(const CEchantillon_compteur& echantillon);
// The same bound for a record still to be made of a picture of
// `hauteur` x `largeur` pixels (0 x 0: no picture), which it will record:
// what a window lets the user type is what the reader takes back.
long long compte_max(int hauteur, int largeur);
// The same for an inhibition-zone record: zone radii (-1: no zone) of at
// most a metre, a disc radius within the picture's side, a field of at most
// a metre, picture size and number.
bool chiffres_plausibles(const CEchantillon_antibio& echantillon);
// The same for a record read in the layout `version` of its file: radii
// stored in whole pixels (before 336) are not held to their millimetres.
bool chiffres_plausibles(const CEchantillon_antibio& echantillon, int version);
// The picture a record keeps (its bytes in memory, or the file the program
// wrote for it) has the recorded size by its PNG or bitmap header. A picture
// of the first 640-wide cameras recorded with the width of its middle square
// (as the earlier program left it once shown) is its picture too.
bool image_gardee_coherente(const CEchantillon_compteur& echantillon);
bool image_gardee_coherente(const CEchantillon_antibio& echantillon);
// Each zone's radius in mm is its ring's radius in pixels at the record's
// field and picture height (when both are known).
bool zones_mm_coherentes(const CEchantillon_antibio& echantillon);

// What the fields of a record can hold, beside the figures above. Every
// record a session reader takes is held to this table:
// - dates and times (of the count or analysis, review, approval, history
//   entries): empty, or a real day (day and month in either order, the year
//   in four figures) no later than the day the file was written (a day's
//   grace for clocks: DatesJusquA) and a real time (hour, minutes, seconds)
//   between words of the language's forms;
// - the review status and the limit statuses: one of their defined codes;
// - colony diameters: within the dish's field (twice it at most, a metre at
//   most), the mean between the extremes; colony marks and the dish outline
//   on the picture; a picture kept with its recorded size, by the size its
//   header gives (image_gardee_coherente);
// - disc positions and zone radii on the picture; breakpoints, zone
//   diameters in mm, within a metre;
// - a review status given by a person on a day: reviewed (signed or not)
//   with its reviewer and review date, approved or rejected with its
//   approver and approval date;
// - colonies in no colour class not beyond the count;
// - the record's parameter set (parametre_plausible);
// - a disc's category among the interpretation codes, its numbering angle
//   within two turns either way;
// - the total concentration: the one the count, the volume and the dilution
//   give (concentration_coherente), and each colour class's the same way
//   (concentrations_classes_coherentes);
// - texts without control characters (tabs and, in a comment, a history
//   entry, a remark or a rule's note, line breaks aside): comments, history
//   entries, set, standard, rules, antibiotic and person names;
// - a field of 0 or a float of full precision, a dilution's number or
//   mantissa the same;
// - the counted volume at most the plated volume (but on a spiral plate);
// - colour classes: at most seven, counts only in the record's classes
//   (the excluded colour's and the set's categories among them), colonies
//   in no class not beyond the count of a count with classes;
// - each zone's millimetres those of its ring's pixels at the picture's
//   field and height (zones_mm_coherentes). A disc radius of 0 beside
//   discs found is not refused: sessions the program wrote hold it.
// The session writers refuse a record this table refuses, before a byte
// is written (verifie_chiffres_a_ecrire); the readers refuse the file.
bool date_plausible(const CString& texte);
bool heure_plausible(const CString& texte);

// The moment the dates of a record or a session are held to, on this
// thread, while it lives: a reader gives the moment its file was written
// (moment_ecriture_fichier). Without one, the clock's now: a writer writes
// no date later than the day it writes, so what it writes reads back.
class DatesJusquA {
public:
    explicit DatesJusquA(std::int64_t secondes_depuis_1970);
    ~DatesJusquA();
    DatesJusquA(const DatesJusquA&) = delete;
    DatesJusquA& operator=(const DatesJusquA&) = delete;

private:
    std::optional<std::int64_t> m_avant;
};
// When the file at `chemin` was last written (its modification time); the
// clock's now when it has none (bytes in memory, a name that is gone).
std::int64_t moment_ecriture_fichier(const CString& chemin);
// A breakpoint in mm, within a metre either way: the one bound of the
// session readers and of the rules-file reader, so that no breakpoint a
// session records makes it unreadable.
bool seuil_plausible(int seuil_mm);
// The recorded total concentration is the one its count, volume and dilution
// give: not computable, never computed (1), cleared with its count (0), or
// that figure.
bool concentration_coherente(const CEchantillon_compteur& echantillon);
// The same for each colour class of a count with classes: its recorded
// concentration is not computed (0), not computable, or the one its class
// count gives in the record's volume (a class counted on the counted part of
// the dish) or the plated volume (a class typed by hand), at the record's
// dilution. A spiral plate's class volumes are those of the rings its count
// reached, which the record does not keep: not held.
bool concentrations_classes_coherentes(const CEchantillon_compteur& echantillon);

// The record's own parameter set, as a set editor, a set file of any
// layout and the readers of older records leave it: the inoculation, plater,
// deposition, medium and marking colour among their codes; the dish, the
// debris size and the volumes finite, not negative, within a metre and a
// litre; the CFU limits not negative; the sensitivities within their
// sliders' range (the counting one lowered by the 12 the first layout
// takes off).
bool parametre_plausible(const Cparametre& parametre);
// The zone set's: up to 16 antibiotics, a disc kind, disc diameter code and
// standard among their codes.
bool parametre_plausible(const Cparametre_antibio& parametre);

// A session's own texts, held to the records' table: its creation date and
// time as a record's, its creator and current set's name without a control
// character (tabs aside), its comment the same (line breaks aside).
bool textes_session_plausibles(const CString& date, const CString& heure, const CString& utilisateur,
                               const CString& commentaire, const CString& nom_parametre = CString());

// The refusal of a session file holding a record whose figures no
// laboratory can measure: names the file, the sample's number and its rank
// in the file.
class CEchantillonInvraisemblable : public CArchiveException {
public:
    CEchantillonInvraisemblable(const CString& fichier, const CString& numero, int rang)
        : CArchiveException(genericException, fichier), m_numero(numero), m_rang(rang)
    {
    }
    CString GetErrorMessage() const override;

    CString m_numero;
    int m_rang;  // from 1
};

// Throws CEchantillonInvraisemblable when the record read as the `rang`-th
// of `fichier` is not plausible.
template <class Echantillon>
void verifie_chiffres_lus(const Echantillon& echantillon, const CString& fichier, int rang)
{
    if (!chiffres_plausibles(echantillon))
        throw CEchantillonInvraisemblable(fichier, echantillon.m_numero, rang);
}

// The refusal of a session write holding a record the readers would refuse:
// names the sample; nothing of the file was written.
class CEchantillonNonEnregistrable : public CArchiveException {
public:
    CEchantillonNonEnregistrable(const CString& fichier, const CString& numero)
        : CArchiveException(genericException, fichier), m_numero(numero)
    {
    }
    CString GetErrorMessage() const override;

    CString m_numero;
};

// Before a session writer writes anything: throws
// CEchantillonNonEnregistrable for the first record of `echantillons`
// (pointers or owning pointers) the table refuses.
template <class Liste>
void verifie_chiffres_a_ecrire(const Liste& echantillons, const CString& fichier)
{
    for (const auto& echantillon : echantillons)
        if (!chiffres_plausibles(*echantillon))
            throw CEchantillonNonEnregistrable(fichier, echantillon->m_numero);
}
