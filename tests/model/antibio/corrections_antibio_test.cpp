#include "model/antibio/corrections_antibio.h"

#include <gtest/gtest.h>

namespace {

// Six discs as the analysis found them: disc i at (100 + 50 i, 200), zone
// diameter 20 + i mm.
CEchantillon_antibio analyse()
{
    CEchantillon_antibio e;
    e.m_parametre.m_nombre_antibiotiques = 7;
    e.m_nombre_zones = 6;
    for (int i = 0; i < 6; ++i) {
        e.m_disques[i].x = 100 + 50 * i;
        e.m_disques[i].y = 200;
        e.m_rayons_zones[i] = 10.0f + 0.5f * static_cast<float>(i);
        e.m_codes_antibiotiques[i] = CString::Formatted(u"A%d", i);
        e.m_noms_antibiotiques[i] = CString::Formatted(u"A%d Antibiotic %d", i, i);
    }
    return e;
}

// Removes disc k as the canvas does: the later discs move up one slot and
// the removed record goes after the found ones with its removed flag.
void retire(CEchantillon_antibio& e, OrigineDisques& origine, int k)
{
    const CDisque_antibiotique d = e.m_disques[k];
    const float rayon = e.m_rayons_zones[k];
    const CString code = e.m_codes_antibiotiques[k];
    const CString nom = e.m_noms_antibiotiques[k];
    const int o = origine[static_cast<size_t>(k)];
    for (int i = k; i + 1 < e.m_nombre_zones; ++i) {
        e.m_disques[i] = e.m_disques[i + 1];
        e.m_rayons_zones[i] = e.m_rayons_zones[i + 1];
        e.m_codes_antibiotiques[i] = e.m_codes_antibiotiques[i + 1];
        e.m_noms_antibiotiques[i] = e.m_noms_antibiotiques[i + 1];
        origine[static_cast<size_t>(i)] = origine[static_cast<size_t>(i + 1)];
    }
    const int fin = --e.m_nombre_zones;
    e.m_disques[fin] = d;
    e.m_disques[fin].drapeaux[2] = 1;
    e.m_rayons_zones[fin] = rayon;
    e.m_codes_antibiotiques[fin] = code;
    e.m_noms_antibiotiques[fin] = nom;
    origine[static_cast<size_t>(fin)] = o;
}

TEST(CorrectionsAntibio, ReviewsGiveExactlyTheirEntries)
{
    const CEchantillon_antibio r = analyse();
    const OrigineDisques identite = {0, 1, 2, 3, 4, 5, -1};
    struct Cas {
        const char* nom;
        CEchantillon_antibio l;
        OrigineDisques origine;
        std::vector<CString> attendus;
    };
    std::vector<Cas> cas;

    cas.push_back({"no change", r, identite, {}});

    {
        CEchantillon_antibio l = r;
        l.m_nombre_zones = 7;
        l.m_disques[6].x = 500;
        l.m_disques[6].y = 300;
        l.m_disques[6].drapeaux[1] = 1;
        l.m_rayons_zones[6] = 8.0f;
        l.m_codes_antibiotiques[6] = u"NEW";
        cas.push_back({"a disc added to six", l, identite,
                       {u"1 disc(s)/well(s)/peni cylinder manually added",
                        u"Ø1 : 20.0 mm. Ø2 : 21.0 mm. Ø3 : 22.0 mm. Ø4 : 23.0 mm. Ø5 : 24.0 mm. Ø6 : 25.0 mm. Ø7 : 16.0 mm. "}});
    }
    {
        CEchantillon_antibio l = r;
        OrigineDisques origine = identite;
        retire(l, origine, 2);
        cas.push_back({"one removed from six", l, origine,
                       {u"1 disc(s)/well(s)/peni cylinder manually removed",
                        u"Ø1 : 20.0 mm. Ø2 : 21.0 mm. Ø3 : 23.0 mm. Ø4 : 24.0 mm. Ø5 : 25.0 mm. "}});
    }
    {
        CEchantillon_antibio l = r;
        l.m_disques[1].x += 7;
        cas.push_back({"a moved disc", l, identite, {u"Disc/Well/Peni cylinder n°2 A1 Antibiotic 1 moved"}});
    }
    {
        CEchantillon_antibio l = r;
        OrigineDisques origine = identite;
        retire(l, origine, 0);
        l.m_rayons_zones[3] = 12.25f;  // the disc that was slot 4
        cas.push_back({"a removal then a ring drag", l, origine,
                       {u"1 disc(s)/well(s)/peni cylinder manually removed",
                        u"Ø1 : 21.0 mm. Ø2 : 22.0 mm. Ø3 : 23.0 mm. Ø4 : 24.5 mm. Ø5 : 25.0 mm. ",
                        u"Inhibition zone n°4 A4 Antibiotic 4 manually changed. Previous diameter : 24.0 mm. New diameter : 24.5 mm"}});
    }
    {
        // A disc without a position at analysis never counts as moved.
        CEchantillon_antibio a = r;
        a.m_disques[5].x = 0;
        a.m_disques[5].y = 0;
        CEchantillon_antibio l = a;
        l.m_disques[5].x = 90;
        l.m_disques[5].y = 90;
        EXPECT_TRUE(audite_corrections(a, l, identite, 7).empty());
        // A ring dragged from 19.96 to 20.04 mm: both read 20.0.
        CEchantillon_antibio b = r;
        b.m_rayons_zones[3] = 9.98f;
        CEchantillon_antibio c = r;
        c.m_rayons_zones[3] = 10.02f;
        EXPECT_TRUE(audite_corrections(b, c, identite, 7).empty());
    }

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(audite_corrections(r, c.l, c.origine, 7), c.attendus);
    }

