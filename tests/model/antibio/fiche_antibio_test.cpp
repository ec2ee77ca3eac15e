// The record dialog's rules without a window: the retained diameter, the
// canvas's corrections applied to a record, and the history of one visit.
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/revue_antibio.h"

#include "tests/model/antibio/fiche_quatre_disques.h"

#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The radius is in mm. It is doubled, rounded to a tenth, then rounded to a whole number, and the
// order matters: 18.48 rounded in one step would give 18, but through 18.5 it gives 19.
TEST(FicheAntibio, RetainedDiameterRoundsToATenthThenHalvesUp)
{
    const struct {
        float rayon;
        int attendu;
    } cas[] = {
        {9.0f, 18},     {9.02f, 18},  {9.22f, 18},  // 18.44 -> 18.4
        {9.24f, 19},                               // 18.48 -> 18.5 -> 19: the tenth first
        {7.225f, 15},                              // 14.45 -> 14.5 (half away from zero) -> 15
        {9.25f, 19},                               // 18.5 exactly: halves up
        {0.0f, 0},      {0.2f, 0},    {0.26f, 1},  // 0.52 -> 0.5 -> 1
        {-0.25f, 0},                               // -0.5 -> -0.5 -> 0
        {-1.0f, -1},                               // no zone measured: -2 -> -1.5, toward zero
    };
    for (const auto& c : cas)
        EXPECT_EQ(diametre_retenu(c.rayon), c.attendu) << c.rayon;
}

CEchantillon_antibio fiche() { return fiche_quatre_disques(); }

