// Numbers typed into the parameter-set editor and the spiral dialog on a C
// and on a French desktop: what the field shows, what the set keeps, what
// the trail records. The typed text is read with the desktop's decimal sign
// or '.', the figures are shown with the desktop's sign and the trail keeps
// one form ('.') whatever the desktop.

#include "parameters/compteur/dialog_spiral.h"
#include "tests/parameters/compteur/fenetre_parametre.h"
#include "tests/support/desktop_locale.h"

#include <algorithm>
#include <optional>

using namespace essai_parametre;

namespace {

// The trail's line about a field (the first one starting with `debut`),
// empty when there is none.
std::string ligne(const std::vector<std::string>& lignes, const std::string& debut)
{
    const auto l = std::find_if(lignes.begin(), lignes.end(), [&](const std::string& t) { return t.rfind(debut, 0) == 0; });
    return l == lignes.end() ? std::string() : *l;
}

struct Tape {
    const char16_t* texte;
    float c, fr;  // what the set keeps on a C and on a French desktop
};

// Dish diameter (86 mm before, kept below 10 mm) and dispensed volume (1 mL
// before, kept unless above 0).
const Tape k_diametres[] = {
    {u"0,5", 86, 86}, {u"0.5", 86, 86}, {u"86,5", 86, 86.5f}, {u"1e-3", 86, 86},
    {u"1,25", 86, 86}, {u"12", 12, 12}, {u"", 86, 86},       {u"abc", 86, 86},
};
const Tape k_volumes[] = {
    {u"0,5", 1, 0.5f}, {u"0.5", 0.5f, 0.5f}, {u"86,5", 86, 86.5f}, {u"1e-3", 0.001f, 0.001f},
    {u"1,25", 1, 1.25f}, {u"12", 12, 12},    {u"", 1, 1},           {u"abc", 1, 1},
};

// The figure as the editor shows it on a desktop, and as the trail writes it.
std::string montre(float v, bool francais)
{
    std::string t = CString::Formatted(u"%g", static_cast<double>(v)).ToUtf8();
    if (francais)
        std::replace(t.begin(), t.end(), '.', ',');
    return t;
}
std::string trace(float v) { return CString::Formatted(u"%g", static_cast<double>(v)).ToUtf8(); }

} // namespace

TEST_F(FenetreParametre, NumbersTypedIntoTheEditorOnACAndAFrenchDesktop)
{
    for (const char* bureau : {"C.UTF-8", "fr_FR.UTF-8"}) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool francais = std::string(bureau) != "C.UTF-8";
        struct Champ {
            int id;
            const Tape* cas;
            size_t n;
            float Cparametre::*valeur;
            float avant;
            std::string audit;  // the trail line's start
            std::string unite;
        } const champs[] = {
            {IDC_DIAMETRE_BOITE, k_diametres, std::size(k_diametres), &Cparametre::m_diametre_boite, 86,
             "Petri dish diameter : ", " mm  (was before: "},
            {IDC_VOLUME_INOCULE, k_volumes, std::size(k_volumes), &Cparametre::m_volume_inocule, 1,
             "Inoculated volume: ", " mL (was before: "},
        };
        for (const Champ& champ : champs)
            for (size_t i = 0; i < champ.n; ++i) {
                const Tape& c = champ.cas[i];
                SCOPED_TRACE(std::string(bureau) + " " + std::to_string(champ.id) + " \"" + CString(c.texte).ToUtf8() + "\"");
                Cparametre& p = *liste.element(1);
                p.m_diametre_boite = 86;
                p.m_volume_inocule = 1;
                audit.lignes.clear();
                CDialog_parametre& d = ouvre(1, false);
                ASSERT_TRUE(type_into(d, champ.id, c.texte));
                EXPECT_EQ(d.GetDlgItemText(champ.id), CString(c.texte));
                ASSERT_TRUE(press(d, IDOK));
                termine();
                const float attendu = francais ? c.fr : c.c;
                EXPECT_EQ(p.*champ.valeur, attendu);
                const std::string l = ligne(audit.lignes, champ.audit);
                if (attendu == champ.avant)
                    EXPECT_EQ(l, "");
                else
                    EXPECT_EQ(l, champ.audit + trace(attendu) + champ.unite + trace(champ.avant) + (champ.id == IDC_DIAMETRE_BOITE ? " mm)" : " mL)"));
                // Opened again, the field shows the kept figure in the
                // desktop's sign.
                CDialog_parametre& encore = ouvre(1, false);
                EXPECT_EQ(encore.GetDlgItemText(champ.id).ToUtf8(), montre(attendu, francais));
                ASSERT_TRUE(press(encore, IDCANCEL));
                termine();
            }
    }
}

