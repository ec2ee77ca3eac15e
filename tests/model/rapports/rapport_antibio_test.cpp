// The page of an inhibition-zone record: template by antibiotic count,
// legend lines by standard, one row per disc, breakpoint suffixes and
// footnotes by marks and category.

#include "model/rapports/rapport_antibio.h"

#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/echantillon_antibio.h"

#include <gtest/gtest.h>

namespace {

// Tells a field that was never set, shown as "<unset>", from one set to an empty text. The two
// differ on the page object, where the first gives a null pointer.
CString champ(const RapportEchantillon& r, const char16_t* nom)
{
    const CString* t = r.texte(nom);
    return t ? *t : CString(u"<unset>");
}

// Six discs, all present but the third.
CEchantillon_antibio enregistrement(int norme = 2)
{
    CEchantillon_antibio e;
    e.m_numero = u"AB-3";
    // The percent sign must reach the page unchanged, which shows that a comment is not used as a
    // format.
    e.m_commentaire = u"plate %s";
    e.m_parametre.m_nombre_antibiotiques = 6;
    e.m_parametre.m_norme = norme;
    e.m_parametre.m_bacterie = u"E. coli";
    e.m_norme = u"EUCAST";
    // The leading space is part of the value: the standard and this label are joined as they stand
    // into "EUCAST v13.1".
    e.m_libelle_regles = u" v13.1";
    e.m_nombre_zones = 6;
    for (int j = 0; j < 6; ++j) {
        // These are radii, while the page prints diameters: 10 for the first disc becomes 20 mm.
        e.m_rayons_zones[j] = 10.0f + j;
        e.m_codes_antibiotiques[j] = CString::Formatted(u"AB%d", j + 1);
        e.m_interpretations[j] = u"S";
        e.m_seuils_bas[j] = 14;
        e.m_seuils_haut[j] = 20;
        e.m_disques[j].categorie = CATEGORIE_S;
        // A non-zero first flag marks the disc as present; the third disc is cleared below, after
        // the loop has set it.
        e.m_disques[j].drapeaux[0] = 1;
    }
    e.m_disques[2].drapeaux[0] = 0;
    e.m_disques[2].categorie = CATEGORIE_NON_INTERPRETEE;
    // Rounding 14.46 to the nearest whole number would give 14, so this value tells the page's own
    // rounding from the plain one.
    e.m_rayons_zones[2] = 7.23f;  // 14.46 mm: 15
    // The name and the date printed as the validation come from this entry.
    CEntree_historique h;
    h.m_date = u"13/12/2026";
    h.m_heure = u"06:00:00";
    h.m_utilisateur = u"lea";
    e.m_historique.push_back(h);
    return e;
}

TEST(RapportAntibio, TemplatePerNumberOfAntibiotics)
{
    // Templates exist for exact counts. A count in between, such as 9, gives 0 and not the next
    // larger template, and so do zero and a negative count.
    const std::pair<int, int> cas[] = {{6, 144}, {7, 145}, {8, 146}, {12, 147}, {16, 148}, {0, 0}, {9, 0}, {-1, 0}};
    for (const auto& [n, modele] : cas)
        EXPECT_EQ(modele_rapport_antibio(n), modele) << n;
}

TEST(RapportAntibio, RecordFieldsAndDiscLines)
{
    // No document path is set here, so the file line shows the session title under "Session :".
    ContexteRapport c;
    c.page = 1;
    c.pages = 3;
    c.titre_document = u"Session 2";
    c.modele = u"K5";
    c.version = u"4.2";
    const RapportEchantillon r = remplit_rapport(enregistrement(), c);
    // Disc 3 has a code, an interpretation and thresholds in the record, and the page must hold
    // them back: the title falls back to the disc number, and the category and thresholds are set
    // but empty. The diameter stays.
    const std::pair<const char16_t*, const char16_t*> attendus[] = {
        {u"Titre Num Echantillon_antibio", u"Sample N° :"},
        {u"Num Echantillon_antibio", u"AB-3"},
        {u"Titre Norme", u"Standard :"},
        {u"Norme", u"EUCAST v13.1"},
        {u"Titre Bacterie", u"Bacteria (Microbe) :"},
        {u"Bacterie", u"E. coli"},
        {u"Titre Nom", u"Validated by :"},
        {u"Nom", u"lea"},
        {u"Date et Heure", u"13/12/2026 06:00:00"},
        {u"Commentaires", u"plate %s"},
        {u"Titre Antibiotique 2", u"Antibiotic"},
        {u"Titre Diametre", u"Retained Ø"},
        {u"Titre Min Max", u"Min/Max"},
        {u"Titre Image 2", u"Sample analysed with ZENT K5®, version 4.2"},
        {u"Titre Page", u"1 / 3"},
        {u"Titre Fichier", u"Session :"},
        {u"Fichier", u"Session 2"},
        {u"Titre Code 1", u"AB1 : "},
        {u"S 1", u"S"},
        {u"Compte 1", u"20"},
        {u"Unite 1", u"mm"},
        {u"MinMax 1", u"14 / 20"},
        // The disc that is not present: its number, its diameter, nothing else.
        {u"Titre Code 3", u"Antibiotic 3 : "},
        {u"S 3", u""},
        {u"Compte 3", u"15"},
        {u"Unite 3", u"mm"},
        {u"MinMax 3", u""},
    };
    for (const auto& [nom, texte] : attendus)
        EXPECT_EQ(champ(r, nom), CString(texte)) << utf16_to_utf8(nom);
    // Six zones end the disc lines at 6, and without any remark no footnote field is created.
    EXPECT_EQ(r.texte(u"Titre Code 7"), nullptr);
    EXPECT_EQ(r.texte(u"Annotation"), nullptr);
    EXPECT_TRUE(r.image_avec);
}

TEST(RapportAntibio, ALabelIsPlacedAsIsAndAZeroThresholdBecomesTwoDashes)
{
    CEchantillon_antibio e = enregistrement();
    // Codes and interpretations hold format marks on purpose: they must come out letter for
    // letter, with just " : " added to the code.
    e.m_codes_antibiotiques[0] = u"%s%d %1";
    e.m_interpretations[0] = u"%n";
    // Each threshold is replaced on its own: a zero low value beside 22 gives "-- / 22", and two
    // zeros give dashes on both sides.
    e.m_seuils_bas[0] = 0;
    e.m_seuils_haut[0] = 22;
    e.m_seuils_bas[1] = 0;
    e.m_seuils_haut[1] = 0;
    const RapportEchantillon r = remplit_rapport(e, {});
    EXPECT_EQ(champ(r, u"Titre Code 1"), u"%s%d %1 : ");
    EXPECT_EQ(champ(r, u"S 1"), u"%n");
    EXPECT_EQ(champ(r, u"MinMax 1"), u"-- / 22");
    EXPECT_EQ(champ(r, u"MinMax 2"), u"-- / --");
}

TEST(RapportAntibio, LegendPerStandard)
{
    // Each case needs seven entries, since the loop below reads them by index up to 6. A null
    // entry expects a field that does not exist, not an empty one, and standard 9, which has no
    // legend, expects none of the seven.
    struct Cas {
        int norme;
        std::vector<const char16_t*> lignes;  // lines 1 to 7; null: not set
    } cas[] = {
        {1, {u"R : Resistant", u"SFP : Susceptible, increased exposure", u"S : Susceptible, standard dosing regimen",
             u"UND : Undefined", u"NC : Not categorizable", nullptr, nullptr}},
        {2, {u"R : Resistant", u"I : Susceptible, increased exposure", u"S : Susceptible, standard dosing regimen",
             u"UND : Undefined", u"NC : Not categorizable", nullptr, nullptr}},
        {3, {u"R : Resistant", u"I : Intermediate", u"S : Susceptible", u"UND : Undetermined",
             u"NC : Not categorizable", nullptr, nullptr}},
        {4, {u"R : Resistant", u"I : Intermediate", u"S : Susceptible", u"UND : Undetermined",
             u"NC : Not categorizable", u"NOI : No interpretation", nullptr}},
        {5, {u"R : Resistant", u"I : Intermediate", u"S : Susceptible", u"UND : Undetermined",
             u"NC : Not categorizable", u"NS : Not Susceptible", u"SDD : Susceptible Dose Dependent"}},
        {9, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Cas& c : cas) {
        const RapportEchantillon r = remplit_rapport(enregistrement(c.norme), {});
        for (int i = 0; i < 7; ++i) {
            // Fields are numbered from 1, the expected lines from 0.
            const CString nom = CString::Formatted(u"Titre Legende %d", i + 1);
            SCOPED_TRACE(utf16_to_utf8(nom.view()) + " of standard " + std::to_string(c.norme));
            if (c.lignes[static_cast<size_t>(i)])
                EXPECT_EQ(champ(r, nom.view().data()), CString(c.lignes[static_cast<size_t>(i)]));
            else
                EXPECT_EQ(r.texte(nom), nullptr);
        }
    }
}

TEST(RapportAntibio, SuffixesAndNotesByMarksAndCategory)
{
    const CString etoile = u"* There is a note on these results or additional consideration for the antimicrobial agent. "
                           u"Please refer to the official document.";
    const CString indication = u"! Use for specific indication or in combination with another agent.";
    const CString urine = u"^ Antimicrobial agent has the potential to concentrate in the urine.";
    const CString voies = u"b Report only on organisms isolated from the urinary tract.";
    // The suffix printed beside the thresholds and the footnotes are expected separately because
    // they can differ: "!" with CATEGORIE_NC adds no suffix but still calls for its footnote,
    // while with CATEGORIE_R it gives neither. "^" counts with CATEGORIE_I and is dropped with
    // CATEGORIE_S, "*" and "b" stay in every category listed, and an unknown mark such as "x" adds
    // nothing.
    struct Cas {
        const char16_t* marques;
        int categorie;
        const char16_t* suffixe;
        const CString* notes[3];
    } cas[] = {
        {u"!", CATEGORIE_I, u"!", {nullptr, &indication, nullptr}},
        {u"!", CATEGORIE_S, u"!", {nullptr, &indication, nullptr}},
        {u"!", CATEGORIE_R, u"", {nullptr, nullptr, nullptr}},
        {u"!", CATEGORIE_NC, u"", {nullptr, &indication, nullptr}},
        {u"^", CATEGORIE_I, u"^", {nullptr, &urine, nullptr}},
        {u"^", CATEGORIE_S, u"", {nullptr, nullptr, nullptr}},
        {u"*^", CATEGORIE_I, u"*^", {&etoile, &urine, nullptr}},
        {u"*^", CATEGORIE_S, u"*", {&etoile, nullptr, nullptr}},
        {u"*!", CATEGORIE_R, u"*", {&etoile, nullptr, nullptr}},
        {u"*!", CATEGORIE_S, u"*!", {&etoile, &indication, nullptr}},
        {u"*", CATEGORIE_R, u"*", {&etoile, nullptr, nullptr}},
        {u"sdd", CATEGORIE_SDD, u"*", {&etoile, nullptr, nullptr}},
        {u"b", CATEGORIE_S, u"b", {nullptr, nullptr, &voies}},
        {u"*b", CATEGORIE_R, u"*b", {&etoile, nullptr, &voies}},
        {u"^b", CATEGORIE_I, u"^b", {nullptr, &urine, &voies}},
        {u"^b", CATEGORIE_R, u"b", {nullptr, nullptr, &voies}},
        {u"*^b", CATEGORIE_I, u"*^b", {&etoile, &urine, &voies}},
        {u"*^b", CATEGORIE_S, u"*b", {&etoile, nullptr, &voies}},
        {u"x", CATEGORIE_S, u"", {nullptr, nullptr, nullptr}},
    };
    // The field depends on the mark and not on the order of arrival: the star note goes in the
    // first, "!" and "^" share the second, "b" has the third. With "b" alone, the first two stay
    // unset.
    const char16_t* champs[3] = {u"Annotation", u"Annotation 2", u"Annotation 3"};
    for (const Cas& c : cas) {
        SCOPED_TRACE(utf16_to_utf8(c.marques) + " category " + std::to_string(c.categorie));
        // The suffix is tested on the function itself, because the page below leaves the
        // thresholds of an absent disc empty.
        EXPECT_EQ(texte_seuils_antibio(12, 18, c.marques, c.categorie), u"12 / 18" + CString(c.suffixe));
        // The marks on the third disc, which is not present: its footnotes
        // still count, its breakpoints are not printed.
        CEchantillon_antibio e = enregistrement();
        // No other disc carries a remark, so any footnote found comes from this one. The new
        // record for each case keeps marks from carrying over.
        e.m_remarques[2] = c.marques;
        // Replaces the uninterpreted category given by enregistrement. The presence flag stays at
        // 0, so the disc is still absent.
        e.m_disques[2].categorie = c.categorie;
        const RapportEchantillon r = remplit_rapport(e, {});
        EXPECT_EQ(champ(r, u"MinMax 3"), u"");
        for (int k = 0; k < 3; ++k)
            if (c.notes[k])
                EXPECT_EQ(champ(r, champs[k]), *c.notes[k]) << k;
            else
                EXPECT_EQ(r.texte(champs[k]), nullptr) << k;
    }
}

TEST(RapportAntibio, ADamagedDiscCountIsBounded)
{
    CEchantillon_antibio e = enregistrement();
    e.m_nombre_zones = 40;
    const RapportEchantillon r = remplit_rapport(e, {});
    EXPECT_NE(r.texte(u"Titre Code 16"), nullptr);
    EXPECT_EQ(r.texte(u"Titre Code 17"), nullptr);
    // A negative count gives no disc line at all.
    e.m_nombre_zones = -3;
    EXPECT_EQ(remplit_rapport(e, {}).texte(u"Titre Code 1"), nullptr);
}

} // namespace
