// The spiral volumes dialog over dish size, plater and mode, run modally
// through the scripted host as the editor runs it.

#include "model/parametre.h"
#include "parameters/compteur/dialog_parametre.h"
#include "parameters/compteur/dialog_spiral.h"
#include "parameters/compteur/regles_spirale.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Passed to each ScriptedHost as its way to report a problem. ADD_FAILURE marks the test failed
// without leaving the function, so a complaint raised inside a modal run does not cut the dialog's
// driver short.
void echec(const std::string& m) { ADD_FAILURE() << m; }

// Sets only the fields these tests vary and leaves the rest of the set at its defaults. The volume
// of 50 is an entry offered by the two Vortiplat models in their exponential mode.
Cparametre spirale(float diametre, int code, int mode, bool standard = true, float volume = 50.0f)
{
    Cparametre p;
    p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    p.m_diametre_boite = diametre;
    p.m_ensemenceur = code;
    p.m_mode_depot = mode;
    p.m_grille_standard = standard;
    p.m_volume_spirale = volume;
    return p;
}

// Gives the bytes Serialize stores, so two states of a set can be compared over all it archives
// without listing fields.
std::vector<std::uint8_t> octets(Cparametre& p)
{
    CMemFile f;
    {
        // The inner scope ends the archive before the bytes are read: an archive buffers what it
        // stores, and the file is complete only once it is closed.
        CArchive ar(&f, CArchive::store);
        p.Serialize(ar);
        ar.Close();
    }
    return f.data();
}

// isVisibleTo asks whether a label would show if the dialog did, so the answer does not depend on
// the window being on screen.
std::vector<std::string> lignes_visibles(CDialog& d)
{
    std::vector<std::string> noms;
    // Thirteen is the largest number of rows in the cases below. The loop relies on the label ids
    // being consecutive.
    for (int k = 0; k < 13; ++k)
        if (d.control(IDC_LIBELLE_SECTEUR_1 + k)->isVisibleTo(d.widget()))
            noms.push_back(d.GetDlgItemText(IDC_LIBELLE_SECTEUR_1 + k).ToUtf8());
    return noms;
}

// Keeps the order of the drop-down, so a comparison with the expected list checks the order as
// well as the content.
std::vector<std::string> volumes(CDialog& d)
{
    std::vector<std::string> v;
    auto* c = d.item<CComboBox>(IDC_VOLUME_DEPOSE);
    for (int i = 0; i < c->GetCount(); ++i)
        v.push_back(c->GetLBText(i).ToUtf8());
    return v;
}

// SetCurSel changes the selection without notifying the parent, so the selection change is sent by
// hand; without it the dialog's handler would not run.
void choisit(CDialog& d, int id, int index)
{
    d.item<CComboBox>(id)->SetCurSel(index);
    d.OnCmdMsg(UINT(id), CBN_SELCHANGE, nullptr);
}

// Runs the dialog on the set with a driver; answers whether it ended with OK.
bool execute(Cparametre& p, ScriptedHost::Driver driver)
{
    ScriptedHost host(echec);
    // The expectation comes before the call because the dialog is modal: the driver must be in
    // place when it opens.
    host.expect_dialog(IDD_DIALOG_SPIRAL, std::move(driver));
    return execute_dialogue_spiral(p, nullptr);
}

