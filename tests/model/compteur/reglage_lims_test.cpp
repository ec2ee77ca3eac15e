// The LIMS row read before a count: the set, volume and dilution it names,
// and every failure told with its caption.

#include "model/compteur/reglage_lims.h"

#include "model/echantillons/echantillon_compteur.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A LIMS link whose row and failures the test sets.
class LienLims final : public CBDDCommunication {
public:
    bool lit_configuration() override { return true; }
    // Throws before ouvert is set, so a refused opening leaves the link closed. An empty error
    // text means that the opening succeeds.
    bool ouvre() override
    {
        if (!erreur_ouverture.IsEmpty())
            throw CDBException(erreur_ouverture);
        ouvert = true;
        return true;
    }
    bool est_a_conserver() override { return false; }
    bool IsOpen() const override { return ouvert; }
    // Notes the number asked for before it can throw, so a test can tell a read that failed from
    // one never tried. Otherwise it answers with the row count the test chose.
    long lit_echantillon(const CString& numero) override
    {
        lu = numero;
        if (!erreur_lecture.IsEmpty())
            throw CDBException(erreur_lecture);
        return lignes;
    }
    CString erreur_ouverture, erreur_lecture, lu;
    long lignes = 1;
    bool ouvert = false;
};

// A link and a list whose order the tests rely on: TSA is index 0, PCA 1 and SPI 2. The column
// names given to the link are the ones expected in the error texts, as in "Num = S1".
struct Lims {
    LienLims lien;
    Cliste_parametre liste;
    Lims()
    {
        for (const char16_t* nom : {u"TSA", u"PCA", u"SPI"}) {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            // The one spiral set, for which no volume is to be returned.
            if (CString(nom) == u"SPI")
                p->m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
            liste.ajoute(std::move(p));
        }
        lien.m_nom_champs_CodeDataMatrix = u"Num";
        lien.m_nom_champs_CodeMilieu = u"Milieu";
        lien.m_nom_champs_CodeGerme = u"Germe";
        lien.m_nom_champs_Volume = u"Vol";
        lien.m_nom_champs_TauxDilution = u"Dil";
    }
    // The flag is what the caller already believes about the database; the failure tests pass
    // false, so the link has to be opened first.
    ReglageLims lit(bool valide = true) { return lit_reglage_lims(&lien, valide, u"S1", liste, u','); }
};

TEST(ReglageLims, LinkFailuresAreAnswersWithTheirCaption)
{
    // Without a link the answer is an error, but with no message to show.
    const ReglageLims sans_lien = lit_reglage_lims(nullptr, true, u"S1", Cliste_parametre(), u'.');
    EXPECT_TRUE(sans_lien.erreur_bdd);
    EXPECT_TRUE(sans_lien.messages.empty());

    Lims ouverture;
    ouverture.lien.erreur_ouverture = u"no server";
    const ReglageLims o = ouverture.lit(false);
    EXPECT_TRUE(o.erreur_bdd);
    EXPECT_FALSE(o.bdd_valide);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0].titre, IDS_CONNEXION_BDD_ECHOUEE);
    EXPECT_EQ(o.messages[0].texte, CString(u"no server"));
    EXPECT_EQ(o.messages[0].icone, unsigned(MB_ICONSTOP));
    // The sample number was never noted, so no read follows a failed opening.
    EXPECT_TRUE(ouverture.lien.lu.IsEmpty());

    Lims lecture;
    lecture.lien.erreur_lecture = u"bad column";
    const ReglageLims l = lecture.lit(false);
    EXPECT_TRUE(l.erreur_bdd);
    EXPECT_TRUE(l.bdd_valide);  // opened, then the read failed
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_EQ(l.messages[0].titre, IDS_ERREUR_LECTURE_BDD);
    EXPECT_EQ(l.indice_parametre, -1);

    Lims sans_ligne;
    // The read itself succeeds but finds no row, which also counts as a database error; the text
    // names the column and the number looked for.
    sans_ligne.lien.lignes = 0;
    const ReglageLims s = sans_ligne.lit();
    EXPECT_TRUE(s.erreur_bdd);
    EXPECT_NE(s.erreur.Find(u"Num = S1"), -1);
}

TEST(ReglageLims, TheRowChoosesSetVolumeAndDilution)
{
    Lims t;
    // The trailing blanks must not prevent the match with PCA, at index 1.
    t.lien.m_code_milieu = u"PCA   ";
    t.lien.m_volume = 0.25f;
    t.lien.m_texte_volume = u"0.25";
    t.lien.m_taux_dilution = u"0.01";
    const ReglageLims r = t.lit();
    EXPECT_FALSE(r.erreur_bdd);
    EXPECT_TRUE(r.erreur.IsEmpty());
    EXPECT_EQ(r.indice_parametre, 1);
    ASSERT_TRUE(r.volume);
    EXPECT_EQ(*r.volume, 0.25f);
    EXPECT_EQ(r.texte_dilution, r.dilution.texte(u','));
    // The rate is written back to the link in the same text as the answer, with the decimal
    // separator passed to the read.
    EXPECT_EQ(t.lien.m_taux_dilution, r.texte_dilution);

    // The germ code when the medium names no set; no volume for a spiral set.
    Lims g;
    g.lien.m_code_milieu = u"XX";
    g.lien.m_code_germe = u"SPI";
    g.lien.m_taux_dilution = u"1";
    const ReglageLims rg = g.lit();
    EXPECT_EQ(rg.indice_parametre, 2);
    EXPECT_FALSE(rg.volume);
}

