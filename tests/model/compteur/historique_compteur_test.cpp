// The history of a record dialog's visit (its entries in their order, their
// audit lines) and the forced counts' distribution and concentrations.

#include "model/compteur/historique_compteur.h"

#include "analysis/comptage/etapes_comptage.h"
#include "tests/support/fake_services.h"

#include "tests/support/recorded_samples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace {

// Builds an automatic record whose total is the sum of its class counts. The image is 1000 pixels
// high for a 90 mm field and the target radius is 450, so the target measures 2 x 450 x 90 / 1000
// = 81.0 mm, the "before" size expected in the audit text below.
CEchantillon_compteur automatique(int classes, std::initializer_list<int> comptes)
{
    CEchantillon_compteur e;
    e.m_numero = u"1";
    e.m_compte_automatique = true;
    e.m_nombre_classes = classes;
    for (bool& a : e.m_automatique_classe)
        a = true;
    // Counts go in from class 1 up and slot 0 is left as constructed. Nothing bounds c, so the
    // list must fit in m_ufc_classe.
    int c = 1, total = 0;
    for (int n : comptes) {
        e.m_ufc_classe[c++] = n;
        total += n;
    }
    e.m_nombre_ufc = total;
    e.m_hauteur_image = 1000;
    e.m_champ_mm = 90.0f;
    e.m_mire.m_rayon = 450;
    return e;
}

CEchantillon_compteur automatique_numero(const CString& numero)
{
    CEchantillon_compteur e = automatique(0, {});
    e.m_numero = numero;
    return e;
}

// Names are indexed from 0 and classes from 1: class 1 is 'Pale', class 2 is 'Brown'.
const std::vector<CString> k_noms{u"Pale", u"Brown", u"Red"};

std::vector<std::string> utf8(const std::vector<CString>& textes)
{
    std::vector<std::string> v;
    for (const CString& t : textes)
        v.push_back(t.ToUtf8());
    return v;
}

// One row of the table: the record as it was, the change applied to a copy of it, the
// justification typed and the entries expected, in order.
struct Visite {
    const char* quoi;
    CEchantillon_compteur reference;
    std::function<void(CEchantillon_compteur&)> change;
    CString justification;
    std::vector<CString> attendus;
};