// Opens the dialog once for each case, reads what it shows at opening and ends it with OK.
TEST(DialogueSpiral, RowsLabelsAndVolumesByDishPlaterAndMode)
{
    struct Cas {
        float diametre;
        int code, mode;
        std::vector<std::string> lignes;
        std::vector<std::string> volumes;
        // True when the whole grid is forced: the standard grid button must then be disabled, and
        // the set starts with the standard grid off.
        bool grille_imposee;
    };
    // A 90 mm dish shows the end of the 140 mm list for both Vortiplat models, such as areas 8 to
    // 13 out of 13. For circles the areas are numbered from 1 at both sizes, and it is the volumes
    // that are the last three of the larger dish's six.
    const std::vector<Cas> cas = {
        {140, ENSEMENCEUR_VORTIPLAT_KX_PLUS, MODE_DEPOT_EXPONENTIEL,
         {"Area 1 :", "Area 2 :", "Area 3 :", "Area 4 :", "Area 5 :", "Area 6 :", "Area 7 :", "Area 8 :", "Area 9 :",
          "Area 10 :", "Area 11 :", "Area 12 :", "Area 13 :"},
         {"50", "100"}, false},
        {90, ENSEMENCEUR_VORTIPLAT_KX_PLUS, MODE_DEPOT_EXPONENTIEL,
         {"Area 8 :", "Area 9 :", "Area 10 :", "Area 11 :", "Area 12 :", "Area 13 :"}, {"50", "100"}, false},
        {90, ENSEMENCEUR_VORTIPLAT_KX_PLUS, MODE_DEPOT_PROPORTIONNEL,
         {"Area 8 :", "Area 9 :", "Area 10 :", "Area 11 :", "Area 12 :", "Area 13 :"}, {"20"}, false},
        {140, ENSEMENCEUR_VORTIPLAT_KX, MODE_DEPOT_EXPONENTIEL,
         {"Area 1c :", "Area 1b :", "Area 1a :", "Area 2c :", "Area 2b :", "Area 2a :", "Area 3c :", "Area 3b :",
          "Area 3a :", "Area 4c :", "Area 4b :", "Area 4a :"},
         {"50"}, false},
        {90, ENSEMENCEUR_VORTIPLAT_KX, MODE_DEPOT_EXPONENTIEL,
         {"Area 3c :", "Area 3b :", "Area 3a :", "Area 4c :", "Area 4b :", "Area 4a :"}, {"50"}, false},
        {90, ENSEMENCEUR_GYRELLO_DILUTE, MODE_DEPOT_CERCLES, {"Area 1 :", "Area 2 :", "Area 3 :"}, {"51", "26", "10"}, true},
        {140, ENSEMENCEUR_GYRELLO_DILUTE, MODE_DEPOT_CERCLES,
         {"Area 1 :", "Area 2 :", "Area 3 :", "Area 4 :", "Area 5 :", "Area 6 :"},
         {"255", "155", "91", "51", "26", "10"}, true},
    };
    for (const Cas& c : cas) {
        // The circle cases start from 51, which both of their lists offer, while 50 is in neither.
        Cparametre p = spirale(c.diametre, c.code, c.mode, !c.grille_imposee, c.code == ENSEMENCEUR_GYRELLO_DILUTE ? 51.0f : 50.0f);
        // The driver captures by reference, which holds because the modal run ends before the loop
        // moves to the next case.
        execute(p, [&](CDialog& d) {
            EXPECT_EQ(lignes_visibles(d), c.lignes) << c.diametre << " " << c.code;
            EXPECT_EQ(volumes(d), c.volumes) << c.diametre << " " << c.code;
            EXPECT_EQ(d.GetDlgItem(IDC_GRILLE_STANDARD)->IsWindowEnabled(), !c.grille_imposee);
            // The outer area always gets a volume (circles fill from the outside).
            const int dernier = IDC_VOLUME_SECTEUR_1 + int(c.lignes.size()) - 1;
            // The control is counted by rows shown and not by area number: six rows lead to the
            // first id plus 5, even where the last label reads "Area 13 :".
            EXPECT_FALSE(d.GetDlgItemText(dernier).IsEmpty()) << c.diametre << " " << c.code << " " << c.mode;
            // The proportional case is left out because it would write over the small dish's
            // picture. The folder is created first, as saving an image does not create it.
            if (c.code == ENSEMENCEUR_VORTIPLAT_KX_PLUS && c.mode == MODE_DEPOT_EXPONENTIEL) {
                QDir().mkpath(ZENT_SCREENSHOT_DIR);
                screenshot(d).save(QString(ZENT_SCREENSHOT_DIR) +
                                   (c.diametre > 130 ? "/spirale_grande_boite.png" : "/spirale_petite_boite.png"));
            }
            press(d, IDOK);
        });
    }
}

