#include "model/antibio/analyse_echantillon_antibio.h"

#include "model/antibio/interpretation_antibio.h"
#include "model/antibio/regles_antibiotiques.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A plate of `n` discs measured on a 1000-pixel picture of a 100 mm field:
// a zone radius of r pixels is r / 10 mm.
struct Plaque {
    CEchantillon_antibio e;
    Cparametre_antibio p;
    std::vector<CRegle_antibiotique> regles;
    CDisque_antibiotique disques[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    AnalyseAntibiogramme a;

    explicit Plaque(int n)
    {
        e.m_numero = u"S-12";
        e.m_champ_mm = 100.0f;
        p.m_nom = u"Entero";
        p.m_norme = NORME_EUCAST;
        p.m_nombre_antibiotiques = n;
        a.largeur = a.hauteur = 1000;
        a.nombre = a.trouves = n;
        a.rayon_disque = 30;
        a.utilisateur = u"bob";
        a.moment = CHorodatage(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
        for (int i = 0; i < n; ++i)
            disques[i].rayon_zone = 100.0 + 10 * i;  // 20 mm, 22 mm, ... diameters
    }
    InterpretationAnalyse interprete() { return interprete_analyse(e, disques, a, p, regles); }
};

TEST(AnalyseEchantillonAntibio, ZonesInMillimetresAtTheHeightScaleAndDiameterAuditLines)
{
    Plaque t(14);
    t.a.largeur = 1200;  // the height gives the scale
    const InterpretationAnalyse r = t.interprete();
    EXPECT_EQ(t.e.m_largeur_image, 1200);
    EXPECT_FLOAT_EQ(t.e.m_rayons_zones[0], 10.0f);
    EXPECT_FLOAT_EQ(t.e.m_rayons_zones[13], 23.0f);
    EXPECT_EQ(t.e.m_rayons_zones[14], 0.0f);
    EXPECT_EQ(t.e.m_nombre_zones, 14);
    // The analysis line, then 6, 6 and the remaining 2 zones.
    ASSERT_EQ(r.audit.size(), 4u);
    EXPECT_NE(r.audit[0].Find(u"S-12"), -1);
    EXPECT_NE(r.audit[1].Find(u"20.0"), -1);
    EXPECT_NE(r.audit[3].Find(u"46.0"), -1);
    // The history keeps one entry, the last line, stamped with the moment.
    ASSERT_EQ(t.e.m_historique.size(), 1u);
    EXPECT_EQ(t.e.m_historique[0].m_texte, r.audit[3]);
    EXPECT_EQ(t.e.m_historique[0].m_utilisateur, CString(u"bob"));
    EXPECT_EQ(t.e.m_historique[0].m_date, t.a.moment.date_texte());
}

TEST(AnalyseEchantillonAntibio, EachDiscByItsRuleWithoutRuleOrOnTheStandardPlate)
{
    Plaque t(3);
    t.p.m_antibiotiques[0] = u"AMX";
    t.p.m_antibiotiques[1] = u"???";  // no rule of that code
    t.p.m_antibiotiques[2] = u"GEN";
    t.regles = {{u"AMX", u"Amoxicillin", 19, 19, u"*", 0, 0, u""}, {u"GEN", u"Gentamicin", 17, 17, u"", 0, 0, u"noi"}};
    t.a.eclairage_non_conforme = true;
    const InterpretationAnalyse r = t.interprete();

    EXPECT_EQ(t.e.m_noms_antibiotiques[0], CString(u"AMX Amoxicillin"));
    EXPECT_EQ(r.zones[0].code, CString(u"AMX"));
    EXPECT_EQ(r.zones[0].seuil_r, 19);
    EXPECT_EQ(r.zones[0].marque, CString(u"*"));
    EXPECT_EQ(t.disques[0].drapeaux[0], 1);
    EXPECT_EQ(t.e.m_disques[0].categorie, t.disques[0].categorie);
    EXPECT_EQ(t.disques[1].categorie, CATEGORIE_NON_INTERPRETEE);
    EXPECT_EQ(t.disques[1].drapeaux[0], 0);
    EXPECT_TRUE(r.zones[1].code.IsEmpty());
    EXPECT_TRUE(t.e.m_interpretations[1].IsEmpty());
    EXPECT_EQ(r.zones[2].non_interpretation, CString(u"noi"));
    EXPECT_EQ(t.e.m_historique.size(), 2u);  // the lighting note follows

    Plaque etalon(2);
    etalon.a.etalon = true;
    etalon.p.m_antibiotiques[0] = u"AMX";
    etalon.regles = t.regles;
    const InterpretationAnalyse re = etalon.interprete();
    EXPECT_TRUE(re.zones[0].code.IsEmpty());
    EXPECT_TRUE(etalon.e.m_codes_antibiotiques[0].IsEmpty());
    EXPECT_EQ(etalon.disques[0].categorie, interprete_etalon(diametre_entier(20.0f)).code);
    EXPECT_EQ(etalon.disques[1].drapeaux[0], 1);
}

// The standard plate's discs are named by the set in force, whatever the
// working sample held from an earlier analysis with another set, or in a
// fresh session where it held nothing.
TEST(AnalyseEchantillonAntibio, TheStandardPlatesDiscsAreNamedByTheSetInForce)
{
    const char16_t* avant[] = {u"AMP2 Ampicillin", u"NOR10 Norfloxacin", u"VA5 Vancomycin", u"CN30 Gentamicin"};
    const char16_t* set[] = {u"NOR10", u"CN30", u"VA5", u"AMP2"};
    for (const bool analyse_precedente : {true, false}) {
        SCOPED_TRACE(analyse_precedente ? "after another set's analysis" : "fresh session");
        Plaque t(4);
        t.a.etalon = true;
        for (int i = 0; i < 4; ++i) {
            t.p.m_antibiotiques[i] = set[i];
            if (analyse_precedente) {
                t.e.m_noms_antibiotiques[i] = avant[i];
                t.e.m_notes_regles[i] = u"noi";
            }
        }
        t.interprete();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(t.e.m_noms_antibiotiques[i], CString(set[i])) << i;
            EXPECT_TRUE(t.e.m_notes_regles[i].IsEmpty()) << i;
            EXPECT_TRUE(t.e.m_codes_antibiotiques[i].IsEmpty()) << i;
        }
    }
}

} // namespace