TEST(HistoriqueCompteur, OneEntryPerChangeInOrder)
{
    // The deleted record carries the number X12X. Going back to 12 while the flag is cleared
    // counts as a restoration and leaves no entry, whereas the live X12 further down is traced as
    // renumbered.
    CEchantillon_compteur supprime = automatique(0, {});
    supprime.m_numero = u"X12X";
    supprime.m_supprime = true;

    const std::vector<Visite> visites = {
        {"forced total of 0 on two classes", automatique(2, {30, 40}),
         [](CEchantillon_compteur& e) {
             // The total and both classes leave automatic mode together. The entry for the total
             // comes first, then one per class, each quoting the count from before the change.
             e.m_compte_automatique = false;
             e.m_automatique_classe[1] = e.m_automatique_classe[2] = false;
             e.m_nombre_ufc = e.m_ufc_classe[1] = e.m_ufc_classe[2] = 0;
         },
         {},
         {u"Automatic count replaced by manual (forced) : 70 CFU before",
          u"Automatic count replaced by manual (forced) for category 'Pale' : 30 CFU before",
          u"Automatic count replaced by manual (forced) for category 'Brown' : 40 CFU before"}},
        {"renumbered with a justification", automatique_numero(u"1"),
         [](CEchantillon_compteur& e) { e.m_numero = u"2"; }, u"typo on the plate",
         {u"Sample number changed from 1 to 2", u"typo on the plate"}},
        {"restored record", supprime,
         [](CEchantillon_compteur& e) {
             e.m_numero = u"12";
             e.m_supprime = false;
         },
         {}, {}},
        {"a live X12 renumbered", automatique_numero(u"X12"), [](CEchantillon_compteur& e) { e.m_numero = u"12"; },
         u"why", {u"Sample number changed from X12 to 12", u"why"}},
        {"three exclusion zones", automatique(0, {}),
         [](CEchantillon_compteur& e) {
             for (int i = 0; i < 3; ++i)
                 e.m_exclusions.AddTail(std::make_unique<CExclusion>());
             // The count is changed along with the zones because the entry quotes both values: 0
             // from the empty reference, 55 from here.
             e.m_nombre_ufc = 55;
         },
         {}, {u"3 exclusion zone(s) added : 0 CFU before / 55 CFU after"}},
        {"no change", automatique(2, {3, 4}), [](CEchantillon_compteur&) {}, {}, {}},
        {"a justification holding %1 stays as typed", automatique_numero(u"4"),
         [](CEchantillon_compteur& e) { e.m_numero = u"5"; }, u"50%1 %s %n",
         {u"Sample number changed from 4 to 5", u"50%1 %s %n"}},
        {"sensitivity, dilution and target size", automatique(0, {}),
         [](CEchantillon_compteur& e) {
             // The entries follow an order of their own, not that of the assignments: dilution
             // comes out before sensitivity. The target shrinks from 81.0 mm to 2 x 400 x 90 /
             // 1000 = 72.0 mm.
             e.m_parametre.m_sensibilite = 60;
             e.m_taux_dilution = CTauxDilution(1, 100);
             e.m_mire.m_rayon = 400;
         },
         {},
         {u"Dilution rate changed from 1 to 1e-2", u"Sensitivity level changed from 50 to 60",
          u"Size of target region changed from 81.0 mm to 72.0 mm"}},
        {"forced count changed, marks by hand", automatique(0, {}),
         [](CEchantillon_compteur& e) {
             // Each list gives a single entry holding its number of marks, so two removed marks
             // make one line and not two.
             e.m_colonies_ajoutees.AddTail(CMarque_colonie{});
             e.m_colonies_supprimees.AddTail(CMarque_colonie{});
             e.m_colonies_supprimees.AddTail(CMarque_colonie{});
         },
         {}, {u"1 colony(ies) manually added", u"2 colony(ies) manually removed"}},
        {"dish diameter and volume", automatique(0, {}),
         [](CEchantillon_compteur& e) {
             // The expected "before" values, 86 mm and 1 mL, are those of a freshly constructed
             // record, as automatique sets neither. A change of these defaults breaks this case.
             e.m_parametre.m_diametre_boite = 55.0f;
             e.m_parametre.m_volume_inocule = 0.1f;
         },
         {}, {u"Petri dish diameter changed from 86 mm to 55 mm", u"Dispensed volume changed from 1 mL to 0.1 mL"}},
    };
    for (const Visite& v : visites) {
        SCOPED_TRACE(v.quoi);
        // The change works on a copy, as the comparison needs the untouched reference beside it.
        CEchantillon_compteur r(v.reference);
        v.change(r);
        // Compared as UTF-8 strings, which the test library prints as text when a case fails. The
        // whole list is compared, so a missing, extra or misplaced entry fails.
        EXPECT_EQ(utf8(modifications_echantillon(r, v.reference, k_noms, v.justification)), utf8(v.attendus));
    }
}

TEST(HistoriqueCompteur, EntriesAndAuditLinesOfOneVisit)
{
    CEchantillon_compteur depart = automatique_numero(u"S-4");
    // The record starts with one entry and a modification counter of 1, to show that new entries
    // are appended and the counter goes on from there.
    depart.m_historique.push_back({});
    depart.m_nombre_modifications = 1;
    SessionOfOne un(depart);
    // A reference, not a copy: the entries added through un.session are read back through it.
    const CEchantillon_compteur& e = un.record();
    RecordingAudit audit;
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1765620000));
    ajoute_entrees_historique(un.session, 0, {u"a", u"b%1"}, moment, u"ana", audit);
    // One earlier entry plus two new ones; the checks at indices 1 and 2 rely on this size.
    ASSERT_EQ(e.m_historique.size(), 3u);
    EXPECT_EQ(e.m_nombre_modifications, 3);
    EXPECT_EQ(e.m_historique[2].m_texte, u"b%1");
    EXPECT_EQ(e.m_historique[1].m_utilisateur, u"ana");
    // The UTC moment is kept for the JSON results file.
    EXPECT_EQ(e.m_historique[2].m_utc.tm_year, 125);
    // Both entries come from one call with one moment, so they share their date text.
    EXPECT_EQ(e.m_historique[1].m_date, e.m_historique[2].m_date);
    // Two lines for the two new texts: the entry already in the history is not audited again.
    ASSERT_EQ(audit.entries.size(), 2u);
    EXPECT_EQ(audit.entries[0].first, u"ana");
    // The audit line puts the sample number before the text, and the %1 typed in the text comes
    // through unreplaced.
    EXPECT_EQ(audit.entries[1].second, u"Sample N° S-4. b%1");
}