// Starts in a mode that leaves the standard grid ticked, then changes to circles inside the open
// dialog, so the grid has to follow the change of mode.
TEST(DialogueSpiral, DiluteInCirclesForcesTheGrid)
{
    Cparametre p = spirale(90, ENSEMENCEUR_GYRELLO_DILUTE, MODE_DEPOT_EXPONENTIEL, true);
    EXPECT_TRUE(execute(p, [](CDialog& d) {
        auto* modes = d.item<CComboBox>(IDC_MODE_DEPOT);
        // The entry is looked up by its text, so the test does not depend on its position in the
        // list.
        choisit(d, IDC_MODE_DEPOT, modes->FindStringExact(-1, u"Circles"));
        EXPECT_FALSE(d.GetDlgItem(IDC_GRILLE_STANDARD)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_GRILLE_ENTIERE), BST_CHECKED);
        EXPECT_EQ(volumes(d), (std::vector<std::string>{"51", "26", "10"}));
        press(d, IDOK);
    }));
    // OK has to carry the forced values into the set. Its volume was 50, which circles do not
    // offer, and it ends at 51, the first entry.
    EXPECT_FALSE(p.m_grille_standard);
    EXPECT_EQ(p.m_mode_depot, MODE_DEPOT_CERCLES);
    EXPECT_EQ(p.m_volume_spirale, 51.0f);
}

// Switches from the whole grid to the standard one and back. The computed volumes follow the
// plater's factor, while the typed ones go from 8.00 to 2.00 for both platers.
TEST(DialogueSpiral, GridFactorsBothWays)
{
    struct Cas {
        int code;
        double facteur_standard;
    } const cas[] = {{ENSEMENCEUR_GYRELLO, 0.5}, {ENSEMENCEUR_VORTIPLAT_KX, 0.25}};
    for (const Cas& c : cas) {
        Cparametre p = spirale(140, c.code, MODE_DEPOT_EXPONENTIEL, false);
        execute(p, [&](CDialog& d) {
            const double avant = std::stod(d.GetDlgItemText(IDC_VOLUME_SECTEUR_1).ToUtf8());
            d.SetDlgItemText(IDC_VOLUME_AUTRE_1, u"8.00");
            press(d, IDC_GRILLE_STANDARD);
            EXPECT_NEAR(std::stod(d.GetDlgItemText(IDC_VOLUME_SECTEUR_1).ToUtf8()), avant * c.facteur_standard, 0.01);
            EXPECT_EQ(d.GetDlgItemText(IDC_VOLUME_AUTRE_1).ToUtf8(), "2.00");
            press(d, IDC_GRILLE_ENTIERE);
            // The return trip is allowed 0.02 instead of 0.01, since the values compared are
            // numbers read back from displayed text.
            EXPECT_NEAR(std::stod(d.GetDlgItemText(IDC_VOLUME_SECTEUR_1).ToUtf8()), avant, 0.02);
            EXPECT_EQ(d.GetDlgItemText(IDC_VOLUME_AUTRE_1).ToUtf8(), "8.00");
            press(d, IDCANCEL);
        });
    }
}

// Types 75 into the volume field of four platers. Where typing is not allowed, the field must
// still read 50, the volume the set came with.
TEST(DialogueSpiral, TypingAVolumeOnlyWhereAllowed)
{
    struct Cas {
        int code, mode;
        const char* attendu;
    } const cas[] = {{ENSEMENCEUR_GYRELLO_PLUS, MODE_DEPOT_EXPONENTIEL, "75"},
                     {ENSEMENCEUR_GYRELLO_DILUTE, MODE_DEPOT_EXPONENTIEL, "75"},
                     {ENSEMENCEUR_GYRELLO, MODE_DEPOT_EXPONENTIEL, "50"},
                     {ENSEMENCEUR_VORTIPLAT_KX_PLUS, MODE_DEPOT_EXPONENTIEL, "50"}};
    for (const Cas& c : cas) {
        Cparametre p = spirale(90, c.code, c.mode);
        execute(p, [&](CDialog& d) {
            type_into(d, IDC_VOLUME_DEPOSE, u"75");
            EXPECT_EQ(d.GetDlgItemText(IDC_VOLUME_DEPOSE).ToUtf8(), c.attendu) << c.code;
            press(d, IDOK);
        });
        // The expected text also gives the stored value, so OK is checked to save what the field
        // shows.
        EXPECT_EQ(p.m_volume_spirale, std::stof(c.attendu)) << c.code;
    }
}