namespace {

// The record names the set it was measured and interpreted with, whatever
// set the working sample held before (another set, a set since renamed, or
// none): the set, its standard's word and the analysis line agree.
TEST(AnalyseEchantillonAntibio, TheRecordNamesTheSetItWasInterpretedWith)
{
    Cparametre_antibio autre;
    autre.m_nom = u"Before";
    autre.m_norme = NORME_CASFM;
    autre.m_nombre_antibiotiques = 6;
    Cparametre_antibio renomme;
    renomme.m_nom = u"Entero old";
    renomme.m_norme = NORME_EUCAST;
    for (const Cparametre_antibio& avant : {autre, renomme, Cparametre_antibio{}}) {
        SCOPED_TRACE(avant.m_nom.ToUtf8());
        Plaque t(2);
        t.e.m_parametre.copie(avant);
        const InterpretationAnalyse r = t.interprete();
        EXPECT_TRUE(t.e.m_parametre.est_egal(t.p));
        EXPECT_EQ(t.e.m_parametre.m_nom, CString(u"Entero"));
        EXPECT_EQ(t.e.m_norme, CString(u"EUCAST"));
        ASSERT_FALSE(r.audit.empty());
        EXPECT_NE(r.audit[0].Find(u"\"Entero\""), -1) << r.audit[0].ToUtf8();
    }
}

} // namespace
