// ANALYSE on synthetic antibiograms of 960 pixels (an 88.9 mm field) whose
// discs and zones are known: what is measured, interpreted, written into the
// history and the audit trail, saved as the result picture and recorded.
#include "analysis/image/regles_fichiers_image.h"
#include "model/antibio/interpretation_antibio.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"
#include "tests/antibio/banc_analyse.h"
#include "tests/support/synthetic_antibiogram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

// Texts shown as text in failure messages.
static void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace {

namespace fs = std::filesystem;

constexpr int TAILLE = 960;
constexpr double CHAMP_MM = 88.9;

class AnalyseSynthetique : public BancAnalyse {
protected:
    AnalyseSynthetique()
    {
        set_debug_trace_folder([this] { return hote.r.dossier_donnees(); });
    }
    ~AnalyseSynthetique() override { set_debug_trace_folder({}); }

    // The plate written as a PNG file and imported as a user would.
    synthetic::Antibiogram importe(const std::vector<double>& zones_mm, std::uint32_t graine, double anneau_mm = 27)
    {
        synthetic::AntibiogramSpec spec;
        spec.size = TAILLE;
        spec.image_mm = CHAMP_MM;
        spec.seed = graine;
        spec.ring_mm = anneau_mm;
        spec.ring_start_deg = 20;
        spec.zone_mm = zones_mm;
        synthetic::Antibiogram a = synthetic::make_antibiogram(spec);
        const CString fichier = from_fs_path(racine / "plaque.png");
        EXPECT_GT(a.image.enregistre_image(fichier, FORMAT_IMAGE_PNG), 0);
        doc->importe_fichier_image(fichier);
        EXPECT_FLOAT_EQ(doc->echantillon_travail().m_champ_mm, static_cast<float>(CHAMP_MM));
        return a;
    }
    void analyse() { reglages.OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr); }

    // Audit lines written since `depuis`, without the user.
    std::vector<CString> audit_depuis(size_t depuis) const
    {
        std::vector<CString> l;
        for (size_t i = depuis; i < hote.entrees.size(); ++i)
            l.push_back(hote.entrees[i].Mid(hote.entrees[i].Find(u'|') + 1));
        return l;
    }
    int traces_analyse() const
    {
        std::ifstream f(fs::path(debug_trace_path().ToUtf8()));
        std::stringstream s;
        s << f.rdbuf();
        int n = 0;
        for (size_t p = 0; (p = s.str().find("durée analyse", p)) != std::string::npos; ++p)
            ++n;
        return n;
    }
    static CString ligne_diametres(const CEchantillon_antibio& e, int premier, int dernier)
    {
        CString texte;
        for (int k = premier; k <= dernier; ++k)
            texte += CString::Formatted(u"Ø%d : %.1f mm. ", k, 2.0 * e.m_rayons_zones[k - 1]);
        return texte;
    }
};

