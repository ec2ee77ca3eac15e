// Where the figures a record may hold end: each bound is met by a record
// that is still read, and passed by one that is refused as damage.

#include "model/echantillons/chiffres_plausibles.h"

#include "tests/model/echantillons/sessions_deux_echantillons.h"

#include "analysis/comptage/etapes_comptage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/images_incluses.h"

#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Ceiling for a count when the record gives no picture size: one colony per pixel of the largest
// square picture, so the side times itself. The first rows of the counter table sit on this
// product and one above it. Once a size is recorded, that picture's own pixels take over as the
// limit.
constexpr int PIXELS_MAX_SANS_IMAGE = COTE_MAX_IMAGE * COTE_MAX_IMAGE;

// When the file holding the records of the tables was written: 15 December
// 2026 at 18:00, local time.
const std::int64_t ECRITURE =
    std::chrono::system_clock::to_time_t(local_time_point(2026, 12, 15, 18, 0, 0));

// One row of a table: a label, one change, and the verdict expected after it. The change is
// applied to a valid record built anew for the row, so rows cannot affect each other and their
// order does not matter. A refused row should break a single rule; otherwise it would still pass
// if the rule it names were lost.
struct CasCompteur {
    const char* nom;
    std::function<void(CEchantillon_compteur&)> change;
    bool plausible;
};

// Takes the height first, then the width, so image(e, 1944, 2592) records a picture 2592 pixels
// wide. Swapping the two would go unnoticed by the pixel counts, whose product is the same, but
// not by the header checks, which compare each side.
void image(CEchantillon_compteur& e, int hauteur, int largeur)
{
    e.m_hauteur_image = hauteur;
    e.m_largeur_image = largeur;
}

// These rows come in pairs around a bound: the last value accepted, then the first one refused.
// They run on a record without dates or a recorded picture size unless the row sets them, so they
// exercise the size, volume and field limits without the relations tested further down.
const CasCompteur CAS_COMPTEUR[] = {
    {"count of the largest picture counted, no size recorded",
     [](CEchantillon_compteur& e) { e.m_nombre_ufc = PIXELS_MAX_SANS_IMAGE; }, true},
    {"one more", [](CEchantillon_compteur& e) { e.m_nombre_ufc = PIXELS_MAX_SANS_IMAGE + 1; }, false},
    {"class count one more", [](CEchantillon_compteur& e) { e.m_ufc_classe[3] = PIXELS_MAX_SANS_IMAGE + 1; }, false},
    {"forced 9999 on a 100 x 100 picture",
     [](CEchantillon_compteur& e) {
         // 100 x 100 gives 10,000 pixels, so a forced total of 9999 still fits, one below the
         // limit.
         image(e, 100, 100);
         e.m_nombre_ufc = 9999;
     },
     true},
    // An instrument picture larger than an import leaves: its own pixels.
    {"count within a 2592 x 1944 picture",
     [](CEchantillon_compteur& e) {
         // 1944 x 2592 is 5,038,848 pixels, more than the 4,194,304 of a 2048-pixel square. The
         // count equals the pixel number exactly, which shows that the bound is inclusive and that
         // a recorded size can raise the limit as well as lower it.
         image(e, 1944, 2592);
         e.m_nombre_ufc = 1944 * 2592;
     },
     true},
    {"count beyond a 640 x 480 picture",
     [](CEchantillon_compteur& e) {
         // 480 x 640 is 307,200, so this is 307,201. It is put in a class slot while the total
         // stays at 42, which shows that the pixel limit holds for the class counts and not for
         // the total alone.
         image(e, 480, 640);
         e.m_ufc_classe[0] = 480 * 640 + 1;
     },
     false},
    {"a litre",
     [](CEchantillon_compteur& e) {
         // The plated volume is raised along with the counted one, because a counted volume above
         // the plated volume is refused outside spiral plates. Changing m_volume alone could fail
         // for that relation instead of for the litre.
         e.m_parametre.m_volume_inocule = 1000.0f;
         e.m_volume = 1000.0f;
     },
     true},
    {"above a litre",
     [](CEchantillon_compteur& e) {
         e.m_parametre.m_volume_inocule = 1000.0f;
         e.m_volume = 1000.1f;
     },
     false},
    {"a field of a metre", [](CEchantillon_compteur& e) { e.m_champ_mm = 1000.0f; }, true},
    {"a field above a metre", [](CEchantillon_compteur& e) { e.m_champ_mm = 1000.1f; }, false},
};

// The inhibition zone counterpart of CasCompteur, with the same contract: a change made to a new
// valid record, and the verdict expected from the overload of chiffres_plausibles for that record
// type.
struct CasAntibio {
    const char* nom;
    std::function<void(CEchantillon_antibio&)> change;
    bool plausible;
};

// The literals 2048 and 2049 bracket the disc radius when no picture size is recorded. The zone
// radii are in millimetres and stop at 1000, and the rows reach slots 5 and 15 to show that the
// limit is not checked on the first zone only.
const CasAntibio CAS_ANTIBIO[] = {
    {"disc radius of the largest side, no size recorded", [](CEchantillon_antibio& e) { e.m_rayon_disques = 2048; },
     true},
    {"one more", [](CEchantillon_antibio& e) { e.m_rayon_disques = 2049; }, false},
    {"disc radius of a 3096 x 4128 picture's side",
     [](CEchantillon_antibio& e) {
         // With a size recorded, the radius is held to the longer side, here 4128, although that
         // is well above the 2048 allowed without a size.
         e.m_hauteur_image = 3096;
         e.m_largeur_image = 4128;
         e.m_rayon_disques = 4128;
         // The base record has 12.5 mm in this slot with no disc radius in pixels behind it. Once
         // both a picture size and a field are known, millimetres are compared with pixels, so the
         // value has to be cleared for the row to test the disc radius alone.
         e.m_rayons_zones[0] = 0.0f;  // no ring measured
     },
     true},
    {"disc radius beyond a 1000-pixel picture",
     [](CEchantillon_antibio& e) {
         // Both sides are 1000, so 1001 is one pixel past the limit whichever side is taken.
         e.m_hauteur_image = e.m_largeur_image = 1000;
         e.m_rayon_disques = 1001;
     },
     false},
    {"no zone", [](CEchantillon_antibio& e) { e.m_rayons_zones[5] = -1.0f; }, true},
    {"zone radius of a metre", [](CEchantillon_antibio& e) { e.m_rayons_zones[5] = 1000.0f; }, true},
    {"zone radius above a metre", [](CEchantillon_antibio& e) { e.m_rayons_zones[15] = 1000.1f; }, false},
    {"a field above a metre", [](CEchantillon_antibio& e) { e.m_champ_mm = 1000.1f; }, false},
};

} // namespace

