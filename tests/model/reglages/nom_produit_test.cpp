// The product's name wherever a title or a header shows it: an instrument's
// model follows "ZENT"; without an instrument no model text is pasted in.
#include "model/reglages/nom_produit.h"

#include "model/export_tableur.h"
#include "model/rapports/rapport_echantillon.h"
#include "model/reglages/reglages_application.h"

#include <gtest/gtest.h>

TEST(NomProduit, ModelFollowsTheProductAndNoInstrumentLeavesItAlone)
{
    const struct {
        const char16_t* modele;
        const char16_t* produit;
        const char16_t* entete;  // under the analysed picture of a record
    } cas[] = {
        {u"K3", u"ZENT K3", u"Sample analysed with ZENT K3®, version 4.2"},
        {u"K5", u"ZENT K5", u"Sample analysed with ZENT K5®, version 4.2"},
        {u"K12", u"ZENT K12", u"Sample analysed with ZENT K12®, version 4.2"},
        {u"K40", u"ZENT K40", u"Sample analysed with ZENT K40®, version 4.2"},
        {MODELE_SANS_INSTRUMENT, u"ZENT", u"Sample analysed with ZENT®, version 4.2"},
        {u"", u"ZENT", u"Sample analysed with ZENT®, version 4.2"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(CString(c.modele).ToUtf8());
        EXPECT_EQ(nom_produit(c.modele), CString(c.produit));
        ContexteRapport contexte;
        contexte.modele = c.modele;
        contexte.version = u"4.2";
        EXPECT_EQ(titre_analyse(contexte), CString(c.entete));
        // The versions line of the exports and of the About box.
        const CString versions = texte_versions(c.modele, u"2.7");
        EXPECT_EQ(versions.Left(CString(c.produit).GetLength() + 10), CString(c.produit) + u", version ");
        EXPECT_EQ(versions.Right(4), CString(u" 2.7"));
    }
}