    // A disc added by hand, then removed as the canvas removes it (its slot
    // emptied without a removed flag): one disc removed. The same in a slot
    // an earlier removal flagged: the emptied slot keeps the flag.
    for (const bool place_retiree : {false, true}) {
        SCOPED_TRACE(place_retiree ? "in a removed disc's slot" : "in a free slot");
        CEchantillon_antibio avec = r;
        avec.m_nombre_zones = 7;
        avec.m_disques[6].x = 500;
        avec.m_disques[6].y = 300;
        avec.m_disques[6].drapeaux[1] = 1;
        avec.m_disques[6].drapeaux[2] = place_retiree ? 1 : 0;
        avec.m_rayons_zones[6] = 8.0f;
        CEchantillon_antibio sans = r;
        sans.m_disques[6].drapeaux[2] = place_retiree ? 1 : 0;
        EXPECT_EQ(audite_corrections(avec, sans, identite, 7),
                  (std::vector<CString>{u"1 disc(s)/well(s)/peni cylinder manually removed",
                                        u"Ø1 : 20.0 mm. Ø2 : 21.0 mm. Ø3 : 22.0 mm. Ø4 : 23.0 mm. Ø5 : 24.0 mm. Ø6 : 25.0 mm. "}));
        // Added into that slot: one added, none removed.
        EXPECT_EQ(audite_corrections(sans, avec, identite, 7).front(),
                  CString(u"1 disc(s)/well(s)/peni cylinder manually added"));
        EXPECT_EQ(audite_corrections(sans, avec, identite, 7).size(), 2u);
    }
}

struct LienFactice final : CBDDCommunicationAntibio {
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
};

TEST(CorrectionsAntibio, LimsRowHoldsTheFoundZonesOnly)
{
    CEchantillon_antibio e = analyse();
    e.m_commentaire = u"ok";
    e.m_interpretations[0] = u"S";
    e.m_noms_antibiotiques[0] = u"Amoxicillin";
    e.m_rayons_zones[0] = 10.05f;
    LienFactice lien;
    lien.m_diametre_numerique[0] = true;
    lien.m_diametre_numerique[7] = true;
    lien.m_sensibilite[9] = u"stale";
    remplit_lims(lien, e, u"bob", CTime(1234), u"E. coli", u"K5-0042", u",");
    EXPECT_EQ(lien.m_nom_operateur, CString(u"bob"));
    EXPECT_EQ(lien.m_heure_analyse, CTime(1234));
    EXPECT_EQ(lien.m_nom_bacterie, CString(u"E. coli"));
    EXPECT_EQ(lien.m_id_appareil, CString(u"K5-0042"));
    EXPECT_EQ(lien.m_commentaires, CString(u"ok"));
    // Numeric columns get a point, text ones the locale's sign.
    EXPECT_EQ(lien.m_diametre[0], CString(u"20.1"));
    EXPECT_EQ(lien.m_diametre[5], CString(u"25,0"));
    EXPECT_EQ(lien.m_sensibilite[0], CString(u"S"));
    EXPECT_EQ(lien.m_nom_antibiotique[0], CString(u"Amoxicillin"));
    // Past the six discs found: "0" in a numeric column, else empty.
    EXPECT_EQ(lien.m_diametre[7], CString(u"0"));
    for (size_t i = 6; i < 16; ++i) {
        if (i != 7) {
            EXPECT_TRUE(lien.m_diametre[i].IsEmpty()) << i;
        }
        EXPECT_TRUE(lien.m_sensibilite[i].IsEmpty()) << i;
        EXPECT_TRUE(lien.m_nom_antibiotique[i].IsEmpty()) << i;
    }
}

} // namespace