// Runs without a DatesJusquA object, since the test gives these records no dates. A wrong verdict
// is reported with EXPECT and the loop goes on, so one run shows each row that disagrees, named by
// its trace.
TEST(ChiffresPlausibles, ACounterRecordIsHeldAgainstItsPictureVolumeAndField)
{
    for (const CasCompteur& cas : CAS_COMPTEUR) {
        SCOPED_TRACE(cas.nom);
        CEchantillon_compteur e;
        // The concentration is left at its default. Accepted rows with very different counts show
        // that this default does not tie the count down, unlike the 90 CFU/mL that compte_revu()
        // records.
        e.m_nombre_ufc = 42;
        e.m_volume = 0.1f;
        e.m_champ_mm = 88.9f;
        // Applied after the base figures, so that a row can override them; done earlier, its
        // change to the count, volume or field would be overwritten.
        cas.change(e);
        EXPECT_EQ(chiffres_plausibles(e), cas.plausible);
    }
}

// Same scheme as the counter test. The base holds a field and one zone in millimetres but no
// picture size, so there is no scale to turn pixels into millimetres and 12.5 stands unchallenged
// until a row records a size.
TEST(ChiffresPlausibles, AnInhibitionZoneRecordIsHeldAgainstItsPictureAndField)
{
    for (const CasAntibio& cas : CAS_ANTIBIO) {
        SCOPED_TRACE(cas.nom);
        CEchantillon_antibio e;
        e.m_champ_mm = 88.9f;
        e.m_rayons_zones[0] = 12.5f;
        cas.change(e);
        EXPECT_EQ(chiffres_plausibles(e), cas.plausible);
    }
}

