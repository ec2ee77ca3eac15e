/*
 * Runs charge_liste_bacteries against a rules document whose path and verification result each
 * test chooses, then checks its return value, the global liste_bacteries and the boxes recorded by
 * the temporary machine. The list and the memory of files already reported both outlive a single
 * test. A test that depends on either one therefore sets the list itself or calls
 * oublie_regles_signalees first.
 */
#include "model/reglages/liste_bacteries.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

namespace {

// Answers with preset values, so a test picks the outcome of the verification without altering a
// real file; choix counts how often the loader asks for the rules file to be chosen.
struct DocumentTest final : DocumentRegles {
    void choisit_fichier_regles() override { ++choix; }
    int verifie_md5_regles() override { return resultat; }
    CString chemin_fichier_regles() const override { return chemin; }
    CString chemin;
    int resultat = REGLES_INCHANGEES;
    int choix = 0;
};

TEST(ListeBacteries, FirstLineGivesTheSortedNames)
{
    MachineTemporaire machine;
    DocumentTest doc;
    // "Default" and the empty fields left by the trailing ";;" must not become names, and the
    // second row must add none. The file has E. coli first, so the expected order also proves the
    // sort.
    doc.chemin = from_fs_path(machine.ecrit("rules/CASFM.csv", "Default;E. coli;Acinetobacter;;\r\nx;1;2\r\n"));
    liste_bacteries = {u"stale"};
    EXPECT_TRUE(charge_liste_bacteries(doc));
    EXPECT_EQ(liste_bacteries, (std::vector<CString>{u"Acinetobacter", u"E. coli"}));
    // Loading again must replace the list: appending would give four names. The choice of file is
    // asked for at each load, hence 2 below.
    EXPECT_TRUE(charge_liste_bacteries(doc));
    EXPECT_EQ(liste_bacteries, (std::vector<CString>{u"Acinetobacter", u"E. coli"}));
    EXPECT_EQ(doc.choix, 2);
    EXPECT_TRUE(machine.ui.boxes.empty());

    // An empty first line keeps the list.
    doc.chemin = from_fs_path(machine.ecrit("rules/empty.csv", "\r\nDefault;a\r\n"));
    EXPECT_TRUE(charge_liste_bacteries(doc));
    EXPECT_EQ(liste_bacteries.size(), 2u);
}

TEST(ListeBacteries, RejectedRulesFilesEmptyTheList)
{
    MachineTemporaire machine;
    DocumentTest doc;
    // The path matters to the texts below: the "changed" message quotes it in full, the "missing"
    // one just the file name.
    doc.chemin = from_fs_path(machine.ecrit("rules/EUCAST.csv", "Default;S. aureus\r\n"));
    int fermetures = 0;
    const struct {
        int resultat;
        int boite;
        CString texte;
    } cas[] = {
        {DocumentRegles::REGLES_MODIFIEES, 451,
         u"The \"" + doc.chemin + u"\" file has been changed by the user. The bacteria and antibiotics lists can not be loaded."},
        {DocumentRegles::REGLES_ILLISIBLES, IDS_FICHIER_ABSENT, u"ATTENTION : The EUCAST.csv file is missing or is already open."},
    };
    // An unreadable file reported earlier in the same process would otherwise stay silent, and the
    // second case would find no box.
    oublie_regles_signalees();
    for (const auto& c : cas) {
        liste_bacteries = {u"E. coli"};
        machine.ui.boxes.clear();
        doc.resultat = c.resultat;
        EXPECT_FALSE(charge_liste_bacteries(doc, [&] { ++fermetures; }));
        EXPECT_TRUE(liste_bacteries.empty());
        ASSERT_EQ(machine.ui.ids(), std::vector<int>{c.boite});
        EXPECT_EQ(machine.ui.boxes[0].text, c.texte);
    }
    // The counter runs across both cases, so exactly one of the two failures calls the closing
    // callback.
    EXPECT_EQ(fermetures, 1);
}

TEST(ListeBacteries, AnUnreadableFileIsToldOncePerRunUntilItIsReadAgain)
{
    MachineTemporaire machine;
    oublie_regles_signalees();
    DocumentTest doc;
    // No file of the standard at all: the notice names the standard.
    doc.chemin = u"*CASFM*.csv";
    doc.resultat = DocumentRegles::REGLES_ILLISIBLES;
    for (int fois = 0; fois < 3; ++fois)
        EXPECT_FALSE(charge_liste_bacteries(doc));
    ASSERT_EQ(machine.ui.ids(), std::vector<int>{IDS_REGLES_NON_INSTALLEES});
    EXPECT_NE(machine.ui.boxes[0].text.Find(u"CASFM standard"), -1);
    EXPECT_EQ(machine.ui.boxes[0].text.Find(u"*"), -1);

    // A file found but unreadable is told once by its name; read in between,
    // it is told again when it fails later.
    machine.ui.boxes.clear();
    doc.chemin = from_fs_path(machine.ecrit("rules/EUCAST.csv", "Default;S. aureus\r\n"));
    // The new path has not been reported yet, so this call shows a box and the identical call
    // after it shows none.
    EXPECT_FALSE(charge_liste_bacteries(doc));
    EXPECT_FALSE(charge_liste_bacteries(doc));
    doc.resultat = DocumentRegles::REGLES_INCHANGEES;
    // A successful read forgets the earlier report, which is why the next failure gives the second
    // box.
    EXPECT_TRUE(charge_liste_bacteries(doc));
    doc.resultat = DocumentRegles::REGLES_ILLISIBLES;
    EXPECT_FALSE(charge_liste_bacteries(doc));
    EXPECT_EQ(machine.ui.ids(), (std::vector<int>{IDS_FICHIER_ABSENT, IDS_FICHIER_ABSENT}));
    oublie_regles_signalees();
}

} // namespace