TEST_F(AnalyseSynthetique, SixDiscsMeasuredInterpretedRecordedAndReopened)
{
    // Zones of 18, 15, 22, 25, 16.4 and 20 mm, each far from its breakpoints.
    ouvre(6, {regle(u"AMP", u"Ampicillin", 14, 14), regle(u"CN", u"Gentamicin", 17, 17),
              regle(u"NOR", u"Norfloxacin", 20, 20), regle(u"VA", u"Vancomycin", 12, 12),
              regle(u"CIP", u"Ciprofloxacin", 19, 19), regle(u"FOX", u"Cefoxitin", 23, 23, u"*")});
    if (HasFatalFailure())
        return;
    doc->numero_echantillon().decompose(u"S-12");
    const synthetic::Antibiogram a = importe({9, 7.5, 11, 12.5, 8.2, 10}, 6);
    const size_t avant = hote.entrees.size();
    analyse();
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const CEchantillon_antibio& e = *doc->echantillons().back();
    ASSERT_EQ(e.m_nombre_zones, 6);
    EXPECT_EQ(e.m_numero, CString(u"S-12"));
    const double pixels_mm = TAILLE / CHAMP_MM;
    const char16_t* codes[] = {u"AMP", u"CN", u"NOR", u"VA", u"CIP", u"FOX"};
    const char16_t* noms[] = {u"AMP Ampicillin", u"CN Gentamicin", u"NOR Norfloxacin", u"VA Vancomycin",
                              u"CIP Ciprofloxacin", u"FOX Cefoxitin"};
    const char16_t* categories[] = {u"S", u"R", u"S", u"S", u"R", u"R"};
    const int codes_categorie[] = {CATEGORIE_S, CATEGORIE_R, CATEGORIE_S, CATEGORIE_S, CATEGORIE_R, CATEGORIE_R};
    for (int i = 0; i < 6; ++i) {
        // Numbered clockwise from the top, as the sources were placed.
        const synthetic::SourceTruth& t = a.sources[static_cast<size_t>(i)];
        EXPECT_LE(std::hypot(e.m_disques[i].x - t.x, e.m_disques[i].y - t.y), 3.0) << i;
        EXPECT_NEAR(2.0 * e.m_rayons_zones[i], 2.0 * t.zone_radius / pixels_mm, 1.0) << i;
        EXPECT_EQ(e.m_codes_antibiotiques[i], CString(codes[i])) << i;
        EXPECT_EQ(e.m_noms_antibiotiques[i], CString(noms[i])) << i;
        EXPECT_EQ(e.m_interpretations[i], CString(categories[i])) << i;
        EXPECT_EQ(e.m_disques[i].categorie, codes_categorie[i]) << i;
        EXPECT_EQ(e.m_disques[i].drapeaux[0], 1) << i;
    }
    EXPECT_EQ(e.m_remarques[5], CString(u"*"));
    EXPECT_EQ(e.m_seuils_bas[2], 20);
    EXPECT_EQ(e.m_seuils_haut[2], 20);

    // One history entry holding the diameter line; the audit has the
    // analysis line then that line.
    ASSERT_EQ(e.m_historique.size(), 1u);
    EXPECT_EQ(e.m_historique[0].m_texte, ligne_diametres(e, 1, 6));
    EXPECT_EQ(e.m_historique[0].m_utilisateur, CString(u"bob"));
    const std::vector<CString> audit = audit_depuis(avant);
    ASSERT_GE(audit.size(), 2u);
    EXPECT_EQ(audit[0], CString(u"Automatic analysis of sample N°S-12 with settings \"Fixture\""));
    EXPECT_EQ(audit[1], ligne_diametres(e, 1, 6));

    // The result picture in the user's own folder of the data folder, named
    // after user, document and sample.
    const CString attendu = join_path(hote.r.dossier_utilisateur(),
                                      CString::Formatted(u"ea_bob_%d_S-12_1.png", doc->numero_document()));
    EXPECT_EQ(e.m_chemin_image, attendu);
    EXPECT_TRUE(fs::exists(fs::path(attendu.ToUtf8())));

    // The session was saved with the sample, and reads back with its zones.
    CAntibioDoc relu(hote);
    ASSERT_TRUE(relu.OnOpenDocument(from_fs_path(racine / "sessions" / (doc->GetTitle().ToUtf8() + ".bio"))));
    ASSERT_EQ(relu.echantillons().size(), 1u);
    const CEchantillon_antibio& r = *relu.echantillons().back();
    EXPECT_EQ(r.m_nombre_zones, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(r.m_rayons_zones[i], e.m_rayons_zones[i]) << i;
        EXPECT_EQ(r.m_interpretations[i], e.m_interpretations[i]) << i;
    }

    // While the sample is reviewed the document is busy: ANALYSE only traces.
    EXPECT_TRUE(doc->occupe());
    const size_t lignes = hote.entrees.size();
    EXPECT_EQ(traces_analyse(), 1);
    analyse();
    EXPECT_EQ(doc->echantillons().size(), 1u);
    EXPECT_EQ(hote.entrees.size(), lignes);
    EXPECT_EQ(traces_analyse(), 2);
}

