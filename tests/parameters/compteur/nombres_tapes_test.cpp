// Numbers typed into the parameter-set editor and the spiral dialog on a C
// and on a French desktop: what the field shows, what the set keeps, what
// the trail records. The typed text is read with the desktop's decimal sign
// or '.', the figures are shown with the desktop's sign and the trail keeps
// one form ('.') whatever the desktop.

#include "analysis/image/espaces_couleur.h"
#include "parameters/compteur/dialog_spiral.h"
#include "tests/parameters/compteur/fenetre_parametre.h"
#include "tests/support/desktop_locale.h"
#include "platform/ui/controls.h"
#include "tests/support/window/shown_windows.h"

#include <array>
#include <functional>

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

// A number the set cannot take: told as such, the set keeps its value.
constexpr float HORS_BORNES = -1.0f;

// Dish diameter (86 mm before; a number below 10 mm is told) and dispensed
// volume (1 mL before; a number not above 0 is told).
const Tape k_diametres[] = {
    {u"86,5", {}, 86.5f},
    {u"86.5", 86.5f, 86.5f},
    {u"0,5", {}, HORS_BORNES},
    {u"1,25", {}, HORS_BORNES},
    {u"1e-3", HORS_BORNES, HORS_BORNES},
    {u"-5", HORS_BORNES, HORS_BORNES},
    {u"abc", {}, {}},
    {u"", {}, {}},
    {u"0,5x", {}, {}},
    {u"12", 12.0f, 12.0f},
};
const Tape k_volumes[] = {
    {u"86,5", {}, 86.5f},      {u"86.5", 86.5f, 86.5f}, {u"0,5", {}, 0.5f},
    {u"1,25", {}, 1.25f},      {u"1e-3", 0.001f, 0.001f}, {u"-5", HORS_BORNES, HORS_BORNES},
    {u"0", HORS_BORNES, HORS_BORNES}, {u"abc", {}, {}},  {u"", {}, {}},
    {u"0,5x", {}, {}},         {u"12", 12.0f, 12.0f},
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
                const std::optional<float> brut = francais ? c.virgule : c.point;
                const bool hors_bornes = brut == HORS_BORNES;
                const float garde = champ.avant;
                const float attendu = hors_bornes || !brut ? garde : *brut;
                const bool lu = brut && !hors_bornes;
                CDialog_parametre& d = ouvre(1, false);
                ASSERT_TRUE(type_into(d, champ.id, c.texte));
                EXPECT_EQ(d.GetDlgItemText(champ.id), CString(c.texte));
                if (!lu) {
                    host.expect_box(!hors_bornes                    ? IDS_NOMBRE_REFUSE
                                    : champ.id == IDC_DIAMETRE_BOITE ? IDS_NOMBRE_HORS_BORNES
                                                                     : IDS_NOMBRE_POSITIF_REFUSE,
                                    IDOK);
                    ASSERT_TRUE(press(d, IDOK));
                    ASSERT_FALSE(host.boxes.empty());
                    const std::string dit = host.boxes.back().text.ToUtf8();
                    EXPECT_EQ(dit.rfind(champ.nom + ": " + (hors_bornes ? tape + " cannot be used"
                                                                        : "\"" + tape + "\" is not a number"),
                                        0),
                              0u)
                        << dit;
                    // Still open, the field showing its figure again.
                    EXPECT_EQ(d.GetDlgItemText(champ.id).ToUtf8(), montre(champ.avant, francais));
                    EXPECT_EQ(p.*champ.valeur, champ.avant);
                }
                ASSERT_TRUE(press(d, IDOK));
                termine();
                EXPECT_TRUE(host.done());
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

namespace {

// The typed texts of the integer fields: none is one whole number on any
// desktop, whatever its decimal sign; "40" is.
const char16_t* const k_non_entiers[] = {u"86,5", u"86.5", u"0,5", u"1,25", u"1e-3", u"abc", u"", u"0,5x"};

// Leaves the field `id` of `fenetre` for `vers`, as a click on it does.
void quitte(CWnd& fenetre, int vers)
{
    fenetre.control(vers)->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

} // namespace

// The typed-number table key by key into the six values of the colour range
// dialog (red, green, blue 0..255; hue 0..360, lightness, saturation
// 0..100), opened from the editor's Add button, on four desktops. A text
// that is not one whole number changes nothing while it is typed and is
// told in the field's words when the field is left; the colour and the six
// texts go back to what they were before the first key (the digits typed
// before the comma are not kept), OK takes that colour and the set records
// exactly what an untouched dialog records. A whole number is taken.
TEST_F(FenetreParametre, WholeNumbersTypedIntoTheColourRangeOnEveryDesktop)
{
    const int champs[] = {IDC_EDIT_ROUGE, IDC_EDIT_VERT, IDC_EDIT_BLEU,
                          IDC_EDIT_TEINTE, IDC_EDIT_LUMINOSITE, IDC_EDIT_SATURATION};
    const char* const noms[] = {"Red", "Green", "Blue", "Hue", "Lightness", "Saturation"};
    constexpr COLORREF gris = RGB(128, 128, 128);  // what Add offers
    // Adds class 2 through the range dialog, `saisie` typing into it; the
    // set and the trail's lines once the editor is closed with OK.
    struct Fin {
        Cparametre set;
        std::vector<std::string> lignes;
    };
    const auto ajoute = [&](const std::function<void(CWnd&)>& saisie) {
        *liste.element(0) = Cparametre();
        liste.element(0)->m_nom = u"Alpha";
        audit.lignes.clear();
        CDialog_parametre& d = ouvre(0, false);
        d.selectionne_onglet(PAGE_COULEUR);
        d.affiche_parametre();
        EXPECT_TRUE(press(d, IDC_AJOUT_CLASSE_2));
        QWidget* montre = shown_dialog(IDD_PLAGE_COULEUR);
        EXPECT_NE(montre, nullptr);
        if (montre) {
            CWnd plage(montre);
            montre->activateWindow();
            QApplication::setActiveWindow(montre);
            saisie(plage);
            EXPECT_TRUE(press(plage, IDOK));
            QApplication::processEvents();
        }
        EXPECT_EQ(shown_dialog(IDD_PLAGE_COULEUR), nullptr);
        EXPECT_TRUE(press(d, IDOK));
        termine();
        return Fin{*liste.element(0), audit.lignes};
    };
    for (const char* bureau : k_bureaux) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const Fin intact = ajoute([](CWnd&) {});
        ASSERT_EQ(intact.set.m_classes[2].m_couleur, gris);
        ASSERT_EQ(intact.lignes.size(), 2u);
        CComposantes_couleur tsl_gris;
        rgb_vers_hsl(gris, tsl_gris);
        for (size_t k = 0; k < std::size(champs); ++k) {
            const int suivant = champs[(k + 1) % std::size(champs)];
            for (const char16_t* texte : k_non_entiers) {
                const std::string tape = CString(texte).ToUtf8();
                SCOPED_TRACE(std::string(bureau) + " " + noms[k] + " \"" + tape + "\"");
                std::array<CString, 6> avant;
                const Fin fin = ajoute([&](CWnd& plage) {
                    for (size_t i = 0; i < 6; ++i)
                        avant[i] = plage.GetDlgItemText(champs[i]);
                    ASSERT_TRUE(type_into(plage, champs[k], texte));
                    EXPECT_EQ(plage.GetDlgItemText(champs[k]), CString(texte));
                    host.expect_box(IDS_ENTIER_REFUSE, IDOK);
                    quitte(plage, suivant);
                    ASSERT_TRUE(host.done());
                    const std::string dit = host.boxes.back().text.ToUtf8();
                    EXPECT_EQ(dit.rfind(std::string(noms[k]) + ": \"" + tape + "\" is not a whole number", 0), 0u)
                        << dit;
                    const std::string garde = avant[k].ToUtf8();
                    EXPECT_EQ(dit.substr(dit.size() - garde.size() - 1), garde + ".") << dit;
                    for (size_t i = 0; i < 6; ++i)
                        EXPECT_EQ(plage.GetDlgItemText(champs[i]), avant[i]) << noms[i];
                });
                EXPECT_TRUE(fin.set.est_egal(intact.set));
                EXPECT_EQ(fin.set.m_classes[2].m_couleur, gris);
                EXPECT_EQ(fin.lignes, intact.lignes);
            }
            // A whole number is taken as typed.
            SCOPED_TRACE(std::string(bureau) + " " + noms[k] + " \"40\"");
            const Fin fin = ajoute([&](CWnd& plage) {
                ASSERT_TRUE(type_into(plage, champs[k], u"40"));
                quitte(plage, suivant);
                EXPECT_EQ(plage.GetDlgItemText(champs[k]), CString(u"40"));
            });
            COLORREF attendue = gris;
            if (k < 3) {
                BYTE c[3] = {128, 128, 128};
                c[k] = 40;
                attendue = RGB(c[0], c[1], c[2]);
            } else {
                CComposantes_couleur tsl = tsl_gris;
                for (int i = 0; i < 3; ++i)
                    tsl[i] = static_cast<float>(static_cast<int>(tsl[i]));
                tsl[static_cast<int>(k) - 3] = 40;
                attendue = hsl_vers_rgb(tsl);
            }
            EXPECT_EQ(fin.set.m_classes[2].m_couleur, attendue);
            ASSERT_EQ(fin.lignes.size(), 2u);
            EXPECT_EQ(fin.lignes[1], "Add colour \"" + fin.set.m_classes[2].m_nom.ToUtf8() + "\"" +
                                         CString::Formatted(u" (R = %d, G = %d, B = %d)", GetRValue(attendue),
                                                            GetGValue(attendue), GetBValue(attendue))
                                             .ToUtf8());
        }
    }
}

// The typed-number table key by key into the colour separation sensitivity
// of the editor's Color page (three characters at most), on four desktops:
// a text that is not one whole number is told when the field is left, the
// field and the set go back to the value before the first key (never the
// digits typed before the comma), and the set, unchanged, writes no line.
TEST_F(FenetreParametre, WholeNumbersTypedIntoTheColourSensitivityOnEveryDesktop)
{
    for (const char* bureau : k_bureaux) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        std::vector<const char16_t*> textes(std::begin(k_non_entiers), std::end(k_non_entiers));
        textes.push_back(u"12");
        for (const char16_t* texte : textes) {
            const std::string tape = CString(texte).ToUtf8();
            SCOPED_TRACE(std::string(bureau) + " \"" + tape + "\"");
            const bool entier = tape == "12";
            Cparametre& p = *liste.element(0);
            p.m_sensibilite_couleur = 50;
            const Cparametre avant(p);
            audit.lignes.clear();
            CDialog_parametre& d = ouvre(0, false);
            d.selectionne_onglet(PAGE_COULEUR);
            d.affiche_parametre();
            QApplication::setActiveWindow(d.widget()->window());
            ASSERT_TRUE(type_into(d, IDC_SENSIBILITE_COULEUR, texte));
            // As typed, up to the field's three characters.
            EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR), CString(texte).Left(3));
            if (!entier)
                host.expect_box(IDS_ENTIER_REFUSE, IDOK);
            quitte(d, IDC_SENSIBILITE_CURSEUR);
            ASSERT_TRUE(host.done());
            if (!entier) {
                const std::string dit = host.boxes.back().text.ToUtf8();
                EXPECT_EQ(dit.rfind("Sensitivity: \"" + CString(texte).Left(3).ToUtf8() + "\" is not a whole number", 0), 0u)
                    << dit;
                EXPECT_EQ(dit.substr(dit.size() - 9), "stays 50.") << dit;
            }
            EXPECT_EQ(d.GetDlgItemText(IDC_SENSIBILITE_COULEUR).ToUtf8(), entier ? "12" : "50");
            EXPECT_EQ(d.item<CSliderCtrl>(IDC_SENSIBILITE_CURSEUR)->GetPos(), entier ? 12 : 50);
            // The editor's copy takes it; the list's set waits for Save.
            EXPECT_EQ(d.edition().parametre()->m_sensibilite_couleur, entier ? 12 : 50);
            EXPECT_EQ(p.m_sensibilite_couleur, 50);
            ASSERT_TRUE(press(d, IDOK));
            termine();
            Cparametre attendu(avant);
            if (entier)
                attendu.m_sensibilite_couleur = 12;
            EXPECT_TRUE(p.est_egal(attendu));
            if (entier)
                EXPECT_EQ(audit.lignes, (std::vector<std::string>{"Change settings \"Alpha\"",
                                                                  "Colour separation sensitivity: 12 (was before: 50)"}));
            else
                EXPECT_EQ(audit.lignes, std::vector<std::string>{});
        }
    }
}

