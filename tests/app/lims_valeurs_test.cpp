// Values of a LIMS row that are no volume or no dilution rate, read through
// the semi-automatic mode's route (a SQLite database through the SQLite ODBC
// driver, the sample number typed into the form): the set's volume and the
// rate 1 are used, and a box gives the value sent and the value used. A rate
// that gives no concentration (0, negative) is no rate.

#include "tests/app/compteur_lims.h"

#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <cmath>

TEST(LimsValeurs, UnusableVolumesAndDilutionsAreToldAndNeverUsed)
{
    struct Cas {
        const char* numero;
        const char* volume;    // SQL literal
        const char* dilution;  // SQL literal
        float volume_retenu;
        double taux;           // the rate applied to 1
        std::vector<std::u16string> boite;  // the box's lines; none: no box
    };
    const Cas cas[] = {
        {"V1", "0.5", "'1/100'", 0.5f, 1e-2, {}},
        {"V2", "1e308", "'1/10'", 2.0f, 0.1,
         {u"The LIMS sent the volume \"1.0e+308\" for sample = V2: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used."}},
        {"V3", "'abc'", "'1'", 2.0f, 1,
         {u"The LIMS sent the volume \"abc\" for sample = V3: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used."}},
        {"V4", "-1", "'1'", 2.0f, 1,
         {u"The LIMS sent the volume \"-1.0\" for sample = V4: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used."}},
        {"V5", "0.25", "'abc'", 0.25f, 1,
         {u"The LIMS sent the dilution \"abc\" for sample = V5: it is not a dilution rate. The dilution 1 is used."}},
        {"V6", "0.25", "'NaN'", 0.25f, 1,
         {u"The LIMS sent the dilution \"NaN\" for sample = V6: it is not a dilution rate. The dilution 1 is used."}},
        {"V7", "0.25", "'1/0'", 0.25f, 1,
         {u"The LIMS sent the dilution \"1/0\" for sample = V7: it is not a dilution rate. The dilution 1 is used."}},
        // Rates that give no concentration are no rates either.
        {"V9", "0.25", "'0'", 0.25f, 1,
         {u"The LIMS sent the dilution \"0\" for sample = V9: it is not a dilution rate. The dilution 1 is used."}},
        {"V10", "0.25", "'0/10'", 0.25f, 1,
         {u"The LIMS sent the dilution \"0/10\" for sample = V10: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V11", "0.25", "'-1/100'", 0.25f, 1,
         {u"The LIMS sent the dilution \"-1/100\" for sample = V11: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V12", "0.25", "'-0.01'", 0.25f, 1,
         {u"The LIMS sent the dilution \"-0.01\" for sample = V12: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V13", "0.25", "'0e-3'", 0.25f, 1,
         {u"The LIMS sent the dilution \"0e-3\" for sample = V13: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V8", "'abc'", "'1/0'", 2.0f, 1,
         {u"The LIMS sent the volume \"abc\" for sample = V8: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used.",
          u"The LIMS sent the dilution \"1/0\" for sample = V8: it is not a dilution rate. The dilution 1 is used."}},
    };
    SourceOdbc source;
    source.tables_lims();
    for (const Cas& c : cas)
        source.execute(std::string("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('") + c.numero +
                       "', 'Agar set', " + c.volume + ", " + c.dilution + ")");
    Machine m;
    CompteurLims lims(m, source,
                      "SampleNumberField=sample\nAgarCodeField=medium\nVolField=volume\nDilutionRateField=dilution\n");
    Cparametre agar = jeu(u"Agar set");
    agar.m_volume_inocule = 2.0f;
    lims.demarre({agar});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CZentApp& app = lims.app;
    CCompteurDoc* doc = lims.doc;
    CReglagesCompteurView* vue = lims.vue;

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.numero);
        if (!c.boite.empty()) {
            std::u16string texte;
            for (const auto& l : c.boite)
                texte += (texte.empty() ? u"" : u"\n") + l;
            m.hote.expect_box_text(CString(texte), IDOK);
        }
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, CString::FromUtf8(c.numero)));
        vue->sur_numero_quitte();  // the focus leaves the field
        EXPECT_TRUE(m.hote.done());
        EXPECT_FALSE(doc->erreur_bdd());
        EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Agar set"));
        const float volume = doc->echantillon().m_parametre.m_volume_inocule;
        EXPECT_TRUE(std::isfinite(volume));
        EXPECT_FLOAT_EQ(volume, c.volume_retenu);
        EXPECT_NEAR(static_cast<double>(doc->echantillon().m_taux_dilution.applique(1.0f)), c.taux, c.taux * 1e-6);
    }
    app.ferme_programme();
    app.ExitInstance();
}
