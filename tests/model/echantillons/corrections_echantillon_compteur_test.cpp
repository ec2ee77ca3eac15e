// The corrections of a colony count by hand, as the record dialog makes
// them: a forced total, a class count typed or emptied, a colony mark added
// or removed on the canvas.

#include "model/echantillons/echantillon_compteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Sets a category and a `compte` of 1 and no position, since the corrections exercised here go by
// category and by list, not by place on the plate.
CMarque_colonie marque(int classe)
{
    CMarque_colonie m;
    m.classe = classe;
    m.compte = 1;
    return m;
}

// An automatic count of three classes (4, 5, 6: 15 in all) with a mark
// added by hand in classes 1 and 2.
CEchantillon_compteur compte_automatique()
{
    CEchantillon_compteur e;
    e.m_compte_automatique = true;
    e.m_nombre_classes = 3;
    e.m_nombre_ufc = 15;
    // The bound is inclusive because entry 0 stands for no class and the classes start at 1, so
    // the flag array has to hold NOMBRE_CLASSES_MAX + 1 entries.
    for (int c = 0; c <= NOMBRE_CLASSES_MAX; ++c)
        e.m_automatique_classe[c] = true;
    e.m_ufc_classe[1] = 4;
    e.m_ufc_classe[2] = 5;
    e.m_ufc_classe[3] = 6;
    // Two marks in different classes let a case tell a list that was cleared (0 left) from one
    // that lost the marks of a single class (1 left).
    e.m_colonies_ajoutees.AddTail(marque(1));
    e.m_colonies_ajoutees.AddTail(marque(2));
    return e;
}

// Entry 0 is included to show whether a correction reaches the count of no class: it stays 0 when
// 10 is spread and becomes 9999 with the total 9999.
std::vector<int> classes(const CEchantillon_compteur& e)
{
    return {e.m_ufc_classe[0], e.m_ufc_classe[1], e.m_ufc_classe[2], e.m_ufc_classe[3]};
}

// Works on its own copy, so the caller's record stays automatic. Adding 1 makes the total differ,
// which is what gets it applied without spreading: 15 becomes 16, the classes keep 4, 5 and 6, and
// the two hand marks go.
CEchantillon_compteur force(CEchantillon_compteur e)
{
    e.force_total(e.m_nombre_ufc + 1, false);
    return e;
}

} // namespace