// The typed-number table key by key into the spiral dialog opened from the
// editor's Spiral volumes button, on four desktops: the deposited volume of
// a plater that takes one, and an area of another plater. A number is kept
// whole in the desktop's sign or '.', and traced once at the editor's OK; a
// text that is not one number is told at OK in the field's words, the
// field shows the set's figure again, the dialog stays open and, cancelled,
// leaves the set as it was: the editor's OK then writes no line.
TEST_F(FenetreParametre, NumbersTypedIntoTheSpiralDialogOnEveryDesktop)
{
    struct Champ {
        int id;
        int plater;
        const char* nom;
        int secteur;  // 0: the deposited volume
    } const champs[] = {
        {IDC_VOLUME_DEPOSE, ENSEMENCEUR_GYRELLO_PLUS, "Spiral volume (mL)", 0},
        {IDC_VOLUME_AUTRE_1 + 2, ENSEMENCEUR_AUTRE, "Sector volume (mL)", 3},
    };
    const Tape cas[] = {
        {u"86,5", {}, 86.5f},      {u"86.5", 86.5f, 86.5f}, {u"0,5", {}, 0.5f}, {u"1,25", {}, 1.25f},
        {u"1e-3", 0.001f, 0.001f}, {u"abc", {}, {}},         {u"", {}, {}},      {u"0,5x", {}, {}},
    };
    for (const char* bureau : k_bureaux) {
        const DesktopLocale desktop(bureau);
        ASSERT_TRUE(desktop.available()) << bureau << ": run scripts/install-deps";
        const bool francais = virgule(bureau);
        for (const Champ& champ : champs)
            for (const Tape& c : cas) {
                const std::string tape = CString(c.texte).ToUtf8();
                SCOPED_TRACE(std::string(bureau) + " " + champ.nom + " \"" + tape + "\"");
                Cparametre& p = *liste.element(1);
                p = spirale(champ.plater, true);
                p.m_nom = u"Beta";
                const Cparametre avant(p);
                const float figure = champ.secteur ? avant.m_volumes_secteurs[champ.secteur - 1] : avant.m_volume_spirale;
                audit.lignes.clear();
                const std::optional<float> lu = francais ? c.virgule : c.point;
                CDialog_parametre& d = ouvre(1, false);
                host.expect_dialog(IDD_DIALOG_SPIRAL, [&](CDialog& s) {
                    const CString montre = s.GetDlgItemText(champ.id);
                    ASSERT_TRUE(type_into(s, champ.id, c.texte));
                    EXPECT_EQ(s.GetDlgItemText(champ.id), CString(c.texte));
                    if (lu) {
                        press(s, IDOK);
                        return;
                    }
                    // An empty area is one of 0, refused by its own rule.
                    const bool aire_vide = champ.secteur && tape.empty();
                    host.expect_box(aire_vide ? IDS_VOLUME_SECTEUR_NUL : IDS_NOMBRE_REFUSE, IDOK);
                    press(s, IDOK);
                    EXPECT_FALSE(s.ended());
                    ASSERT_FALSE(host.boxes.empty());
                    if (!aire_vide) {
                        const std::string dit = host.boxes.back().text.ToUtf8();
                        EXPECT_EQ(dit.rfind(std::string(champ.nom) + ": \"" + tape + "\" is not a number", 0), 0u) << dit;
                        EXPECT_EQ(s.GetDlgItemText(champ.id), montre);
                    }
                    press(s, IDCANCEL);
                });
                ASSERT_TRUE(press(d, IDC_VOLUMES_SPIRALE));
                ASSERT_TRUE(press(d, IDOK));
                termine();
                EXPECT_TRUE(host.done());
                if (!lu) {
                    EXPECT_TRUE(p.est_egal(avant));
                    EXPECT_EQ(audit.lignes, std::vector<std::string>{});
                    continue;
                }
                EXPECT_EQ(champ.secteur ? p.m_volumes_secteurs[champ.secteur - 1] : p.m_volume_spirale, *lu);
                const std::string ligne =
                    champ.secteur ? "Volume of sector 3: " + trace(*lu) + " \u00b5L (was before: " + trace(figure) + " \u00b5L)"
                                  : "Deposited spiral volume: " + trace(*lu) + " \u00b5L (was before: " + trace(figure) + " \u00b5L)";
                ASSERT_GE(audit.lignes.size(), 2u);
                EXPECT_EQ(audit.lignes[0], "Change settings \"Beta\"");
                EXPECT_NE(std::find(audit.lignes.begin(), audit.lignes.end(), ligne), audit.lignes.end())
                    << testing::PrintToString(audit.lignes);
            }
    }
}