TEST(HistoriqueCompteur, SplitOfAForcedTotal)
{
    struct Cas {
        const char* quoi;
        int total;
        std::vector<int> classes;
        std::vector<int> attendues;  // class 0 first
        bool coupe;
    };
    // Classes are served in order from the forced total: with 50, class 1 keeps its 30, class 2
    // gets the 20 left of its 40 and class 3 gets 0. With 100, the classes need 80 and the other
    // 20 go to class 0. 9999 is not shared out but copied to every class.
    const Cas cas[] = {
        {"50 over 30, 40, 10", 50, {30, 40, 10}, {0, 30, 20, 0}, true},
        {"room left for class 0", 100, {30, 40, 10}, {20, 30, 40, 10}, false},
        {"9999 everywhere", 9999, {1, 2, 3}, {9999, 9999, 9999, 9999}, true},
        {"0 on three classes", 0, {5, 6, 7}, {0, 0, 0, 0}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        CEchantillon_compteur e;
        e.m_compte_automatique = false;
        e.m_nombre_classes = static_cast<int>(c.classes.size());
        for (size_t i = 0; i < c.classes.size(); ++i)
            e.m_ufc_classe[i + 1] = c.classes[i];
        e.m_nombre_ufc = c.total;
        // The result is true in the cases where a class from 1 up is altered, and false where
        // class 0 alone takes the remainder.
        EXPECT_EQ(e.repartit_compte_force(), c.coupe);
        for (size_t i = 0; i < c.attendues.size(); ++i)
            EXPECT_EQ(e.m_ufc_classe[i], c.attendues[i]) << "class " << i;
    }
    // An automatic record, or one without class, is left alone.
    CEchantillon_compteur a = automatique(2, {5, 6});
    // 3 is less than 5 + 6, so a forced record would have its classes cut here; the automatic one
    // keeps its 6.
    a.m_nombre_ufc = 3;
    EXPECT_FALSE(a.repartit_compte_force());
    EXPECT_EQ(a.m_ufc_classe[2], 6);
}

TEST(HistoriqueCompteur, ForcedConcentrationsWithoutDivisionByZero)
{
    CEchantillon_compteur e = automatique(1, {20});
    e.m_compte_automatique = false;
    e.m_nombre_ufc = 40;
    e.m_parametre.m_volume_inocule = 0.1f;
    e.m_taux_dilution = CTauxDilution(1, 100);
    // Non-zero diameters, so that the check for a default CDiametres below proves they were reset.
    e.m_diametres = {1, 2, 3};
    concentrations_forcees(e);
    EXPECT_FLOAT_EQ(e.m_volume, 0.1f);
    // 40 colonies / (0.1 mL x 1/100) = 40000 per mL, and class 1 with 20 colonies gives half of
    // that.
    EXPECT_NEAR(e.m_concentration, 40000.0f, 1.0f);
    EXPECT_NEAR(e.m_concentration_classe[1], 20000.0f, 1.0f);
    EXPECT_EQ(e.m_diametres, CDiametres());

    // The same record is used again, so the marker value must overwrite the 40000 and 20000 of the
    // first call.
    e.m_parametre.m_volume_inocule = 0.0f;
    concentrations_forcees(e);
    EXPECT_EQ(e.m_concentration, concentration_non_calculable);
    EXPECT_EQ(e.m_concentration_classe[1], concentration_non_calculable);

    // Spiral plating without a volume table.
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    // With all sector volumes at zero, a plain division would give infinity or NaN. The check asks
    // for a finite value without fixing which one.
    for (float& v : e.m_parametre.m_volumes_secteurs)
        v = 0.0f;
    concentrations_forcees(e);
    EXPECT_TRUE(std::isfinite(e.m_concentration));
}

} // namespace