namespace {

// A counted record as the program keeps it: 9 CFU in 0.1 mL at 1/1, counted
// on a 200-pixel picture of a 90 mm field, reviewed.
CEchantillon_compteur compte_revu()
{
    // The values agree with each other, and the first row of the table checks that they pass
    // unchanged. If one is edited here, its partners must follow, or rows would be refused for a
    // reason other than the one they name.
    CEchantillon_compteur e;
    e.m_nombre_ufc = 9;
    e.m_volume = 0.1f;
    // 9 colonies in 0.1 mL give 90 CFU/mL. It is computed with the program's own function rather
    // than typed as 90, so that it carries the same rounding; the callback widens the float volume
    // to long double for the division.
    e.m_concentration = concentration_ufc(9, 0.1f, [](float v) { return static_cast<long double>(v); });
    e.m_champ_mm = 90.0f;
    e.m_hauteur_image = e.m_largeur_image = 200;
    // The day of ECRITURE itself, which keeps the base record within the date limit. Rows then
    // move the date forward: one day later is accepted, two days later is refused.
    e.m_date_comptage = u"12/15/2026";
    e.m_heure_comptage = u"16:05:32";
    // A reviewed status needs both a reviewer and a review date. Rows that empty either field are
    // refused, so these three assignments belong together.
    e.m_statut_revision = STATUT_REVISE;
    e.m_reviseur = u"ann";
    e.m_date_revision = u"12/15/2026";
    // The order is mean, smallest, largest. The mean has to lie within the other two: the row that
    // lowers it to 0.5, under a smallest of 0.8, is refused.
    e.m_diametres = {1.5, 0.8, 2.4};
    return e;
}

// The same count in two colour classes (3 and 6 colonies, none outside
// them), each class's concentration computed as the program computes it:
// its count in the record's volume.
void en_classes(CEchantillon_compteur& e)
{
    // Two classes occupy slots 1 and 2; slot 0 is for colonies in no class. Slots 0 to 2 are
    // overwritten here, so a row calls this first and makes its own change afterwards. The volume
    // must already be set, as the concentrations are divided by it.
    e.m_nombre_classes = 2;
    const int comptes[] = {0, 3, 6};
    // Runs to 2 inclusive, to cover slot 0 and both classes. In 0.1 mL the counts 0, 3 and 6
    // become 0, 30 and 60 CFU/mL, and they add up to the record's total of 9.
    for (int c = 0; c <= 2; ++c) {
        e.m_ufc_classe[c] = comptes[c];
        e.m_concentration_classe[c] =
            concentration_ufc(comptes[c], e.m_volume, [](float v) { return static_cast<long double>(v); });
    }
}

// What the byte-change sweep of a session found taken as figures, and the
// forms the program's own dates and times take on every desktop.
const CasCompteur CAS_CHAMPS_COMPTEUR[] = {
    {"as recorded", [](CEchantillon_compteur&) {}, true},
    {"day and month of a French desktop", [](CEchantillon_compteur& e) { e.m_date_comptage = u"15/12/2026"; }, true},
    {"year first", [](CEchantillon_compteur& e) { e.m_date_comptage = u"2026-12-15"; }, true},
    {"no date", [](CEchantillon_compteur& e) { e.m_date_comptage = CString(); }, true},
    {"a 29 February", [](CEchantillon_compteur& e) { e.m_date_comptage = u"02/29/2024"; }, true},
    {"a 29 February of no leap year", [](CEchantillon_compteur& e) { e.m_date_comptage = u"02/29/2026"; }, false},
    {"month 15", [](CEchantillon_compteur& e) { e.m_date_comptage = u"22/15/2026"; }, false},
    {"a date with a letter for a figure", [](CEchantillon_compteur& e) { e.m_date_comptage = u"12/1\u8030/2026"; },
     false},
    {"time of the afternoon", [](CEchantillon_compteur& e) { e.m_heure_comptage = u"4:05:32 PM"; }, true},
    {"time without seconds", [](CEchantillon_compteur& e) { e.m_heure_comptage = u"16:05"; }, true},
    {"a time with a character for a figure", [](CEchantillon_compteur& e) { e.m_heure_comptage = u"16:05:3\u8030"; },
     false},
    {"hour 26", [](CEchantillon_compteur& e) { e.m_heure_revision = u"26:05:32"; }, false},
    {"a history entry's date", [](CEchantillon_compteur& e) {
         // 32 can be neither a day nor a month, so no order of the fields makes this date
         // readable. The time is valid, leaving the date as the only reason for the refusal.
         CEntree_historique h;
         h.m_date = u"12/32/2026";
         h.m_heure = u"16:05:32";
         e.m_historique.push_back(h);
     }, false},
    // Held to the day the file was written (15 December 2026, 18:00 in
    // these tests), a day's grace for clocks.
    {"a count the day after the writing", [](CEchantillon_compteur& e) { e.m_date_comptage = u"12/16/2026"; }, true},
    {"a count two days after the writing", [](CEchantillon_compteur& e) { e.m_date_comptage = u"12/17/2026"; },
     false},
    {"a count in year 9999", [](CEchantillon_compteur& e) { e.m_date_comptage = u"12/17/9999"; }, false},
    {"a count in year 9999, year first", [](CEchantillon_compteur& e) { e.m_date_comptage = u"9999-12-17"; }, false},
    {"a review in year 9999", [](CEchantillon_compteur& e) { e.m_date_revision = u"12/15/9999"; }, false},
    {"an approval in year 9999", [](CEchantillon_compteur& e) {
         // An approver is given because an approved record without one is refused in its own row;
         // here the year has to be what fails.
         e.m_statut_revision = STATUT_APPROUVE;
         e.m_approbateur = u"bob";
         e.m_date_approbation = u"12/15/9999";
     }, false},
    {"a history entry in year 9999", [](CEchantillon_compteur& e) {
         // The date is well formed, so only the limit set by the day of writing can refuse it.
         // History entries are thus held to that limit just as the count, review and approval
         // dates are.
         CEntree_historique h;
         h.m_date = u"12/15/9999";
         h.m_heure = u"16:05:32";
         e.m_historique.push_back(h);
     }, false},
    {"review status 255", [](CEchantillon_compteur& e) { e.m_statut_revision = 255; }, false},
    {"review status rejected by an approver on a day",
     [](CEchantillon_compteur& e) {
         // A rejection uses the approver and approval date fields. The date is one day after the
         // writing, so the row also passes through the day of grace for this field.
         e.m_statut_revision = STATUT_REJETE;
         e.m_approbateur = u"bob";
         e.m_date_approbation = u"12/16/2026";
     },
     true},
    {"reviewed with no reviewer", [](CEchantillon_compteur& e) { e.m_reviseur = CString(); }, false},
    {"reviewed with no review date", [](CEchantillon_compteur& e) { e.m_date_revision = CString(); }, false},
    {"review signed with no reviewer",
     [](CEchantillon_compteur& e) {
         // A signed review needs its reviewer as much as a plain one; the review date of the base
         // record is left in place.
         e.m_statut_revision = STATUT_REVISION_SIGNEE;
         e.m_reviseur = CString();
     },
     false},
    {"approved with no approver", [](CEchantillon_compteur& e) { e.m_statut_revision = STATUT_APPROUVE; }, false},
    {"not reviewed, no reviewer",
     [](CEchantillon_compteur& e) {
         // An empty reviewer and date are refused only beside a status that claims a review.
         // Clearing all three gives a consistent record that nobody has reviewed yet.
         e.m_statut_revision = STATUT_NON_REVISE;
         e.m_reviseur = CString();
         e.m_date_revision = CString();
     },
     true},
    {"colonies in no class above the total",
     [](CEchantillon_compteur& e) {
         // Slot 0 holds 10 against a total of 9. Its concentration is zeroed, which counts as
         // never computed, so the mismatch between count and concentration cannot be what refuses
         // the row.
         en_classes(e);
         e.m_ufc_classe[0] = 10;
         e.m_concentration_classe[0] = 0.0f;
     },
     false},
    {"colonies in no class: all of them",
     [](CEchantillon_compteur& e) {
         // Slot 0 may equal the total. Slots 1 and 2 still hold 3 and 6, which makes 18 over the
         // three slots, so the row also shows that the sum of the slots is not held to the total.
         en_classes(e);
         e.m_ufc_classe[0] = 9;
         e.m_concentration_classe[0] = 0.0f;
     },
     true},
    // The record's own parameter set.
    {"sensitivity -2,147,483,598", [](CEchantillon_compteur& e) { e.m_parametre.m_sensibilite = -2147483598; }, false},
    {"sensitivity of the first set layout (-12)", [](CEchantillon_compteur& e) { e.m_parametre.m_sensibilite = -12; },
     true},
    {"sensitivity 101", [](CEchantillon_compteur& e) { e.m_parametre.m_sensibilite = 101; }, false},
    {"colour sensitivity -1", [](CEchantillon_compteur& e) { e.m_parametre.m_sensibilite_couleur = -1; }, false},
    {"dish diameter -86 mm", [](CEchantillon_compteur& e) { e.m_parametre.m_diametre_boite = -86.0f; }, false},
    {"dish diameter NaN", [](CEchantillon_compteur& e) { e.m_parametre.m_diametre_boite = std::nanf(""); }, false},
    {"dish diameter of a large dish", [](CEchantillon_compteur& e) { e.m_parametre.m_diametre_boite = 145.0f; }, true},
    {"plated volume -inf",
     [](CEchantillon_compteur& e) { e.m_parametre.m_volume_inocule = -std::numeric_limits<float>::infinity(); }, false},
    {"spiral volume above a litre", [](CEchantillon_compteur& e) { e.m_parametre.m_volume_spirale = 1e6f; }, false},
    {"an area volume NaN", [](CEchantillon_compteur& e) { e.m_parametre.m_volumes_secteurs[12] = std::nanf(""); },
     false},
    {"debris size -0.5 mm", [](CEchantillon_compteur& e) { e.m_parametre.m_diametre_debris = -0.5f; }, false},
    {"medium code 33", [](CEchantillon_compteur& e) { e.m_parametre.m_milieu = 33; }, false},
    {"medium code 0", [](CEchantillon_compteur& e) { e.m_parametre.m_milieu = 0; }, false},
    {"the last medium", [](CEchantillon_compteur& e) { e.m_parametre.m_milieu = MILIEU_EASY_PLATE_SA; }, true},
    {"plater code 6", [](CEchantillon_compteur& e) { e.m_parametre.m_ensemenceur = 6; }, false},
    {"inoculation code 9", [](CEchantillon_compteur& e) { e.m_parametre.m_type_ensemencement = 9; }, false},
    {"deposition code -1", [](CEchantillon_compteur& e) { e.m_parametre.m_mode_depot = -1; }, false},
    {"marking colour 5", [](CEchantillon_compteur& e) { e.m_parametre.m_couleur_marquage = 5; }, false},
    {"CFU limit -30", [](CEchantillon_compteur& e) { e.m_parametre.m_ufc_min = -30; }, false},
    {"characteristic CFU limit -1",
     [](CEchantillon_compteur& e) { e.m_parametre.m_ufc_caracteristiques_max = -1; }, false},
    {"review status INT_MIN", [](CEchantillon_compteur& e) { e.m_statut_revision = -2147483647 - 1; }, false},
    {"limit status 3", [](CEchantillon_compteur& e) { e.m_statut_limite_total = 3; }, false},
    {"maximum colony diameter of 127,795.2 mm",
     [](CEchantillon_compteur& e) { e.m_diametres.max = 127795.2; }, false},
    {"a colony wider than twice the field", [](CEchantillon_compteur& e) { e.m_diametres_classe[1] = {190, 190, 190}; },
     false},
    {"mean below the smallest", [](CEchantillon_compteur& e) { e.m_diametres = {0.5, 0.8, 2.4}; }, false},
    {"count 9 -> 32,777 at 90 CFU/mL", [](CEchantillon_compteur& e) { e.m_nombre_ufc = 32777; }, false},
    {"concentration 90 -> 91", [](CEchantillon_compteur& e) { e.m_concentration = 91.0f; }, false},
    {"dilution 0 beside a concentration", [](CEchantillon_compteur& e) { e.m_taux_dilution = CTauxDilution(0, 1); },
     false},
    {"dilution 0, concentration not computable",
     [](CEchantillon_compteur& e) {
         // A dilution of 0 gives no concentration, and the marker concentration_non_calculable is
         // the value that agrees with it. The row before keeps the 90 CFU/mL beside the same
         // dilution and is refused.
         e.m_taux_dilution = CTauxDilution(0, 1);
         e.m_concentration = concentration_non_calculable;
     },
     true},
    {"class counts beside their concentrations", [](CEchantillon_compteur& e) { en_classes(e); }, true},
    {"class count 6 -> 32,774 beside its 60 CFU/mL",
     [](CEchantillon_compteur& e) {
         // The 200 x 200 picture has 40,000 pixels, so the pixel limit alone would let 32,774
         // through. It is the recorded 60 CFU/mL that gives the damage away, since in 0.1 mL it
         // stands for 6 colonies.
         en_classes(e);
         e.m_ufc_classe[2] = 32774;
     },
     false},
    {"class concentration 30 -> 31",
     [](CEchantillon_compteur& e) {
         // 3 colonies in 0.1 mL make 30, so 31 is over 3 % away, far more than rounding can
         // explain.
         en_classes(e);
         e.m_concentration_classe[1] = 31.0f;
     },
     false},
    {"class concentration within the rounding of an older file",
     [](CEchantillon_compteur& e) {
         // Turns 30 into about 30.0015, a relative difference of 0.005 %. The comparison therefore
         // needs a tolerance: an exact one would refuse files whose concentrations were rounded
         // differently.
         en_classes(e);
         e.m_concentration_classe[1] *= 1.00005f;
     },
     true},
    {"class typed by hand: its count in the plated volume",
     [](CEchantillon_compteur& e) {
         // 6 colonies in the plated 0.25 mL give 24 CFU/mL, where the counted 0.1 mL would give
         // 60. A class concentration may agree with either volume, while the total keeps its 90
         // from the counted one.
         en_classes(e);
         e.m_parametre.m_volume_inocule = 0.25f;
         e.m_concentration_classe[2] = 24.0f;
     },
     true},
    {"class concentration never computed", [](CEchantillon_compteur& e) {
         // A class concentration of 0 is read as not computed and accepted, even though class 2
         // still holds 6 colonies.
         en_classes(e);
         e.m_concentration_classe[2] = 0.0f;
     }, true},
    {"class concentration not computable", [](CEchantillon_compteur& e) {
         // The marker is accepted for a class even where its count and volume would allow a
         // concentration to be computed.
         en_classes(e);
         e.m_concentration_classe[2] = concentration_non_calculable;
     }, true},
    {"class concentration beside a dilution that gives none",
     [](CEchantillon_compteur& e) {
         // The total carries the marker, as a dilution of 0 requires, but the classes keep their
         // 30 and 60. No such figures can come from that dilution, so the classes are what refuse
         // the record.
         en_classes(e);
         e.m_taux_dilution = CTauxDilution(0, 1);
         e.m_concentration = concentration_non_calculable;
     },
     false},
    {"a figure left in a class past the count's classes",
     [](CEchantillon_compteur& e) {
         // With two classes, slot 4 is unused. A leftover concentration there is ignored as long
         // as its count is 0; a count in an unused slot is another matter, as the row with 4
         // colonies in slot 5 shows.
         en_classes(e);
         e.m_ufc_classe[4] = 0;
         e.m_concentration_classe[4] = 77.0f;
     },
     true},
    {"a spiral plate's class volumes are not recorded",
     [](CEchantillon_compteur& e) {
         // 1234 agrees with neither volume for 6 colonies, and would be refused on another kind of
         // plate. For a spiral plate there is no recorded volume to check a class against, so the
         // relation is skipped.
         en_classes(e);
         e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
         e.m_concentration_classe[2] = 1234.0f;
     },
     true},
    // Relations between fields, and texts.
    {"counted volume above the plated volume (an area of 400 %)",
     [](CEchantillon_compteur& e) { e.m_parametre.m_volume_inocule = 0.025f; }, false},
    {"counted volume: all of the plated volume",
     [](CEchantillon_compteur& e) { e.m_parametre.m_volume_inocule = 0.1f; }, true},
    {"a spiral plate's counted volume is its rings'",
     [](CEchantillon_compteur& e) {
         // The same 0.1 mL counted against 0.025 mL plated that is refused as an area of 400 %.
         // Only the inoculation type differs, so the comparison of the two volumes must look at it
         // first.
         e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
         e.m_parametre.m_volume_inocule = 0.025f;
     },
     true},
    {"a subnormal dilution mantissa (1.4e-45e-1)",
     [](CEchantillon_compteur& e) {
         // m_valeur holds the bits of a float, not its value: the integer 1 is the smallest
         // subnormal, about 1.4e-45. The marker keeps the concentration out of the verdict,
         // leaving the mantissa as the reason for the refusal.
         e.m_taux_dilution = CTauxDilution(u"1e-1", true);
         e.m_taux_dilution.m_valeur = 1;  // the float 1.4e-45
         e.m_concentration = concentration_non_calculable;
     },
     false},
    {"a dilution mantissa of 2.5", [](CEchantillon_compteur& e) {
         // A mantissa need not be 1. The concentration is set to the marker so that the base's 90,
         // computed at 1/1, does not clash with the new dilution.
         e.m_taux_dilution = CTauxDilution(u"2.5e-1", true);
         e.m_concentration = concentration_non_calculable;
     }, true},
    {"a field of 2.8e-39 mm", [](CEchantillon_compteur& e) { e.m_champ_mm = 2.8e-39f; }, false},
    {"no field", [](CEchantillon_compteur& e) { e.m_champ_mm = 0.0f; }, true},
    // A total forced on a count without classes leaves its engine's figure.
    {"a total of 0 forced on 255 colonies, no classes",
     [](CEchantillon_compteur& e) {
         // 255 colonies in slot 0 exceed the total of 0, which is refused when there are classes.
         // Without them the rule does not apply. The concentration goes to 0 with the total,
         // because those two must still agree.
         e.m_nombre_ufc = 0;
         e.m_concentration = 0;
         e.m_ufc_classe[0] = 255;
     },
     true},
    {"colonies in a class the record does not have",
     [](CEchantillon_compteur& e) {
         // The 4 colonies fit within both the total and the picture; they are refused for their
         // slot alone, since the record has only classes 1 and 2.
         en_classes(e);
         e.m_ufc_classe[5] = 4;
     },
     false},
    {"the excluded colour's colonies after the classes",
     [](CEchantillon_compteur& e) {
         // When a colour is excluded, its colonies go into the slot just after the last class,
         // here slot 3 for two classes. The check on unused slots has to allow that one slot, and
         // only with the flag set.
         en_classes(e);
         e.m_parametre.m_couleur_exclue = true;
         e.m_ufc_classe[3] = 4;
     },
     true},
    {"eight colour classes", [](CEchantillon_compteur& e) { e.m_nombre_classes = 8; }, false},
    // A set keeps a pair of limits as typed, and a count copies it.
    {"minimum above the maximum, as a set keeps it",
     [](CEchantillon_compteur& e) {
         // Each limit is checked for its own range, and a negative one is refused, but the two are
         // not compared with each other. Adding such a comparison would make records copied from
         // these sets unreadable.
         e.m_parametre.m_ufc_min = 300;
         e.m_parametre.m_ufc_max = 30;
     },
     true},
    {"a comment of two lines", [](CEchantillon_compteur& e) { e.m_commentaire = u"plate read\r\nagain"; }, true},
    {"a control character in the comment", [](CEchantillon_compteur& e) { e.m_commentaire = u"plate\x01read"; },
     false},
    {"a control character in a history entry",
     [](CEchantillon_compteur& e) {
         // The entry has no date or time, both of which may be empty, so the escape character in
         // its text is what gets the record refused.
         CEntree_historique h;
         h.m_texte = u"colony\x1b added";
         e.m_historique.push_back(h);
     },
     false},
    {"a line break in the set's name", [](CEchantillon_compteur& e) { e.m_parametre.m_nom = u"PCA\n2"; }, false},
    {"a control character in the reviewer's name", [](CEchantillon_compteur& e) { e.m_reviseur = u"a\x7fn"; },
     false},
    {"cleared count", [](CEchantillon_compteur& e) {
         // No colonies in 0.1 mL make 0 CFU/mL, so both figures must be cleared together. Clearing
         // only the count would leave it beside 90.
         e.m_nombre_ufc = 0;
         e.m_concentration = 0;
     }, true},
    {"a kept picture of size 0 x 0",
     [](CEchantillon_compteur& e) {
         // A size in bytes other than 0 says that a picture is kept, and a kept picture must have
         // dimensions. The same 0 x 0 is accepted on records that keep none.
         e.m_images[0] = {u"/data/plate.png", 1234};
         e.m_hauteur_image = e.m_largeur_image = 0;
     },
     false},
    {"an added mark off the picture",
     [](CEchantillon_compteur& e) {
         // Only x is off the 200-pixel picture; y is valid, so the check has to test each
         // coordinate separately.
         CMarque_colonie m;
         m.x = 65310;
         m.y = 10;
         e.m_colonies_ajoutees.AddTail(m);
     },
     false},
    {"an added mark on the picture",
     [](CEchantillon_compteur& e) {
         // 199 is the last column of a 200-pixel picture, counting from 0.
         CMarque_colonie m;
         m.x = 199;
         m.y = 10;
         e.m_colonies_ajoutees.AddTail(m);
     },
     true},
    {"a dish outline far off the picture", [](CEchantillon_compteur& e) { e.m_mire.m_centre = CPoint(100, 65380); },
     false},
};

// Base record for the zone table: one disc in the centre of a 150-pixel picture, with a zone of 40
// pixels. At 88.9 mm across, that is 40 x 88.9 / 150, about 23.7 mm. The pixel and millimetre
// radii must be changed together, as must the size or the field they depend on.
CEchantillon_antibio zones_lues()
{
    CEchantillon_antibio e;
    e.m_hauteur_image = e.m_largeur_image = 150;
    e.m_champ_mm = 88.9f;
    e.m_date_analyse = u"12/15/2026";
    e.m_heure_analyse = u"16:05:32";
    // In order: x, y, the angle in radians, the zone radius in pixels and the category. Zones and
    // discs share their index, so this disc goes with slot 0 of the radii in millimetres and of
    // the breakpoints.
    e.m_disques[0] = {75, 75, 0.5f, 40.0, 2, {}};
    e.m_seuils_bas[0] = 14;
    e.m_seuils_haut[0] = 17;
    // 40 pixels at 88.9 mm over 150.
    e.m_rayons_zones[0] = static_cast<float>(40.0 * 88.9f / 150);
    return e;
}

// Each row changes a new record from zones_lues(). One literal below is split after its \x01
// because C and A are hexadecimal digits: written in one piece, the escape would swallow them and
// name another character.
const CasAntibio CAS_CHAMPS_ANTIBIO[] = {
    {"as recorded", [](CEchantillon_antibio&) {}, true},
    {"a disc at x = 65,310 on a 150-pixel picture", [](CEchantillon_antibio& e) { e.m_disques[0].x = 65310; }, false},
    {"a disc at the picture's edge", [](CEchantillon_antibio& e) { e.m_disques[0].x = 150; }, true},
    {"breakpoint 65,294", [](CEchantillon_antibio& e) { e.m_seuils_haut[0] = 65294; }, false},
    {"breakpoint -2,147,483,629", [](CEchantillon_antibio& e) { e.m_seuils_bas_2[3] = -2147483629; }, false},
    {"a negative range bound", [](CEchantillon_antibio& e) { e.m_seuils_bas_2[0] = -1; }, true},
    {"zone radius -8.3e304 px", [](CEchantillon_antibio& e) { e.m_disques[0].rayon_zone = -8.3e304; }, false},
    {"zone radius beyond the picture", [](CEchantillon_antibio& e) { e.m_disques[0].rayon_zone = 301; }, false},
    {"analysis date month 15", [](CEchantillon_antibio& e) { e.m_date_analyse = u"22/15/2026"; }, false},
    {"an analysis in year 9999", [](CEchantillon_antibio& e) { e.m_date_analyse = u"12/17/9999"; }, false},
    {"an analysis two days after the writing", [](CEchantillon_antibio& e) { e.m_date_analyse = u"17.12.2026"; },
     false},
    {"a history entry in year 9999", [](CEchantillon_antibio& e) {
         CEntree_historique h;
         h.m_date = u"12/15/9999";
         h.m_heure = u"16:05:32";
         e.m_historique.push_back(h);
     }, false},
    {"analysis time 16:05:3x", [](CEchantillon_antibio& e) { e.m_heure_analyse = u"16:05:3\u8030"; }, false},
    {"a kept picture of size 0 x 0",
     [](CEchantillon_antibio& e) {
         // The byte size marks a picture as kept, as it does for the counter, so dimensions of 0 x
         // 0 contradict it.
         e.m_taille_image = 1234;
         e.m_hauteur_image = e.m_largeur_image = 0;
     },
     false},
    // Disc fields.
    {"disc category 2,147,483,647", [](CEchantillon_antibio& e) { e.m_disques[0].categorie = 2147483647; }, false},
    {"disc category not interpreted", [](CEchantillon_antibio& e) { e.m_disques[0].categorie = -1; }, true},
    {"disc category NC", [](CEchantillon_antibio& e) { e.m_disques[0].categorie = 7; }, true},
    {"disc category -2", [](CEchantillon_antibio& e) { e.m_disques[0].categorie = -2; }, false},
    {"disc angle -1.7e38", [](CEchantillon_antibio& e) { e.m_disques[0].angle = -1.7e38f; }, false},
    {"disc angle of a full turn", [](CEchantillon_antibio& e) { e.m_disques[0].angle = 6.2831853f; }, true},
    // The record's own parameter set.
    {"16 antibiotics", [](CEchantillon_antibio& e) { e.m_parametre.m_nombre_antibiotiques = 16; }, true},
    {"17 antibiotics", [](CEchantillon_antibio& e) { e.m_parametre.m_nombre_antibiotiques = 17; }, false},
    {"disc kind 4", [](CEchantillon_antibio& e) { e.m_parametre.m_type_disque = 4; }, false},
    {"disc diameter code 5", [](CEchantillon_antibio& e) { e.m_parametre.m_diametre_disque = 5; }, false},
    {"standard 6", [](CEchantillon_antibio& e) { e.m_parametre.m_norme = 6; }, false},
    {"standard CLSI", [](CEchantillon_antibio& e) { e.m_parametre.m_norme = 5; }, true},
    // Relations between fields, and texts.
    {"discs found with a radius", [](CEchantillon_antibio& e) {
         // The disc radius of 20 pixels fits the 150-pixel picture. The next row leaves the radius
         // out and is accepted too, so a radius must not be demanded whenever discs were found.
         e.m_nombre_zones = 1;
         e.m_rayon_disques = 20;
     }, true},
    // As sessions the program wrote hold it.
    {"discs found with a radius of 0", [](CEchantillon_antibio& e) { e.m_nombre_zones = 1; }, true},
    {"a zone's millimetres not its pixels'", [](CEchantillon_antibio& e) { e.m_rayons_zones[0] = 12.5f; }, false},
    {"a zone's millimetres in single precision",
     [](CEchantillon_antibio& e) { e.m_rayons_zones[0] = 40.0f * 88.9f / 150.0f; }, true},
    {"a zone radius dragged to 41 pixels",
     [](CEchantillon_antibio& e) {
         // Pixels and millimetres move together: 41 x 88.9 / 150 is about 24.3 mm. With only the
         // pixels changed, the old 23.7 mm would no longer match and the record would be refused.
         e.m_disques[0].rayon_zone = 41.0;
         e.m_rayons_zones[0] = static_cast<float>(41.0 * 88.9f / 150);
     },
     true},
    {"a field of 2.8e-39 mm", [](CEchantillon_antibio& e) { e.m_champ_mm = 2.8e-39f; }, false},
    {"a control character in the comment", [](CEchantillon_antibio& e) { e.m_commentaire = u"ok\x02"; }, false},
    {"a control character in the standard's name", [](CEchantillon_antibio& e) { e.m_norme = u"EU\x01" u"CAST"; },
     false},
    {"a control character in an antibiotic's name",
     [](CEchantillon_antibio& e) { e.m_noms_antibiotiques[0] = u"Amox\x03"; }, false},
    {"a remark of two lines", [](CEchantillon_antibio& e) { e.m_remarques[0] = u"halo\nread twice"; }, true},
    {"a line break in the set's name", [](CEchantillon_antibio& e) { e.m_parametre.m_nom = u"Set\nAB"; }, false},
};

// The session's own texts, as the readers of both formats take them.
struct CasTextes {
    const char* nom;
    const char16_t* date;
    // Holds its own length, because some rows have a NUL inside the text. A plain pointer would
    // end at that NUL, and the damage would vanish before reaching the check.
    std::u16string heure;
    std::u16string utilisateur;
    bool plausibles;
    // Has a default so that most rows can leave it out. It must stay the last member, since an
    // aggregate can only omit its trailing ones.
    const char16_t* nom_parametre = u"Default parameters";
};

// The rows with a NUL pass an explicit length, as in 8 characters for the time, NUL included. The
// set name has stricter rules than a comment: a tab is accepted but a line break is not.
const CasTextes CAS_TEXTES[] = {
    {"as written", u"12/15/2026", u"16:00:00", u"ann", true},
    {"never given", u"", u"", u"", true, u""},
    {"creation date 22/16/2026", u"22/16/2026", u"16:00:00", u"ann", false},
    {"a NUL in the time", u"12/15/2026", std::u16string(u"16:0\0:00", 8), u"ann", false},
    {"a NUL in the creator", u"12/15/2026", u"16:00:00", std::u16string(u"a\0n", 3), false},
    {"created in year 9999", u"12/17/9999", u"16:00:00", u"ann", false},
    {"created two days after the writing", u"12/17/2026", u"16:00:00", u"ann", false},
    {"a control character in the creator", u"12/15/2026", u"16:00:00", u"a\x01n", false},
    {"a control character in the session's set name", u"12/15/2026", u"16:00:00", u"ann", false, u"Default\x01set"},
    {"a line break in the session's set name", u"12/15/2026", u"16:00:00", u"ann", false, u"PCA\n2"},
    {"a tab in the session's set name", u"12/15/2026", u"16:00:00", u"ann", true, u"PCA\t2"},
};

} // namespace

