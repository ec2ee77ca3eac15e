// A calibration change as one traced edit: every field of the calibration
// is either told by its line or refused, the values taking the change only
// once the line is written. And the generic edit refuses, for every kind of
// change, one that gives no line.

#include "model/session/modification_calibration.h"

#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

ValeursCalibration calibration()
{
    ValeursCalibration v;
    v.diametre_plaque_etalon = u"812";
    v.valeur_compensation = u"37";
    v.distorsion = 0.5f;
    v.balance_blancs[0] = 120;
    v.balance_blancs[1] = 140;
    return v;
}

struct Cas {
    std::string champ;
    std::function<void(ValeursCalibration&)> change;
    std::vector<CString> lignes;  // none: refused
};

} // namespace

TEST(ModificationCalibration, EveryFieldIsKeptWithItsLineOrRefused)
{
    using V = ValeursCalibration;
    const std::vector<Cas> cas = {
        {"distorsion", [](V& v) { v.distorsion = 0.75f; }, {u"Distortion coefficient: 0.75 (was before: 0.5)"}},
        {"diametre_plaque_etalon", [](V& v) { v.diametre_plaque_etalon = u"800"; },
         {u"Standard plate circle diameter: 800 pixels (was before: 812)"}},
        // What the instrument reports has no line: never changed by a typed edit.
        {"valeur_compensation", [](V& v) { v.valeur_compensation = u"12"; }, {}},
        {"balance_blancs", [](V& v) { v.balance_blancs[1] = 10; }, {}},
    };
    std::set<std::string> essayes, listes;
    for (const Cas& c : cas)
        essayes.insert(c.champ);
    for (const auto& c : champs_calibration())
        listes.insert(c.nom);
    EXPECT_EQ(essayes, listes);
    for (const Cas& c : cas)
        for (const bool trace : {true, false}) {
            SCOPED_TRACE(c.champ + (trace ? "" : ", trail refused"));
            ValeursCalibration tenues = calibration();
            RecordingAudit audit;
            audit.refused = !trace;
            int appliquees = 0;
            const IssueModification issue =
                modifie_calibration(audit, u"alice", tenues, c.change, [&](const ValeursCalibration& v) {
                    tenues = v;
                    ++appliquees;
                });
            ValeursCalibration attendues = calibration();
            if (trace && !c.lignes.empty()) {
                EXPECT_EQ(issue, IssueModification::faite);
                c.change(attendues);
                EXPECT_EQ(appliquees, 1);
                ASSERT_EQ(audit.entries.size(), c.lignes.size());
                for (size_t i = 0; i < c.lignes.size(); ++i)
                    EXPECT_EQ(audit.entries[i], std::make_pair(CString(u"alice"), c.lignes[i]));
            } else {
                EXPECT_NE(issue, IssueModification::faite);
                EXPECT_EQ(appliquees, 0);
                EXPECT_TRUE(audit.entries.empty());
            }
            EXPECT_TRUE(calibrations_egales(tenues, attendues));
        }
}

// A typed distortion that also carried the white balance and the
// compensation: refused whole, nothing applied.
TEST(ModificationCalibration, AChangeCarryingAnUntoldFieldIsRefused)
{
    RecordingAudit audit;
    int appliquees = 0;
    EXPECT_EQ(modifie_calibration(
                  audit, u"alice", calibration(),
                  [](ValeursCalibration& v) {
                      v.distorsion = 0.75f;
                      v.balance_blancs[0] = 1;
                      v.valeur_compensation = u"0";
                  },
                  [&](const ValeursCalibration&) { ++appliquees; }),
              IssueModification::refusee);
    EXPECT_EQ(appliquees, 0);
    EXPECT_TRUE(audit.entries.empty());
    // The former diameter unknown: said so.
    ValeursCalibration sans_diametre = calibration();
    sans_diametre.diametre_plaque_etalon.Empty();
    EXPECT_EQ(textes_lignes(lignes_calibration(sans_diametre, calibration())),
              std::vector<CString>{u"Standard plate circle diameter: 812 pixels (was before: not set)"});
}

// Whatever the kind of change, one whose lines are none is undone and
// refused: nothing kept, nothing on the trail.
TEST(ModificationTracee, AChangeOfAnyKindWithoutALineIsUndoneAndRefused)
{
    for (const bool avec_ligne : {true, false}) {
        SCOPED_TRACE(avec_ligne ? "with its line" : "without a line");
        RecordingAudit audit;
        int valeur = 1;
        bool definitive = false;
        ModificationFonctions m;
        m.fait = [&] {
            valeur = 2;
            return true;
        };
        m.donne_lignes = [&] {
            return avec_ligne ? std::vector<AuditLine>{{u"alice", u"value 1 -> 2"}} : std::vector<AuditLine>{};
        };
        m.defait = [&] { valeur = 1; };
        m.rend_definitive = [&] {
            definitive = true;
            return true;
        };
        const IssueModification issue = applique_modification(audit, m);
        EXPECT_EQ(issue, avec_ligne ? IssueModification::faite : IssueModification::refusee);
        EXPECT_EQ(valeur, avec_ligne ? 2 : 1);
        EXPECT_EQ(definitive, avec_ligne);
        EXPECT_EQ(audit.entries.size(), avec_ligne ? 1u : 0u);
    }
}