namespace {

Cparametre spirale(int code, bool standard)
{
    Cparametre p;
    p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    p.m_diametre_boite = 90;
    p.m_ensemenceur = code;
    p.m_mode_depot = MODE_DEPOT_EXPONENTIEL;
    p.m_grille_standard = standard;
    p.m_volume_spirale = 50;
    return p;
}

void echoue(const std::string& m) { ADD_FAILURE() << m; }

} // namespace

// OK on a page nobody touched writes what a C desktop writes, and a second
// OK gives the set back to the last bit, on every desktop: the areas shown
// rounded to 0.01 are not written back over the set's own figures.
TEST(NombresSpirale, OkOnAnUntouchedPageWritesNothing)
{
    const auto ok = [](Cparametre& p) {
        ScriptedHost host(echoue);
        host.expect_dialog(IDD_DIALOG_SPIRAL, [](CDialog& d) { press(d, IDOK); });
        EXPECT_TRUE(execute_dialogue_spiral(p, nullptr));
    };
    for (const int code : {ENSEMENCEUR_GYRELLO, ENSEMENCEUR_GYRELLO_PLUS, ENSEMENCEUR_AUTRE})
        for (const bool standard : {true, false}) {
            std::optional<Cparametre> sur_c;
            for (const char* bureau : k_desktops) {
                const DesktopLocale desktop(bureau);
                ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
                SCOPED_TRACE(std::string(bureau) + " plater " + std::to_string(code) + (standard ? " standard" : ""));
                Cparametre p = spirale(code, standard);  // areas 1, 2.58, 5.07, ...
                ok(p);
                if (!sur_c)
                    sur_c = p;
                EXPECT_TRUE(p.est_egal(*sur_c));
                const Cparametre avant(p);
                ok(p);
                EXPECT_TRUE(p.est_egal(avant));
                for (int k = 0; k < NOMBRE_VOLUMES_SECTEURS; ++k)
                    EXPECT_EQ(p.m_volumes_secteurs[k], avant.m_volumes_secteurs[k]) << k;
                EXPECT_EQ(p.m_volume_spirale, avant.m_volume_spirale);
            }
        }
}

// Another plater's six areas typed in the desktop's sign are kept whole and
// shown again in that sign; '.' is read on every desktop.
TEST(NombresSpirale, OtherPlatersAreasTypedWithEitherSign)
{
    struct Cas {
        const char* bureau;
        const char16_t* tape;
        float garde;
        const char* montre;
    } const cas[] = {
        {"C.UTF-8", u"1.5", 1.5f, "1.50"},       {"C.UTF-8", u"12.5", 12.5f, "12.50"},
        {"fr_FR.UTF-8", u"1,5", 1.5f, "1,50"},   {"fr_FR.UTF-8", u"12.5", 12.5f, "12,50"},
        {"de_DE.UTF-8", u"2,25", 2.25f, "2,25"}, {"fr_FR.UTF-8", u"1e-3", 0.001f, "0,00"},
    };
    for (const Cas& c : cas) {
        const DesktopLocale desktop(c.bureau);
        ASSERT_TRUE(desktop.available()) << c.bureau;
        SCOPED_TRACE(std::string(c.bureau) + " " + CString(c.tape).ToUtf8());
        Cparametre p = spirale(ENSEMENCEUR_AUTRE, true);
        {
            ScriptedHost host(echoue);
            host.expect_dialog(IDD_DIALOG_SPIRAL, [&](CDialog& d) {
                for (int k = 0; k < 6; ++k)
                    ASSERT_TRUE(type_into(d, IDC_VOLUME_AUTRE_1 + k, c.tape));
                press(d, IDOK);
            });
            ASSERT_TRUE(execute_dialogue_spiral(p, nullptr));
        }
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(p.m_volumes_secteurs[k], c.garde) << k;
        ScriptedHost host(echoue);
        host.expect_dialog(IDD_DIALOG_SPIRAL, [&](CDialog& d) {
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(d.GetDlgItemText(IDC_VOLUME_AUTRE_1 + k).ToUtf8(), c.montre) << k;
            press(d, IDCANCEL);
        });
        execute_dialogue_spiral(p, nullptr);
    }
}