TEST(ChiffresPlausibles, EveryFieldACounterReaderTakesIsHeldToWhatARecordCanHold)
{
    // chiffres_plausibles() takes only the record, so the day of writing reaches it through this
    // object. It needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the first row is checked.
    const DatesJusquA ecriture(ECRITURE);
    for (const CasCompteur& cas : CAS_CHAMPS_COMPTEUR) {
        SCOPED_TRACE(cas.nom);
        CEchantillon_compteur e = compte_revu();
        cas.change(e);
        EXPECT_EQ(chiffres_plausibles(e), cas.plausible);
    }
}

TEST(ChiffresPlausibles, EveryFieldAZoneReaderTakesIsHeldToWhatARecordCanHold)
{
    // Same limit as for the counter records. The rows dated 17 December 2026 or in year 9999
    // depend on it, being otherwise valid dates.
    const DatesJusquA ecriture(ECRITURE);
    for (const CasAntibio& cas : CAS_CHAMPS_ANTIBIO) {
        SCOPED_TRACE(cas.nom);
        CEchantillon_antibio e = zones_lues();
        cas.change(e);
        EXPECT_EQ(chiffres_plausibles(e), cas.plausible);
    }
}

TEST(ChiffresPlausibles, TheSessionsOwnTextsAreHeldToWhatTheProgramWrites)
{
    const DatesJusquA ecriture(ECRITURE);
    for (const CasTextes& cas : CAS_TEXTES) {
        SCOPED_TRACE(cas.nom);
        // The strings are converted whole, not through c_str(), which would cut them at an
        // embedded NUL and make the damaged rows look intact.
        EXPECT_EQ(textes_session_plausibles(cas.date, CString(cas.heure), CString(cas.utilisateur), u"two plates",
                                            cas.nom_parametre),
                  cas.plausibles);
    }
    // A NUL is refused in the comment even as its last character, where it is easily lost; the
    // explicit length of 2 keeps it in the string. The other texts are empty, which is accepted.
    EXPECT_FALSE(textes_session_plausibles(u"", u"", u"", CString(std::u16string(u"x\0", 2))));
    EXPECT_TRUE(textes_session_plausibles(u"", u"", u"", u"two lines\nof comment"));
}