TEST(CorrectionsEchantillonCompteur, AForcedTotalReplacesTheCount)
{
    struct Cas {
        const char* nom;
        CEchantillon_compteur depart;
        int total;
        bool repartition;
        bool applique, devient_force;
        int ufc;
        std::vector<int> classes;  // 0 to 3 afterwards
        int ajoutees;              // marks added by hand left
    };
    // Spreading 10 over 4, 5 and 6 keeps the first two and gives class 3 the rest, 10 - 9 = 1. The
    // total 9999 is a case apart: it is put into the four entries as it is. A repeated total is
    // refused, unless the count is automatic and spreading is asked for, which turns it into a
    // forced count.
    const Cas cas[] = {
        {"automatic, spread", compte_automatique(), 10, true, true, true, 10, {0, 4, 5, 1}, 0},
        {"automatic, same total, spread", compte_automatique(), 15, true, true, true, 15, {0, 4, 5, 6}, 0},
        {"automatic, same total, not spread", compte_automatique(), 15, false, false, false, 15, {0, 4, 5, 6}, 2},
        {"automatic, 9999", compte_automatique(), 9999, true, true, true, 9999, {9999, 9999, 9999, 9999}, 0},
        {"forced, typed without spreading", force(compte_automatique()), 3, false, true, false, 3, {0, 4, 5, 6}, 0},
        {"forced, same total", force(compte_automatique()), 16, true, false, false, 16, {0, 4, 5, 6}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur e = c.depart;
        const CEchantillon_compteur::EffetCorrection effet = e.force_total(c.total, c.repartition);
        EXPECT_EQ(effet.applique, c.applique);
        EXPECT_EQ(effet.devient_force, c.devient_force);
        EXPECT_EQ(e.m_nombre_ufc, c.ufc);
        EXPECT_EQ(classes(e), c.classes);
        EXPECT_EQ(e.m_colonies_ajoutees.GetCount(), c.ajoutees);
        // An applied total ends the automatic state of the record and of its classes together;
        // class 1 is the sample for the classes.
        if (c.applique) {
            EXPECT_FALSE(e.m_compte_automatique);
            EXPECT_FALSE(e.m_automatique_classe[1]);
        }
    }
}

TEST(CorrectionsEchantillonCompteur, AClassCountTypedOrEmptied)
{
    struct Cas {
        const char* nom;
        CEchantillon_compteur depart;
        int classe;
        std::optional<int> compte;
        CEchantillon_compteur::EffetCorrection attendu;
        bool automatique;  // the count afterwards
        int ufc;
        int ajoutees;
    };
    // Classes 1 and 2 already typed: typing class 3 leaves none automatic.
    CEchantillon_compteur deux_tapees = compte_automatique();
    deux_tapees.m_automatique_classe[1] = false;
    deux_tapees.m_automatique_classe[2] = false;
    // While another class is still automatic, a typed class leaves the total alone: 9 in class 1
    // keeps 15. With classes 1 and 2 typed before, typing 1 in class 3 gives 4 + 5 + 1 = 10 and
    // clears the hand marks. Emptying a class keeps the present total (15, or 16 once forced) and
    // reports `recompte`.
    const Cas cas[] = {
        // Class 1 typed: its own hand marks go, the count stays automatic.
        {"first class typed", compte_automatique(), 1, 9, {true, false, false, false}, true, 15, 1},
        // The last automatic class typed: forced to the sum of the classes.
        {"last class typed", deux_tapees, 3, 1, {true, true, false, false}, false, 10, 0},
        {"class emptied on an automatic count", deux_tapees, 1, std::nullopt, {true, false, false, true}, true, 15, 2},
        {"class emptied on a forced count", force(compte_automatique()), 2, std::nullopt, {true, false, true, true},
         true, 16, 0},
        {"class 0 is not in the list", compte_automatique(), 0, 3, {}, true, 15, 2},
        {"class past the count's classes", compte_automatique(), 4, 3, {}, true, 15, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur e = c.depart;
        const CEchantillon_compteur::EffetCorrection effet = e.corrige_classe(c.classe, c.compte);
        EXPECT_EQ(effet.applique, c.attendu.applique);
        EXPECT_EQ(effet.devient_force, c.attendu.devient_force);
        EXPECT_EQ(effet.devient_automatique, c.attendu.devient_automatique);
        EXPECT_EQ(effet.recompte, c.attendu.recompte);
        EXPECT_EQ(e.m_compte_automatique, c.automatique);
        EXPECT_EQ(e.m_nombre_ufc, c.ufc);
        EXPECT_EQ(e.m_colonies_ajoutees.GetCount(), c.ajoutees);
        if (c.attendu.applique && c.compte) {
            EXPECT_EQ(e.m_ufc_classe[c.classe], *c.compte);
            EXPECT_FALSE(e.m_automatique_classe[c.classe]);
        }
        if (c.attendu.applique && !c.compte) {
            EXPECT_TRUE(e.m_automatique_classe[c.classe]);
        }
    }
}

TEST(CorrectionsEchantillonCompteur, AColonyMarkChangesItsClassAndTheTotalWhenItCounts)
{
    struct Cas {
        const char* nom;
        int categorie, pas;
        bool compte, halo;
        int ufc, classe;  // the total and the category's count afterwards
        int halo_derniere;
    };
    // The category's count moves by `pas` whether or not the colony counts; the total moves with
    // it when `compte` is set. The second row thus takes class 2 from 5 to 6 and leaves 15.
    // Category 99 lands in the last entry, which rises from 0 to 1.
    const Cas cas[] = {
        {"counted colony added", 2, 1, true, false, 16, 6, 0},
        {"uncounted colony added", 2, 1, false, false, 15, 6, 0},
        {"counted colony removed", 3, -1, true, false, 14, 5, 0},
        {"colony with a halo added", 1, 1, true, true, 16, 5, 1},
        {"category past the last one clamped", 99, 1, true, false, 16, 1, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur e = compte_automatique();
        e.compte_colonie_manuelle(c.categorie, c.pas, c.compte, c.halo);
        EXPECT_EQ(e.m_nombre_ufc, c.ufc);
        // Clamps the index as the record is expected to, so that 99 does not read past the array.
        EXPECT_EQ(e.m_ufc_classe[std::min(c.categorie, NOMBRE_CATEGORIES_MAX - 1)], c.classe);
        // Ends on the `valeur` of the last mark in the list; a result of -1 would mean that the
        // list is empty.
        int derniere = -1;
        for (const CMarque_colonie& m : e.m_colonies_ajoutees)
            derniere = m.valeur;
        EXPECT_EQ(derniere, c.halo_derniere);
    }

    // A halo depends on the medium and the category together: category 1 has one on this medium,
    // category 2 has none, and with medium 0 category 1 loses it.
    CEchantillon_compteur e;
    e.m_parametre.m_milieu = MILIEU_BAIRD_PARKER;
    EXPECT_TRUE(e.colonie_a_halo(1));
    EXPECT_FALSE(e.colonie_a_halo(2));
    e.m_parametre.m_milieu = 0;
    EXPECT_FALSE(e.colonie_a_halo(1));
}
