// No route of the counter records or sends a negative or infinite
// concentration. In the semi-automatic mode (the LIMS a SQLite database
// through the SQLite ODBC driver) a plate is recorded through each route
// that makes a concentration: the LIMS's dilution, COUNT and SAVE, and the
// forced count (the record dialog's recount and the reopened session are in
// the counter's route table). Where the rate gives no concentration (a dilution of 0
// typed into the form) the record holds the "not computable" mark, the
// user reads "not computable" and the LIMS column gets no value.

#include "tests/app/clic_formulaire.h"
#include "tests/app/compteur_lims.h"

#include "analysis/comptage/etapes_comptage.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/support/photographies.h"


#include <algorithm>
#include <cmath>
#include <string>

namespace {

const char* const CHAMPS = "SampleNumberField=sample\nAgarCodeField=medium\nVolField=volume\nDilutionRateField=dilution"
                           "\nUFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\n";

bool contient(const std::vector<std::string>& lignes, const std::string& motif)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(motif) != std::string::npos; });
}

} // namespace

TEST(ConcentrationNonCalculable, NoRouteRecordsOrSendsANegativeOrInfiniteFigure)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SourceOdbc source;
    source.tables_lims();
    for (const char* ligne : {"('L0', 'Agar set', '1', '0')", "('F0', 'Agar set', '1', '1')",
                              "('C0', 'Agar set', '1', '1')"})
        source.execute(std::string("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ") + ligne);
    Machine m;
    CompteurLims lims(m, source, CHAMPS);
    lims.demarre({jeu(u"Agar set")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CZentApp& app = lims.app;
    CReglagesCompteurView* vue = lims.vue;
    const auto envoye = [&](const std::string& numero) {
        return valeur_sqlite(source.base(), "SELECT ufcml_auto FROM resultats WHERE sample = '" + numero + "'");
    };
    // A record's concentration: a finite figure of 0 or more, or the mark;
    // the LIMS column a figure of 0 or more, or no value.
    const auto verifie = [&](const std::string& route, const CEchantillon_compteur& e, bool marque) {
        SCOPED_TRACE(route);
        const float c = e.m_concentration;
        EXPECT_TRUE(concentration_calculable(c) || c == concentration_non_calculable) << c;
        EXPECT_EQ(c == concentration_non_calculable, marque) << c;
        for (int k = 0; k <= e.m_nombre_classes && k < NOMBRE_CATEGORIES_MAX; ++k)
            EXPECT_TRUE(concentration_calculable(e.m_concentration_classe[k]) ||
                        e.m_concentration_classe[k] == concentration_non_calculable)
                << "class " << k;
    };
    const auto numero = [&](const char16_t* n) {
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, n));
        vue->sur_numero_quitte();  // the focus leaves the field
    };

    // The LIMS sends the dilution 0: refused and told, the rate 1 used; the
    // figure recorded is a concentration, and the row, whose dilution is
    // still 0, gets none.
    m.hote.expect_box_text(
        u"The LIMS sent the dilution \"0\" for sample = L0: it is not a dilution rate. The dilution 1 is used.", IDOK);
    numero(u"L0");
    EXPECT_TRUE(m.hote.done());
    clique(*vue, IDC_COMPTER);
    clique(*vue, IDC_ENREGISTRER_ECHANTILLON);
    ASSERT_EQ(lims.doc->nombre_echantillons(), 1);
    verifie("LIMS dilution 0", *lims.doc->echantillons().back(), false);
    EXPECT_EQ(envoye("L0"), "NULL");

    // The dilution 0 typed into the form: COUNT and SAVE record the mark,
    // the audit trail and the LIMS say it has no figure.
    numero(u"C0");
    ASSERT_TRUE(type_into(*vue, IDC_LISTE_DILUTIONS, u"0"));
    m.hote.expect_box_text(
        u"The dilution \"0\" gives no concentration: the concentration is recorded as not computable.", IDOK);
    clique(*vue, IDC_COMPTER);
    clique(*vue, IDC_ENREGISTRER_ECHANTILLON);
    ASSERT_EQ(lims.doc->nombre_echantillons(), 2);
    verifie("COUNT, SAVE at dilution 0", *lims.doc->echantillons().back(), true);
    EXPECT_EQ(envoye("C0"), "NULL");
    EXPECT_TRUE(contient(m.entrees(), "Concentration: not computable CFU / mL")) << ::testing::PrintToString(m.entrees());
    EXPECT_FALSE(contient(m.entrees(), "-1.000E+00"));

    // The forced count at the dilution 0, told as COUNT tells it.
    numero(u"F0");
    ASSERT_TRUE(type_into(*vue, IDC_LISTE_DILUTIONS, u"0"));
    m.hote.expect_box_text(
        u"The dilution \"0\" gives no concentration: the concentration is recorded as not computable.", IDOK);
    m.hote.expect_dialog(IDD_FORCE_COMPTE, [](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"12"));
        EXPECT_TRUE(press(d, IDOK));
    });
    ASSERT_TRUE(execute_command(*app.cadre_principal(), ID_FORCER_COMPTE));
    EXPECT_TRUE(m.hote.done());
    ASSERT_EQ(lims.doc->nombre_echantillons(), 3);
    verifie("forced count at dilution 0", *lims.doc->echantillons().back(), true);
    EXPECT_EQ(lims.doc->echantillons().back()->m_nombre_ufc, 12);
    EXPECT_EQ(envoye("F0"), "NULL");

    m.hote.expect_box(61709, IDNO);  // the session is not kept
    app.ferme_programme();
    app.ExitInstance();
}