// A value the LIMS sends that is no volume or no dilution rate: the set's
// volume and the rate 1 are used, and the error text gives the value sent
// and the value used, one line each.
TEST(ReglageLims, UnusableVolumesAndDilutionsAreToldWithTheValueUsed)
{
    struct Cas {
        const char16_t* volume;
        const char16_t* dilution;
        std::optional<float> volume_retenu;  // nothing: the set's
        double taux;                         // the rate applied to 1
        std::vector<const char16_t*> lignes; // what the error says, line by line (parts of it)
    };
    // Blanks around a number are accepted. 1e308 is a valid double but lies far beyond the range
    // of a float, about 3.4e38, so it is refused like a text that is no number.
    const Cas cas[] = {
        {u"0.5", u"1/100", 0.5f, 1e-2, {}},
        {u" 2 ", u"1e-3", 2.0f, 1e-3, {}},
        {u"1e308", u"1/10", std::nullopt, 0.1, {u"volume \"1e308\" for Num = S1: it is not a usable volume (a number above 0). The volume of the "
          u"parameter set, 1, is used."}},
        {u"1.0e+308", u"1", std::nullopt, 1, {u"volume \"1.0e+308\""}},
        {u"inf", u"1", std::nullopt, 1, {u"volume \"inf\""}},
        {u"abc", u"1", std::nullopt, 1, {u"volume \"abc\""}},
        {u"-1", u"1", std::nullopt, 1, {u"volume \"-1\""}},
        {u"0", u"1", std::nullopt, 1, {u"volume \"0\""}},
        {u"", u"1", std::nullopt, 1, {u"volume \"\""}},
        {u"1", u"abc", 1.0f, 1, {u"dilution \"abc\" for Num = S1: it is not a dilution rate. The dilution 1 is used."}},
        {u"1", u"NaN", 1.0f, 1, {u"dilution \"NaN\""}},
        {u"1", u"1/0", 1.0f, 1, {u"dilution \"1/0\""}},
        {u"abc", u"1e999", std::nullopt, 1, {u"volume \"abc\"", u"dilution \"1e999\""}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.volume).ToUtf8() + " / " + CString(c.dilution).ToUtf8());
        Lims t;
        // Gives PCA a known volume, the 1 that the expected error text quotes as the value used
        // instead.
        t.liste.element(1)->m_volume_inocule = 1.0f;
        t.lien.m_code_milieu = u"PCA";
        t.lien.m_texte_volume = c.volume;
        t.lien.m_taux_dilution = c.dilution;
        const ReglageLims r = t.lit();
        EXPECT_EQ(r.indice_parametre, 1);
        EXPECT_EQ(r.volume, c.volume_retenu);
        // The tolerance is relative to the rate because the result is a float: for 1e-3 it is
        // 1e-9.
        EXPECT_NEAR(static_cast<double>(r.dilution.applique(1.0f)), c.taux, c.taux * 1e-6);
        // No text counts as 0 lines, otherwise one more than the line breaks. When volume and
        // dilution are both refused, the text must therefore hold exactly one break and none at
        // its end.
        int lignes = r.erreur.IsEmpty() ? 0 : 1;
        for (int i = 0; i < r.erreur.GetLength(); ++i)
            lignes += r.erreur[i] == u'\n';
        EXPECT_EQ(lignes, static_cast<int>(c.lignes.size())) << r.erreur.ToUtf8();
        for (const char16_t* partie : c.lignes)
            EXPECT_NE(r.erreur.Find(partie), -1) << r.erreur.ToUtf8();
    }
}

TEST(ReglageLims, AMissingSetOrDilutionIsReportedWithTheColumn)
{
    Lims t;
    t.lien.m_code_milieu = u"XX";
    t.lien.m_code_germe = u"YY";
    const ReglageLims r = t.lit();
    EXPECT_FALSE(r.erreur_bdd);
    EXPECT_EQ(r.indice_parametre, -1);
    // Both codes were tried, and the text names the germ, the second one. The row itself was read,
    // so this is not a database error.
    EXPECT_NE(r.erreur.Find(u"Germe = YY"), -1);

    Lims d;
    // The set is found but the link holds no dilution: the text stays empty while the rate itself
    // reads as 1/1, so a count can still use it.
    d.lien.m_code_milieu = u"TSA";
    const ReglageLims rd = d.lit();
    EXPECT_EQ(rd.indice_parametre, 0);
    EXPECT_NE(rd.erreur.Find(u"Num = S1"), -1);
    EXPECT_TRUE(rd.texte_dilution.IsEmpty());
    EXPECT_EQ(rd.dilution.texte(u'.'), CTauxDilution(1, 1).texte(u'.'));
}

} // namespace
