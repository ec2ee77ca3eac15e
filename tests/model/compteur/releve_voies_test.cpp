// The batch's lanes learnt on the machine: the lane count chosen from what
// earlier batches measured, the measures noted, and the record's file.

#include "model/compteur/releve_voies.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Essai {
    int voies;
    double debit;  // megapixels per second
    int lots_avant = 0;  // batches noted since (other lane counts)
};

// A record made as batches make it: each measure noted in turn, as one
// second's count of debit megapixels, then `lots_avant` batches of some other
// lane count after it.
ReleveVoies releve(const std::vector<Essai>& essais)
{
    ReleveVoies r;
    for (const Essai& e : essais) {
        r.note(e.voies, e.debit * 1e6, 1.0);
        for (int k = 0; k < e.lots_avant; ++k)
            r.note(1000, 1e6, 1.0);
    }
    return r;
}

}  // namespace

// Two 8-core machines: on one four lanes count fastest and eight cost memory
// for nothing; on the other eight count fastest. Each finds its own after
// trying the counts next to the first batch's, each on a batch with plates
// enough to measure it.
TEST(ReleveVoies, EachMachineTriesItsWayToItsFastestLanes)
{
    struct Cas {
        const char* nom;
        std::vector<Essai> essais;
        int plafond, voies;
        std::size_t plaques = 100;  // the batch's pictures
    };
    const std::vector<Cas> cas = {
        {"nothing measured: four lanes", {}, 8, 4},
        {"nothing measured, fewer cores or memory", {}, 3, 3},
        {"nothing measured, one lane", {}, 1, 1},
        {"four measured: eight tried", {{4, 3.64}}, 8, 8},
        {"eight slower: two tried", {{4, 3.64}, {8, 3.47}}, 8, 2},
        {"four fastest", {{4, 3.64}, {8, 3.47}, {2, 2.1}}, 8, 4},
        {"eight fastest, nothing above", {{4, 3.40}, {8, 3.90}}, 8, 8},
        {"eight fastest, sixteen allowed", {{4, 3.40}, {8, 3.90}}, 16, 16},
        {"within 3 %: the fewer lanes", {{4, 3.80}, {8, 3.85}, {2, 2.0}}, 8, 4},
        {"memory allows six: six tried above four", {{4, 3.60}, {8, 3.90}}, 6, 6},
        {"two cores", {{2, 1.5}, {1, 0.9}}, 2, 2},
        {"eight slow long ago: tried again", {{8, 3.47, 60}, {4, 3.64}, {2, 2.1}}, 8, 8},
        {"eight slow lately: not tried again", {{8, 3.47, 10}, {4, 3.64}, {2, 2.1}}, 8, 4},
        {"eight plates cannot measure eight lanes: two tried", {{4, 3.64}}, 8, 2, 8},
        {"nor fifteen, with two measured", {{4, 3.64}, {2, 2.1}}, 8, 4, 15},
        {"fifteen plates neither", {{4, 3.40}, {8, 3.90}}, 16, 8, 15},
        {"three plates: the fastest, two not tried", {{4, 3.64}, {8, 3.47}}, 8, 4, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(releve(c.essais).choisit(c.plafond, c.plaques), c.voies);
    }
}

TEST(ReleveVoies, ABatchRunsMeanIsNotedAndNonsenseIsNot)
{
    ReleveVoies r;
    r.note(4, 20e6, 4.0);
    r.note(4, 30e6, 5.0);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infini = std::numeric_limits<double>::infinity();
    for (const auto& [voies, pixels, secondes] :
         std::vector<std::tuple<int, double, double>>{{0, 1e6, 1}, {4, 0, 1}, {4, 1e6, 0}, {4, nan, 1}, {4, 1e6, infini}, {-2, 1e6, 1}})
        r.note(voies, pixels, secondes);
    EXPECT_EQ(r.lots(), 2);
    ASSERT_EQ(r.mesures().size(), 1u);
    EXPECT_DOUBLE_EQ(r.mesures().at(4).debit, (5.0 + 6.0) / 2);
    EXPECT_EQ(r.mesures().at(4).lot, 2);
}

TEST(ReleveVoies, TheFileReadsBackAndDamageGivesAnEmptyRecord)
{
    const ReleveVoies r = releve({{4, 3.64}, {8, 3.47}, {2, 2.125}});
    const ReleveVoies relu = ReleveVoies::lit(r.texte());
    EXPECT_EQ(relu.lots(), 3);
    ASSERT_EQ(relu.mesures().size(), 3u);
    for (const auto& [voies, m] : r.mesures()) {
        EXPECT_DOUBLE_EQ(relu.mesures().at(voies).debit, m.debit);
        EXPECT_EQ(relu.mesures().at(voies).lot, m.lot);
    }

    // A damaged line is skipped; a file that is not a record is none.
    const ReleveVoies abime =
        ReleveVoies::lit("ZENT batch lanes 1\nbatches 5\n4 3.5 5\n8 abc 4\n0 1 1\n2 -1 1\n6 1e400 2\n3 2.5 9\n1 1,5 2\n");
    EXPECT_EQ(abime.lots(), 5);
    ASSERT_EQ(abime.mesures().size(), 1u);
    EXPECT_DOUBLE_EQ(abime.mesures().at(4).debit, 3.5);
    for (const char* texte : {"", "batches 5\n4 3.5 5\n", "ZENT batch lanes 1\nbatches x\n4 3.5 1\n",
                              "ZENT batch lanes 2\nbatches 1\n4 3.5 1\n"})
        EXPECT_TRUE(ReleveVoies::lit(texte).mesures().empty()) << texte;

    TempFolder dossier("zvoies");
    const CString fichier = from_fs_path(dossier / "lanes.dat");
    EXPECT_TRUE(lit_releve_voies(fichier).mesures().empty());
    note_releve_voies(fichier, 4, 8e6, 2.0);
    note_releve_voies(fichier, 8, 9e6, 2.0);
    const ReleveVoies ecrit = lit_releve_voies(fichier);
    EXPECT_EQ(ecrit.lots(), 2);
    EXPECT_DOUBLE_EQ(ecrit.mesures().at(4).debit, 4.0);
    EXPECT_DOUBLE_EQ(ecrit.mesures().at(8).debit, 4.5);

    // A record that cannot be written (another user's, a folder gone) stays
    // as it was and the batch goes on.
    const CString ailleurs = from_fs_path(dossier / "absent" / "lanes.dat");
    EXPECT_NO_THROW(note_releve_voies(ailleurs, 4, 8e6, 2.0));
    EXPECT_TRUE(lit_releve_voies(ailleurs).mesures().empty());
}
