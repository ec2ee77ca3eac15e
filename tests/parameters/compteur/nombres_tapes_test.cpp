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

// The desktops a typed number is tried on: two writing '.', two writing ','
// (de_CH and ru_RU group digits with a sign of their own, never read).
const char* const k_bureaux[] = {"C.UTF-8", "de_CH.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"};

bool virgule(const char* bureau)
{
    return std::string(bureau) == "fr_FR.UTF-8" || std::string(bureau) == "ru_RU.UTF-8";
}

// What a typed text gives on a desktop writing '.' and on one writing ',':
// the value the set keeps, or nothing when the text is not one number (the
// user is told, the set keeps its value).
struct Tape {
    const char16_t* texte;
    std::optional<float> point, virgule;
};

// Dish diameter (86 mm before; a number below 10 mm is not taken) and
// dispensed volume (1 mL before; a number not above 0 is not taken).
const Tape k_diametres[] = {
    {u"86,5", {}, 86.5f}, {u"86.5", 86.5f, 86.5f}, {u"0,5", {}, 86.0f}, {u"1,25", {}, 86.0f},
    {u"1e-3", 86.0f, 86.0f}, {u"abc", {}, {}},     {u"", {}, {}},       {u"0,5x", {}, {}},
    {u"12", 12.0f, 12.0f},
};
const Tape k_volumes[] = {
    {u"86,5", {}, 86.5f},      {u"86.5", 86.5f, 86.5f}, {u"0,5", {}, 0.5f}, {u"1,25", {}, 1.25f},
    {u"1e-3", 0.001f, 0.001f}, {u"abc", {}, {}},         {u"", {}, {}},      {u"0,5x", {}, {}},
    {u"12", 12.0f, 12.0f},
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

// The typed-number table key by key into the dish diameter and the volume,
// on four desktops: a text that is not one number is told at OK in the
// field's words, the field shows the figure it had when the user entered
// it, the set keeps its value and the editor stays open; a number is kept
// whole (never cut at the first character it does not read) and traced
// once; a set that ends unchanged writes no line at all.
TEST_F(FenetreParametre, NumbersTypedIntoTheEditorOnEveryDesktop)
{
    for (const char* bureau : k_bureaux) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool francais = virgule(bureau);
        struct Champ {
            int id;
            const Tape* cas;
            size_t n;
            float Cparametre::*valeur;
            float avant;
            std::string audit;  // the trail line's start
            std::string unite;
            std::string nom;    // the field's words in the refusal
        } const champs[] = {
            {IDC_DIAMETRE_BOITE, k_diametres, std::size(k_diametres), &Cparametre::m_diametre_boite, 86,
             "Petri dish diameter : ", " mm  (was before: ", "Petri dish diameter (mm)"},
            {IDC_VOLUME_INOCULE, k_volumes, std::size(k_volumes), &Cparametre::m_volume_inocule, 1,
             "Inoculated volume: ", " mL (was before: ", "Inoculated volume (mL)"},
        };
        for (const Champ& champ : champs)
            for (size_t i = 0; i < champ.n; ++i) {
                const Tape& c = champ.cas[i];
                const std::string tape = CString(c.texte).ToUtf8();
                SCOPED_TRACE(std::string(bureau) + " " + std::to_string(champ.id) + " \"" + tape + "\"");
                Cparametre& p = *liste.element(1);
                p.m_diametre_boite = 86;
                p.m_volume_inocule = 1;
                audit.lignes.clear();
                const std::optional<float> lu = francais ? c.virgule : c.point;
                CDialog_parametre& d = ouvre(1, false);
                ASSERT_TRUE(type_into(d, champ.id, c.texte));
                EXPECT_EQ(d.GetDlgItemText(champ.id), CString(c.texte));
                if (!lu) {
                    host.expect_box(IDS_NOMBRE_REFUSE, IDOK);
                    ASSERT_TRUE(press(d, IDOK));
                    ASSERT_FALSE(host.boxes.empty());
                    const std::string dit = host.boxes.back().text.ToUtf8();
                    EXPECT_EQ(dit.rfind(champ.nom + ": \"" + tape + "\" is not a number", 0), 0u) << dit;
                    // Still open, the field showing its figure again.
                    EXPECT_EQ(d.GetDlgItemText(champ.id).ToUtf8(), montre(champ.avant, francais));
                    EXPECT_EQ(p.*champ.valeur, champ.avant);
                }
                ASSERT_TRUE(press(d, IDOK));
                termine();
                EXPECT_TRUE(host.done());
                const float attendu = lu.value_or(champ.avant);
                EXPECT_EQ(p.*champ.valeur, attendu);
                // The other field never moves.
                if (champ.id == IDC_DIAMETRE_BOITE)
                    EXPECT_EQ(p.m_volume_inocule, 1.0f);
                else
                    EXPECT_EQ(p.m_diametre_boite, 86.0f);
                if (attendu == champ.avant)
                    EXPECT_EQ(audit.lignes, std::vector<std::string>{});
                else
                    EXPECT_EQ(audit.lignes,
                              (std::vector<std::string>{"Change settings \"Beta\"",
                                                        champ.audit + trace(attendu) + champ.unite + trace(champ.avant) +
                                                            (champ.id == IDC_DIAMETRE_BOITE ? " mm)" : " mL)")}));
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

// An area that is not one number on the desktop ("1,5" where '.' is the
// sign, letters) is told at OK in the field's words, shown again as it was,
// and the dialog stays open: nothing of the set moves. (An empty field is
// told as an area that must be greater than 0.)
TEST(NombresSpirale, AnAreaThatIsNotOneNumberIsToldAndKept)
{
    for (const char* bureau : {"C.UTF-8", "de_CH.UTF-8", "ru_RU.UTF-8"})
        for (const char16_t* tape : {u"1,5x", u"abc", u"1.5.0"}) {
            const DesktopLocale desktop(bureau);
            ASSERT_TRUE(desktop.available()) << bureau;
            SCOPED_TRACE(std::string(bureau) + " \"" + CString(tape).ToUtf8() + "\"");
            Cparametre p = spirale(ENSEMENCEUR_AUTRE, true);
            const Cparametre avant(p);
            ScriptedHost host(echoue);
            host.expect_dialog(IDD_DIALOG_SPIRAL, [&](CDialog& d) {
                const CString montre = d.GetDlgItemText(IDC_VOLUME_AUTRE_1 + 2);
                ASSERT_TRUE(type_into(d, IDC_VOLUME_AUTRE_1 + 2, tape));
                host.expect_box(IDS_NOMBRE_REFUSE, IDOK);
                press(d, IDOK);
                ASSERT_FALSE(host.boxes.empty());
                EXPECT_EQ(host.boxes.back().text.ToUtf8().rfind("Sector volume (mL): \"" + CString(tape).ToUtf8() + "\"", 0), 0u);
                EXPECT_EQ(d.GetDlgItemText(IDC_VOLUME_AUTRE_1 + 2), montre);
                press(d, IDCANCEL);
            });
            EXPECT_FALSE(execute_dialogue_spiral(p, nullptr));
            EXPECT_TRUE(p.est_egal(avant));
        }
}