// A visit's history, read from the difference between the record and the
// copy the dialog kept: the renumbering first, then discs added and removed
// with the list of diameters, moved discs, changed zones, one entry per
// changed disc or zone however many gestures made the change, each named
// by its antibiotic's name.
TEST(FicheAntibio, HistoryOfOneVisit)
{
    // The change gets the edited record first and the reference copy second. Cases that need
    // another starting state, such as a deleted reference, alter the second one.
    struct Cas {
        const char* quoi;
        std::function<void(CEchantillon_antibio& e, CEchantillon_antibio& r)> change;
        std::vector<std::u16string> attendu;
    };
    // Runs one correction as the dialog does and tells whether it was accepted. The texts gathered
    // on the way are dropped, because the history under test is worked out afterwards from the two
    // records.
    const auto geste = [](CEchantillon_antibio& e, const CorrectionRevue& c) {
        std::vector<CString> textes;
        return corrige_copie(e, c, nombre_antibiotiques_fiche(e), textes);
    };
    // Slot 2 is the third disc. The radius is in picture pixels, 10 to the mm here, so 97.5 is a
    // radius of 9.75 mm and a diameter of 19.5 mm.
    const auto tire_zone_3 = [](double rayon) {
        return [rayon](CEchantillon_antibio& e, OrigineDisques&) { return applique_rayon_zone(e, 2, rayon); };
    };
    // Slot 1 is the second disc, moved 5 pixels along x. No disc changes slot, so the origin table
    // is left alone.
    const auto deplace_disque_2 = [](CEchantillon_antibio& e, OrigineDisques&) {
        return applique_disque_deplace(e, 1, e.m_disques[1].x + 5, e.m_disques[1].y);
    };
    // The canvas's table after a disc added, or the fourth one removed (its
    // place left empty, marked removed).
    const auto ajoute_disque = ajoute_cinquieme_disque;
    // The whole table is copied first, because the record takes a full table of slots and not a
    // single disc.
    const auto retire_disque_4 = [](CEchantillon_antibio& e, OrigineDisques& origine) {
        CDisque_antibiotique disques[NOMBRE_ANTIBIOTIQUES_MAX];
        std::copy(std::begin(e.m_disques), std::end(e.m_disques), disques);
        // A new disc wipes the position and radius; the flags set next are all that this slot
        // keeps.
        disques[3] = CDisque_antibiotique();
        disques[3].drapeaux[DISQUE_INTERPRETE] = 1;
        disques[3].drapeaux[DISQUE_SUPPRIME] = 1;
        // The origins are worked out before the new table is applied, while the record still holds
        // the discs to compare it with.
        origine = origine_disques(e.m_disques, disques, nombre_antibiotiques_fiche(e));
        // The 1 stands for a disc removed, as 0 does for one added. The null pointer asks for no
        // table in return.
        applique_disques(e, disques, 1, nullptr);
        return true;
    };
    const std::vector<Cas> cas = {
        {"nothing changed", [](auto&, auto&) {}, {}},
        {"a ring dragged twice: one entry, from the record's diameter to the last",
         [&](CEchantillon_antibio& e, CEchantillon_antibio&) {
             // The first drag gives 20.5 mm and the second 19.5 mm. The 20.5 appears nowhere in
             // the entry, since only the reference and the final state are compared.
             EXPECT_TRUE(geste(e, tire_zone_3(102.5)));
             EXPECT_TRUE(geste(e, tire_zone_3(97.5)));
         },
         {u"Inhibition zone n°3 NOR Norfloxacin manually changed. Previous diameter : 22.0 mm. New diameter : 19.5 mm"}},
        {"a ring dragged within the same tenth: refused, nothing to tell",
         [&](CEchantillon_antibio& e, CEchantillon_antibio& r) {
             // 90.04 pixels is 18.008 mm, which still reads 18.0 like the 90 pixels already there.
             // The record must then be equal to its reference, with no edited mark left behind.
             EXPECT_FALSE(geste(e, [](CEchantillon_antibio& x, OrigineDisques&) {
                 return applique_rayon_zone(x, 0, 90.04);
             }));
             EXPECT_TRUE(e.est_egal(r));
         },
         {}},
        {"a ring dragged and back: nothing to tell",
         [&](CEchantillon_antibio& e, CEchantillon_antibio&) {
             // 110 pixels is the 22.0 mm the zone started from. Both drags are accepted, yet the
             // final diameter shows no difference.
             EXPECT_TRUE(geste(e, tire_zone_3(97.5)));
             EXPECT_TRUE(geste(e, tire_zone_3(110.0)));
         },
         {}},
        {"a disc added",
         [&](CEchantillon_antibio& e, CEchantillon_antibio&) { EXPECT_TRUE(geste(e, ajoute_disque)); },
         {u"1 disc(s)/well(s)/peni cylinder manually added",
          u"Ø1 : 18.0 mm. Ø2 : 20.0 mm. Ø3 : 22.0 mm. Ø4 : 24.0 mm. Ø5 : 16.0 mm. "}},
        {"a disc removed",
         [&](CEchantillon_antibio& e, CEchantillon_antibio&) { EXPECT_TRUE(geste(e, retire_disque_4)); },
         {u"1 disc(s)/well(s)/peni cylinder manually removed", u"Ø1 : 18.0 mm. Ø2 : 20.0 mm. Ø3 : 22.0 mm. "}},
        {"a disc added, then removed again: it counts as removed",
         [&](CEchantillon_antibio& e, CEchantillon_antibio& r) {
             EXPECT_TRUE(geste(e, ajoute_disque));
             // Without this copy the reference would still have four discs, and the addition and
             // the removal would cancel out.
             r = e;  // kept: the record now holds it
             EXPECT_TRUE(geste(e, [](CEchantillon_antibio& x, OrigineDisques& origine) {
                 CDisque_antibiotique disques[NOMBRE_ANTIBIOTIQUES_MAX];
                 std::copy(std::begin(x.m_disques), std::end(x.m_disques), disques);
                 // The slot is only emptied, with no removed flag, unlike the removal of the
                 // fourth disc above.
                 disques[4] = CDisque_antibiotique();
                 origine = origine_disques(x.m_disques, disques, nombre_antibiotiques_fiche(x));
                 applique_disques(x, disques, 1, nullptr);
                 return true;
             }));
         },
         {u"1 disc(s)/well(s)/peni cylinder manually removed",
          u"Ø1 : 18.0 mm. Ø2 : 20.0 mm. Ø3 : 22.0 mm. Ø4 : 24.0 mm. "}},
        {"a disc moved, then a ring dragged twice",
         [&](CEchantillon_antibio& e, CEchantillon_antibio&) {
             EXPECT_TRUE(geste(e, deplace_disque_2));
             EXPECT_TRUE(geste(e, tire_zone_3(102.5)));
             EXPECT_TRUE(geste(e, tire_zone_3(97.5)));
         },
         {u"Disc/Well/Peni cylinder n°2 CN Gentamicin moved",
          u"Inhibition zone n°3 NOR Norfloxacin manually changed. Previous diameter : 22.0 mm. New diameter : 19.5 mm"}},
        {"a renumbering and its justification, before the corrections",
         [&](CEchantillon_antibio& e, CEchantillon_antibio&) {
             // The move is made before the renumbering but is told after it: entries are ordered
             // by kind, not by time.
             EXPECT_TRUE(geste(e, deplace_disque_2));
             e.m_numero = u"13";
         },
         {u"Sample number changed from 12 to 13", u"typing error", u"Disc/Well/Peni cylinder n°2 CN Gentamicin moved"}},
        {"a deleted reference",
         [](CEchantillon_antibio&, CEchantillon_antibio& r) {
             // The numbers differ here, yet a reference marked deleted gives neither a renumbering
             // entry nor a justification.
             r.m_numero = u"X12X";
             r.m_supprime = true;
         },
         {}},
        {"a live sample numbered X12",
         [](CEchantillon_antibio& e, CEchantillon_antibio& r) {
             // Without the deleted mark, a number that begins with X is a number like another, and
             // its change is told.
             r.m_numero = u"X12";
             e.m_numero = u"X13";
         },
         {u"Sample number changed from X12 to X13", u"typing error"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Both records come from the same builder and start equal, so each difference comes from
        // the case.
        CEchantillon_antibio r = fiche();
        CEchantillon_antibio e = fiche();
        c.change(e, r);
        std::vector<std::u16string> textes;
        // The justification is passed in each case but appears only after an entry that tells a
        // changed number.
        for (const CString& t : modifications_fiche_antibio(e, r, u"typing error"))
            textes.emplace_back(t.c_str());
        EXPECT_EQ(textes, c.attendu);
    }
}

TEST(FicheAntibio, EntriesAndAuditLines)
{
    CEchantillon_antibio e = fiche();
    // One entry exists already and the counter agrees with it, so the two new texts must be
    // appended and bring both to 3.
    e.m_historique.resize(1);
    e.m_nombre_modifications = 1;
    // The model carries the user, the date and the times that are copied into each new entry; only
    // the text differs from one entry to the next.
    CEntree_historique modele;
    modele.m_date = u"12/13/2026";
    modele.m_heure = u"09:30:00";
    modele.m_utilisateur = u"marie";
    modele.m_utc.tm_mday = 13;
    RecordingAudit audit;
    ajoute_entrees_historique(e, {u"1 disc(s)/well(s)/peni cylinder manually added", u"Ø1 : 18.0 mm. "}, modele,
                              audit);
    ASSERT_EQ(e.m_historique.size(), 3u);
    EXPECT_EQ(e.m_nombre_modifications, 3);
    EXPECT_EQ(e.m_historique[1].m_texte, CString(u"1 disc(s)/well(s)/peni cylinder manually added"));
    EXPECT_EQ(e.m_historique[2].m_utilisateur, CString(u"marie"));
    EXPECT_EQ(e.m_historique[2].m_date, CString(u"12/13/2026"));
    EXPECT_EQ(e.m_historique[2].m_utc.tm_mday, 13);
    ASSERT_EQ(audit.entries.size(), 2u);
    EXPECT_EQ(audit.entries[0].first, CString(u"marie"));
    // The audit line puts the record's own number before the text, so it can be understood apart
    // from the record.
    EXPECT_EQ(audit.entries[0].second,
              CString(u"Sample N° 12. 1 disc(s)/well(s)/peni cylinder manually added"));
    EXPECT_EQ(audit.entries[1].second, CString(u"Sample N° 12. Ø1 : 18.0 mm. "));
    // A comment alone: one entry, one line ending with it.
    ajoute_entrees_historique(e, {u"checked twice"}, modele, audit);
    // The counter goes on from 3 to 4 and is not set again by a second call.
    EXPECT_EQ(e.m_nombre_modifications, 4);
    EXPECT_EQ(audit.entries.back().second, CString(u"Sample N° 12. checked twice"));
}

TEST(FicheAntibio, CanvasCorrectionsOnTheRecord)
{
    CEchantillon_antibio e = fiche();
    // A ring dragged to 95 pixels: 9.5 mm, 19 mm retained, between the breakpoints.
    EXPECT_FALSE(applique_rayon_zone(e, 0, 90.0));
    // 16 is one past the last slot and -1 is before the first: both are refused before the arrays
    // are touched.
    EXPECT_FALSE(applique_rayon_zone(e, 16, 95.0));
    EXPECT_FALSE(applique_rayon_zone(e, -1, 95.0));
    ASSERT_TRUE(applique_rayon_zone(e, 0, 95.0));
    EXPECT_FLOAT_EQ(e.m_rayons_zones[0], 9.5f);
    EXPECT_EQ(e.m_disques[0].drapeaux[DISQUE_ZONE_EDITEE], 1);
    EXPECT_EQ(e.m_disques[0].categorie, CATEGORIE_I);
    EXPECT_EQ(e.m_interpretations[0], CString(u"I"));
    // A disc that is not present loses its category.
    e.m_disques[1].drapeaux[DISQUE_INTERPRETE] = 0;
    // An old S is put in first, so that the empty text checked below shows it was erased.
    e.m_interpretations[1] = u"S";
    ASSERT_TRUE(applique_rayon_zone(e, 1, 120.0));
    EXPECT_EQ(e.m_disques[1].categorie, CATEGORIE_NON_INTERPRETEE);
    EXPECT_TRUE(e.m_interpretations[1].IsEmpty());
    // Moved.
    EXPECT_FALSE(applique_disque_deplace(e, 2, e.m_disques[2].x, e.m_disques[2].y));
    // The disc stood at 400, 300. The same coordinates given again were refused, as no move took
    // place.
    EXPECT_TRUE(applique_disque_deplace(e, 2, 410, 305));
    EXPECT_EQ(e.m_disques[2].drapeaux[DISQUE_DEPLACE], 1);
    EXPECT_EQ(e.m_disques[2].x, 410);

    // A disc added: every present zone interpreted again, the others cleared.
    CDisque_antibiotique table[NOMBRE_ANTIBIOTIQUES_MAX];
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
        table[i] = e.m_disques[i];
    table[3].rayon_zone = 210;  // 21 mm radius: 42 mm, S
    // 80 pixels is a radius of 8.0 mm. The interpreted flag isn't set, so the new disc has a zone
    // but no category.
    table[4].x = 700, table[4].y = 700, table[4].rayon_zone = 80, table[4].drapeaux[DISQUE_AJOUTE] = 1;
    // Leftovers in a slot without a disc, which the call has to clear.
    e.m_seuils_bas[5] = 9, e.m_remarques[5] = u"!";
    CDisque_antibiotique canevas[NOMBRE_ANTIBIOTIQUES_MAX];
    // The last argument receives the table with its new categories, so the canvas and the record
    // show the same results.
    applique_disques(e, table, 0, canevas);
    EXPECT_EQ(e.m_nombre_zones, 5);
    EXPECT_EQ(e.m_disques[3].categorie, CATEGORIE_S);
    EXPECT_EQ(canevas[3].categorie, CATEGORIE_S);
    EXPECT_FLOAT_EQ(e.m_rayons_zones[4], 8.0f);
    EXPECT_EQ(e.m_disques[4].categorie, CATEGORIE_NON_INTERPRETEE);
    EXPECT_EQ(canevas[4].categorie, CATEGORIE_NON_INTERPRETEE);
    EXPECT_EQ(e.m_seuils_bas[5], 0);
    EXPECT_TRUE(e.m_remarques[5].IsEmpty());
    // Removed, and kept within the slots whatever the count says.
    e.m_nombre_zones = 0;
    applique_disques(e, table, 1, nullptr);
    EXPECT_EQ(e.m_nombre_zones, 0);
    // All the slots are taken: a further addition must leave the count at 16, as a removal at 0
    // left it at 0.
    e.m_nombre_zones = 16;
    applique_disques(e, table, 0, nullptr);
    EXPECT_EQ(e.m_nombre_zones, 16);
    // -1 is neither an addition nor a removal, so the count stays.
    applique_disques(e, table, -1, nullptr);
    EXPECT_EQ(e.m_nombre_zones, 16);
}

TEST(FicheAntibio, NumberJustificationAndRestore)
{
    CEchantillon_antibio r = fiche();
    CEchantillon_antibio e = fiche();
    EXPECT_FALSE(numero_a_justifier(e, r));
    e.m_numero = u"13";
    EXPECT_TRUE(numero_a_justifier(e, r));
    // The numbers still differ, and the X alone excuses nothing; only the deleted mark set next
    // removes the need for a justification.
    r.m_numero = u"X12";
    EXPECT_TRUE(numero_a_justifier(e, r));
    r.m_supprime = true;
    EXPECT_FALSE(numero_a_justifier(e, r));
}

} // namespace
