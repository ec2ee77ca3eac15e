// The automatic CSV file's settings read at start-up, from the machine's
// settings file.

#include "tests/app/machine.h"

#include "model/compteur/export_csv.h"
#include "resource_ids.h"

namespace fs = std::filesystem;

TEST(ExportCsvDemarrage, AFileThatCannotBeOpenedIsToldAndTheStartGoesOn)
{
    Machine m;
    fs::create_directories(m.racine() / "etc");
    // The "missing" folder is never created, unlike "etc", so opening the CSV file at this path
    // has to fail.
    const fs::path csv = m.racine() / "missing" / "results.csv";
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
               "[ColonyCounter]\nExport_CSV=" + csv.string() + "\nSampleNumberField=N\n");
    // The answers are queued before InitInstance because the boxes come up during it. The CSV
    // error is expected ahead of the two usual start-up boxes, which is why front() is examined
    // below.
    m.hote.expect_box(IDS_EXPORT_CSV_AUTOMATIQUE, IDOK)
        .expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK)
        .expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(m.hote.done());
    ASSERT_FALSE(m.hote.boxes.empty());
    const auto& boite = m.hote.boxes.front();
    EXPECT_EQ(boite.caption, CString(u"Automatic output to CSV file"));
    EXPECT_EQ(boite.icon(), static_cast<unsigned>(MB_ICONERROR));
    EXPECT_GE(boite.text.Find(CString::FromUtf8(csv.string())), 0);
    // Configured all the same: the first line that can be written creates it.
    EXPECT_TRUE(export_csv_actif());
    app.ferme_programme();
    app.ExitInstance();
    // The CSV settings are reached through free functions, not through `app`, so they are emptied
    // here to keep this path out of later tests.
    definit_reglages_export_csv({});
}

TEST(ExportCsvDemarrage, AConfiguredFileIsCreatedWithItsHeader)
{
    Machine m;
    fs::create_directories(m.racine() / "etc");
    // Creating "out" is what separates this case from the failing one: the start can then create
    // results.csv itself.
    fs::create_directories(m.racine() / "out");
    const fs::path csv = m.racine() / "out" / "results.csv";
    write_file(m.racine() / "etc/ZENT_VELMORANTICS.INI",
               "[ColonyCounter]\nExport_CSV=" + csv.string() + "\nSampleNumberField=N\nUFCAutoField=Count\n");
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(export_csv_actif());
    ASSERT_TRUE(fs::exists(csv));
    const std::string entete = read_file(csv);
    // No sample has been recorded yet, so the text ends with the header's own line break.
    EXPECT_EQ(entete.substr(entete.size() - 2), "\r\n");
    // "Count" is the column name given by UFCAutoField in the settings above.
    EXPECT_NE(entete.find("Count"), std::string::npos);
    app.ferme_programme();
    app.ExitInstance();
    definit_reglages_export_csv({});
}