TEST(DialogueSpiral, AnEmptyAreaOfAnotherPlaterIsRefused)
{
    Cparametre p = spirale(90, ENSEMENCEUR_AUTRE, MODE_DEPOT_EXPONENTIEL);
    // The host is built here rather than through execute because the test also expects a message
    // box and reads its text afterwards.
    ScriptedHost host(echec);
    host.expect_dialog(IDD_DIALOG_SPIRAL, [](CDialog& d) {
        // Index 2 is the third field, hence "sector 3" in the message and m_volumes_secteurs[2] at
        // the end.
        for (int k = 0; k < 6; ++k)
            d.SetDlgItemText(IDC_VOLUME_AUTRE_1 + k, k == 2 ? u"" : u"4");
        press(d, IDOK);
        // The refused OK must leave the dialog open, so that the same run can fill the field and
        // press OK again.
        EXPECT_FALSE(d.ended());
        d.SetDlgItemText(IDC_VOLUME_AUTRE_3, u"3");
        press(d, IDOK);
    });
    host.expect_box(IDS_VOLUME_SECTEUR_NUL, IDOK);
    EXPECT_TRUE(execute_dialogue_spiral(p, nullptr));
    // ASSERT leaves the test here when no box was recorded; reading boxes[0] would otherwise go
    // past the end.
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0].text.ToUtf8(), "Volume of sector 3 must be greater than 0.");
    EXPECT_EQ(p.m_volumes_secteurs[2], 3.0f);
}

TEST(DialogueSpiral, DiagramOfTheFocusedArea)
{
    Cparametre p = spirale(140, ENSEMENCEUR_AUTRE, MODE_DEPOT_EXPONENTIEL, true);
    execute(p, [](CDialog& d) {
        // The control keeps the resource id of its picture in a property, so the test compares ids
        // instead of pixels.
        const auto diagramme = [&] { return d.GetDlgItem(IDC_DIAGRAMME_SPIRALE)->widget()->property("zent_picture").toInt(); };
        EXPECT_EQ(diagramme(), IDB_DIAGRAMME_STANDARD_L);
        d.OnCmdMsg(UINT(IDC_VOLUME_AUTRE_3), EN_SETFOCUS, nullptr);
        // Area pictures are consecutive from the first sector's id, so the third area is at offset
        // 2.
        EXPECT_EQ(diagramme(), IDB_DIAGRAMME_STANDARD_L_PREMIER_SECTEUR + 2);
        press(d, IDCANCEL);
    });
}

TEST(DialogueSpiral, CancelLeavesTheSetAsItsArchiveWas)
{
    // The volumes 70 and 123 are unlike the 50 used elsewhere, so a value written over them on
    // opening or on Cancel would show in the bytes.
    Cparametre p = spirale(140, ENSEMENCEUR_GYRELLO, MODE_DEPOT_EXPONENTIEL, true, 70.0f);
    p.m_volumes_secteurs[0] = 123.0f;
    const auto avant = octets(p);
    EXPECT_FALSE(execute(p, [](CDialog& d) {
        // The plater and the grid are both changed first, so that Cancel has something to drop.
        choisit(d, IDC_TYPE_ENSEMENCEUR, 3);
        press(d, IDC_GRILLE_ENTIERE);
        press(d, IDCANCEL);
    }));
    EXPECT_EQ(octets(p), avant);
}

}  // namespace