// The picture a record keeps has the size it records, by its header: a file
// the program wrote or the bytes a session gave, PNG or bitmap. Pictures of
// the first 640-wide cameras, which the earlier program recorded with the
// width of the square it showed, stay readable. A header that does not read
// is refused; a picture of another format, or a file gone, is not read.
TEST(ChiffresPlausibles, AKeptPictureHasTheRecordedSizeByItsHeader)
{
    TempFolder dossier;
    const auto fichier = [&](const char* nom, int largeur, int hauteur) {
        const std::filesystem::path chemin = dossier / nom;
        // Gives the path as the records store it, and the bytes written, which serve the rows held
        // in memory. The width comes before the height here, the reverse of image() and of the
        // recorded sizes in the table.
        return std::pair{from_fs_path(chemin), ecrit_petite_image(chemin, largeur, hauteur)};
    };
    // The same .png name is given to whatever bytes are passed, the JPEG ones included. Since
    // those are accepted as another format, the format has to be recognised from the bytes and not
    // from the name.
    const auto memoire = [](const std::string& octets) {
        return std::make_shared<const ImageEnMemoire>(
            ImageEnMemoire{u"e_ann_1_S1_1_A.png", std::vector<std::uint8_t>(octets.begin(), octets.end())});
    };
    const std::string png_200 = fichier("m.png", 200, 200).second;
    std::string ihdr_abime = png_200;
    // A PNG starts with an 8-byte signature and a 4-byte length, so offset 12 is the first letter
    // of the IHDR chunk type. The signature stays intact: the bytes still announce a PNG, and are
    // refused instead of being passed over as another format.
    ihdr_abime[12] = 'X';  // "XHDR"
    // A row fills either the path or the bytes; an empty path selects the bytes. The last two
    // sizes are what the record claims, height first, to be compared with what the header says.
    struct Cas {
        const char* nom;
        CString chemin;       // a file, or
        std::string octets;   // bytes in memory
        int hauteur, largeur; // recorded
        bool plausible;
    };
    const auto [png, octets_png] = fichier("a.png", 200, 200);
    const auto [bmp, octets_bmp] = fichier("a.bmp", 200, 200);
    // 200 wide and 201 high. Recorded as 200 x 200 it is wrong by a single row, so the comparison
    // must be exact.
    const auto [png_201, octets_201] = fichier("b.png", 200, 201);
    const auto [camera, octets_camera] = fichier("c.png", 640, 480);
    // The camera picture is accepted at its full 640 x 480 and as the 480 x 480 square, whose side
    // is the picture's height. The 400 x 400 row shows that the exception covers that one square
    // and not smaller ones.
    const Cas cas[] = {
        {"a PNG of the recorded size", png, {}, 200, 200, true},
        {"a bitmap of the recorded size", bmp, {}, 200, 200, true},
        {"a PNG one row higher", png_201, {}, 200, 200, false},
        {"a bitmap recorded one row lower", bmp, {}, 199, 200, false},
        {"a PNG recorded wider", png, {}, 200, 300, false},
        {"bytes of the recorded size", {}, png_200, 200, 200, true},
        {"bytes of another size", {}, octets_201, 200, 200, false},
        {"bytes whose header does not read", {}, ihdr_abime, 200, 200, false},
        {"bytes of no format the table reads", {}, std::string("\xFF\xD8\xFF\xE0 a JPEG", 12), 200, 200, true},
        {"a file gone", from_fs_path(dossier / "gone.png"), {}, 200, 200, true},
        {"a 640-wide camera picture", camera, {}, 480, 640, true},
        {"the same, recorded as its middle square", camera, {}, 480, 480, true},
        {"the same, recorded as another square", camera, {}, 400, 400, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur compteur;
        image(compteur, c.hauteur, c.largeur);
        CEchantillon_antibio antibio;
        antibio.m_hauteur_image = c.hauteur;
        antibio.m_largeur_image = c.largeur;
        // For files the size is a fixed 100, not their real length. It only has to differ from 0
        // so that a picture counts as kept; the verdict rests on the header's dimensions.
        const int taille = c.chemin.IsEmpty() ? static_cast<int>(c.octets.size()) : 100;
        if (c.chemin.IsEmpty()) {
            compteur.m_images[1] = {CString(), taille};
            compteur.m_images[1].en_memoire = memoire(c.octets);
            antibio.m_image_en_memoire = memoire(c.octets);
        } else {
            compteur.m_images[1] = {c.chemin, taille};
            antibio.m_chemin_image = c.chemin;
        }
        antibio.m_taille_image = taille;
        // The picture check is called alone and then through the full check. Equal results show
        // that chiffres_plausibles() includes it, and that nothing else in these nearly empty
        // records decides the verdict.
        EXPECT_EQ(image_gardee_coherente(compteur), c.plausible);
        EXPECT_EQ(chiffres_plausibles(compteur), c.plausible);
        // The crop was the counter's only.
        const bool recadree = c.largeur == 480 && c.hauteur == 480;
        // For the row recorded as 480 x 480 the zone record is expected to be refused where the
        // counter record is accepted. The other rows have the same verdict for both types.
        EXPECT_EQ(image_gardee_coherente(antibio), c.plausible && !recadree);
        EXPECT_EQ(chiffres_plausibles(antibio), c.plausible && !recadree);
    }
}

namespace {

std::string octets(const std::filesystem::path& chemin) { return read_file(chemin); }

} // namespace

// What the table refuses, a writer refuses before a byte is written: a whole
// save and an append of either mode leave the file as it was, and say which
// sample. (Before, each of these records was written, and the session then
// opened with it.)
TEST(ChiffresPlausibles, TheWritersRefuseWhatTheTableRefusesAndWriteNothing)
{
    TempFolder dossier;
    const std::filesystem::path sca = session_compteur_deux_echantillons(dossier.path());
    const std::filesystem::path bio = session_antibio_deux_echantillons(dossier.path());
    // Copies of both files, taken before any refused save. Each row compares against them byte for
    // byte, so a partial write or a change in the header would show as well as an added record.
    const std::string avant_sca = octets(sca), avant_bio = octets(bio);
    const CasCompteur compteur[] = {
        {"a field of 2.8e-39 mm", [](CEchantillon_compteur& e) { e.m_champ_mm = 2.8e-39f; }, false},
        {"an area of 900 %", [](CEchantillon_compteur& e) { e.m_parametre.m_volume_inocule = 0.01f; }, false},
        {"a control character in the comment", [](CEchantillon_compteur& e) { e.m_commentaire = u"read\x01"; }, false},
        {"colonies in a class the record does not have", [](CEchantillon_compteur& e) { e.m_ufc_classe[6] = 1; },
         false},
        {"a kept picture of another height", [](CEchantillon_compteur& e) { e.m_hauteur_image = 201; }, false},
    };
    for (const CasCompteur& cas : compteur) {
        SCOPED_TRACE(cas.nom);
        CSession_compteur session;
        session.m_vignettes = false;
        session.m_images_incorporees = true;
        auto e = echantillon_compteur_balayage(dossier.path(), 1);
        cas.change(*e);
        // Must stop the test, not just report: a record that passed would be written for real, and
        // the later rows would then be compared with a file already changed. It also has to come
        // before the record is moved into the session.
        ASSERT_FALSE(chiffres_plausibles(*e));
        // The session takes ownership here, so e must not be used after this line.
        session.ajoute_a_la_liste(std::move(e));
        try {
            // A try block is used in place of EXPECT_THROW because the exception itself is
            // examined: it must name the sample, S1. Reaching the next line means that the save
            // went through, which is reported as a failure.
            session.enregistre(from_fs_path(sca), u"set", 0);
            ADD_FAILURE() << "written";
        } catch (const CEchantillonNonEnregistrable& refus) {
            EXPECT_EQ(refus.m_numero, CString(u"S1"));
        }
        EXPECT_EQ(octets(sca), avant_sca);
    }
    const CasAntibio antibio[] = {
        {"a zone's millimetres not its pixels'", [](CEchantillon_antibio& e) { e.m_rayons_zones[1] = 30.0f; }, false},
        {"a control character in the standard's name", [](CEchantillon_antibio& e) { e.m_norme = u"EU\x02"; }, false},
        {"a kept picture of another width",
         [&](CEchantillon_antibio& e) {
             // The record keeps its dimensions and gets a real picture one pixel wider, the
             // opposite of the counter row, which alters the recorded height. The writer therefore
             // has to read the header of the file it is about to include.
             const std::filesystem::path image = dossier / "wide.png";
             ecrit_petite_image(image, e.m_largeur_image + 1, e.m_hauteur_image);
             e.m_chemin_image = from_fs_path(image);
             e.m_taille_image = static_cast<int>(std::filesystem::file_size(image));
         },
         false},
    };
    for (const CasAntibio& cas : antibio) {
        SCOPED_TRACE(cas.nom);
        auto e = echantillon_antibio_test(u"B3", 3);
        cas.change(*e);
        ASSERT_FALSE(chiffres_plausibles(*e));
        CDocument_echantillons doc;
        doc.m_images_incluses = true;
        EnteteSessionAntibio entete;
        // The whole save and the append receive the same record as a borrowed pointer; e keeps it
        // alive until the end of the row. Each call must refuse on its own, as neither goes
        // through the other here.
        EXPECT_THROW(enregistre_session_antibio(from_fs_path(bio), entete, {e.get()}, doc), CEchantillonNonEnregistrable);
        PositionsSessionAntibio positions;
        EXPECT_THROW(ajoute_echantillon_session(from_fs_path(bio), {e.get()}, doc, positions), CEchantillonNonEnregistrable);
        // One comparison after both calls is enough: had either of them written to the file, its
        // bytes would differ from the copy.
        EXPECT_EQ(octets(bio), avant_bio);
    }
}