TEST_F(AnalyseSynthetique, TwelveDiscsOfWhichSixHaveNoRule)
{
    ouvre(12, {regle(u"AMP", u"Ampicillin", 14, 14), regle(u"CN", u"Gentamicin", 17, 17),
               regle(u"NOR", u"Norfloxacin", 20, 20), regle(u"VA", u"Vancomycin", 12, 12),
               regle(u"CIP", u"Ciprofloxacin", 19, 19), regle(u"FOX", u"Cefoxitin", 23, 23)});
    if (HasFatalFailure())
        return;
    const std::vector<double> zones = {5.5, 6, 6.5, 5, 5.8, 6.2, 5.2, 6.4, 5.6, 6.1, 5.4, 6.3};
    const synthetic::Antibiogram a = importe(zones, 12, 30);
    const size_t avant = hote.entrees.size();
    analyse();
    ASSERT_EQ(doc->echantillons().size(), 1u);
    const CEchantillon_antibio& e = *doc->echantillons().back();
    ASSERT_EQ(e.m_nombre_zones, 12);
    const double pixels_mm = TAILLE / CHAMP_MM;
    for (int i = 0; i < 12; ++i) {
        const synthetic::SourceTruth& t = a.sources[static_cast<size_t>(i)];
        EXPECT_LE(std::hypot(e.m_disques[i].x - t.x, e.m_disques[i].y - t.y), 3.0) << i;
        EXPECT_NEAR(2.0 * e.m_rayons_zones[i], 2.0 * t.zone_radius / pixels_mm, 1.0) << i;
        if (i >= 6) {
            // No rule: nothing interpreted.
            EXPECT_TRUE(e.m_codes_antibiotiques[i].IsEmpty()) << i;
            EXPECT_TRUE(e.m_interpretations[i].IsEmpty()) << i;
            EXPECT_EQ(e.m_disques[i].categorie, CATEGORIE_NON_INTERPRETEE) << i;
            EXPECT_EQ(e.m_disques[i].drapeaux[0], 0) << i;
        }
    }
    // Twelve found: two diameter lines, the history keeping the last.
    const std::vector<CString> audit = audit_depuis(avant);
    ASSERT_GE(audit.size(), 3u);
    EXPECT_EQ(audit[0], CString(u"Automatic analysis of sample N°1 with settings \"Fixture\""));
    EXPECT_EQ(audit[1], ligne_diametres(e, 1, 6));
    EXPECT_EQ(audit[2], ligne_diametres(e, 7, 12));
    ASSERT_EQ(e.m_historique.size(), 1u);
    EXPECT_EQ(e.m_historique[0].m_texte, ligne_diametres(e, 7, 12));
}

// The control plate through its command (the diameter lines and the
// lighting note of tables given to the recording step are the zone model's
// workflow test's).
TEST_F(AnalyseSynthetique, ControlPlateThroughItsCommand)
{
    ouvre(16, {});
    if (HasFatalFailure())
        return;
    CEchantillon_antibio& e = doc->echantillon_travail();
    e.m_champ_mm = static_cast<float>(CHAMP_MM);
    e.m_numero = u"T";

    // Control plate, analysed through its command: 10, 11, 16 and 19 mm are
    // S, 13 mm R, whatever the rules. The set's discs are numbered in rows,
    // so the ring's zones are laid out for places 1 to 5 to hold those
    // diameters (the sixth, 12 mm, is R too).
    importe({5.5, 8, 6, 6.5, 9.5, 5}, 5);
    ui.expect_box(IDS_QUESTION_ANALYSE_ETALON, IDYES);
    doc->OnCmdMsg(ID_ANALYSE_ETALON, BN_CLICKED, nullptr);
    EXPECT_FALSE(doc->analyse_etalon());
    {
        const CEchantillon_antibio& dernier = *doc->echantillons().back();
        ASSERT_GE(dernier.m_nombre_zones, 5);
        const char16_t* attendus[] = {u"S", u"S", u"S", u"S", u"R"};
        const int diametres[] = {10, 11, 16, 19, 13};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(diametre_entier(2 * dernier.m_rayons_zones[i]), diametres[i]) << i;
            EXPECT_EQ(dernier.m_interpretations[i], CString(attendus[i])) << i;
            EXPECT_EQ(dernier.m_disques[i].categorie, i < 4 ? CATEGORIE_S : CATEGORIE_R) << i;
            EXPECT_TRUE(dernier.m_codes_antibiotiques[i].IsEmpty());
        }
    }
}

} // namespace
