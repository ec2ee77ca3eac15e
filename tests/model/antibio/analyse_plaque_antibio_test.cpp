// ANALYSE's workflow without a window: a real antibiogram measured and
// interpreted against its reference diameters, and the steps of recording a
// plate, in their order, through fakes of the session, files, LIMS and clock.

#include "model/antibio/analyse_plaque_antibio.h"

#include "model/antibio/regles_antibiotiques.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "tests/model/antibio/ports_analyse_antibio.h"
#include "tests/support/antibiogram_references.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

// Texts shown as text in failure messages.
static void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace {

namespace fs = std::filesystem;

CRegle_antibiotique regle(const char16_t* code, int r, int s)
{
    CRegle_antibiotique g;
    g.m_code = code, g.m_nom = code, g.m_seuil_r = r, g.m_seuil_s = s;
    return g;
}

// The set of six 6 mm paper discs on Mueller-Hinton agar, its first places
// coded as `regles`, under the lab's own standard.
Cparametre_antibio jeu(int places, const std::vector<CRegle_antibiotique>& regles)
{
    Cparametre_antibio p;
    p.m_nom = u"Lab";
    p.m_nombre_antibiotiques = places;
    p.m_type_disque = DISQUE_PAPIER;
    p.m_diametre_disque = DIAMETRE_DISQUE_6_MM;
    p.m_gelose = 1;
    p.m_norme = NORME_PERSONNELLE;
    for (size_t i = 0; i < regles.size(); ++i)
        p.m_antibiotiques[i] = regles[i].m_code;
    return p;
}

} // namespace

// box-8.jpg as the mode imports it (the centred square scaled to 2048 pixels,
// a 158 mm field), with the lab's rules on its four discs in their numbering
// order. The engine keeps the zone edge it can see: VA5's, within a
// millimetre of its reading, and none around CN30, whose reading is the disc
// itself; the other two discs' edges are not kept on this picture (see the
// analysis's own test of it).
TEST(AnalysePlaqueAntibio, Box8MeasuredInterpretedAndRecordedAgainstItsReference)
{
    const fs::path photo = fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg";
    if (!fs::exists(photo))
        GTEST_SKIP() << "no test photographs at " << photo;
    CSimple_image_DIB image;
    {
        RecordingUi ui;  // answers the import's "not square" box
        ASSERT_TRUE(image.importe_image(CString::FromUtf8(photo.string())));
    }
    ASSERT_EQ(image.largeur(), 2048);
    const std::vector<CRegle_antibiotique> regles{regle(u"NOR", 22, 22), regle(u"CN", 17, 17),
                                                  regle(u"VA", 12, 12), regle(u"AMP", 14, 17)};
    const Cparametre_antibio p = jeu(6, regles);
    Ports ports;
    EntreeAnalyseAntibio entree(image, p, regles);
    entree.utilisateur = u"ana";
    CEchantillon_antibio e;
    e.m_parametre.copie(p);  // the working sample carries the current set
    e.m_numero = u"B8";
    e.m_champ_mm = 158.0f;
    const ResultatAnalyseAntibio r = AnalysePlaqueAntibio(entree, ports.acces()).execute(e);

    ASSERT_TRUE(r.enregistre);
    ASSERT_EQ(ports.echantillons.size(), 1u);
    const CEchantillon_antibio& enregistre = *ports.echantillons.back();
    EXPECT_EQ(enregistre.m_nombre_zones, 4);
    const std::map<std::string, double> ref = reference_diameters("box-8.jpg");
    EXPECT_NEAR(2.0 * enregistre.m_rayons_zones[2], ref.at("VA5"), 1.0);
    EXPECT_EQ(enregistre.m_interpretations[2], CString(u"S"));
    EXPECT_EQ(enregistre.m_codes_antibiotiques[2], CString(u"VA"));
    EXPECT_EQ(enregistre.m_rayons_zones[1], 0.0f) << "CN30 has no zone beyond its disc";
    EXPECT_EQ(enregistre.m_interpretations[1], CString(u"R"));
    for (int i = 0; i < 4; ++i) {
        std::printf("box-8 place %d %s: %.2f mm, %s\n", i + 1, regles[static_cast<size_t>(i)].m_code.ToUtf8().c_str(),
                    2.0 * enregistre.m_rayons_zones[i], enregistre.m_interpretations[i].ToUtf8().c_str());
        // What the canvas is given is what was recorded.
        EXPECT_EQ(r.disques[static_cast<size_t>(i)].categorie, enregistre.m_disques[i].categorie) << i;
        EXPECT_EQ(r.disques[static_cast<size_t>(i)].x, enregistre.m_disques[i].x) << i;
    }
    EXPECT_EQ(r.image, ports.travail.get());
    EXPECT_EQ(r.nombre, 6);
    EXPECT_EQ(r.interpretation.zones[2].code, CString(u"VA"));
    // The working picture is the imported one, unchanged.
    EXPECT_EQ(std::memcmp(ports.travail->pixels(), image.pixels(), static_cast<size_t>(image.taille_octets())), 0);
}

// The steps of recording a plate, by case: the session's first sample with
// automatic save and free file names asks for the file first; a cancel there
// records nothing and audits nothing.
TEST(AnalysePlaqueAntibio, StepsOfRecordingInTheirOrder)
{
    struct Cas {
        const char* nom;
        bool premier, sauvegarde_auto, choix_accepte, images, lims;
        std::vector<std::string> journal;
    };
    const std::string creation = "creation " + moment_fixe().date_texte().ToUtf8() + " ana";
    const std::vector<Cas> cas{
        {"first sample, file chosen", true, true, true, true, true,
         {"choix fichier", creation, "audit", "audit", "image", "echantillon N1", "sauvegarde", "lims",
          "copie resultat", "occupe"}},
        {"first sample, file chooser cancelled", true, true, false, true, true, {"choix fichier"}},
        {"later sample, no picture kept, no LIMS", false, true, true, false, false,
         {"audit", "audit", "sans dossier", "echantillon N1", "sauvegarde", "occupe"}},
        {"first sample, manual save", true, false, false, true, false,
         {creation, "audit", "audit", "image", "echantillon N1", "sauvegarde", "occupe"}},
    };
    const CSimple_image_DIB image(64, 48, 24);
    const Cparametre_antibio p = jeu(6, {});
    const std::vector<CRegle_antibiotique> aucune;
    for (const Cas& c : cas) {
        Ports ports;
        if (!c.premier)
            ports.echantillons.push_back(std::make_unique<CEchantillon_antibio>());
        ports.choix_accepte = c.choix_accepte;
        EntreeAnalyseAntibio entree(image, p, aucune);
        entree.utilisateur = u"ana";
        entree.sauvegarde_automatique = c.sauvegarde_auto;
        entree.nom_fichier_libre = true;
        entree.enregistre_images = c.images;
        entree.dossier_donnees = u"/data";
        entree.numero_document = 3;
        entree.lims = c.lims;
        CEchantillon_antibio e;
        e.m_numero = u"N1";
        e.m_champ_mm = 90.0f;
        const ResultatAnalyseAntibio r = AnalysePlaqueAntibio(entree, ports.acces()).execute(e);
        EXPECT_EQ(ports.journal, c.journal) << c.nom;
        EXPECT_EQ(r.enregistre, c.journal.size() > 1) << c.nom;
        EXPECT_EQ(ports.occupe, r.enregistre) << c.nom;
        if (!r.enregistre)
            continue;
        const CEchantillon_antibio& enregistre = *ports.echantillons.back();
        EXPECT_EQ(enregistre.m_date_analyse, moment_fixe().date_texte()) << c.nom;
        EXPECT_EQ(enregistre.m_nombre_modifications, static_cast<int>(enregistre.m_historique.size())) << c.nom;
        if (c.images) {
            ASSERT_EQ(ports.images.size(), 1u) << c.nom;
            EXPECT_EQ(enregistre.m_chemin_image, ports.images[0]) << c.nom;
            EXPECT_EQ(enregistre.m_chemin_image.Left(10), CString(u"/data/ea_a")) << c.nom;
            EXPECT_EQ(enregistre.m_taille_image, image.taille_octets()) << c.nom;
        } else {
            EXPECT_TRUE(enregistre.m_chemin_image.IsEmpty()) << c.nom;
            EXPECT_EQ(enregistre.m_taille_image, 0) << c.nom;
        }
        if (c.lims) {
            EXPECT_EQ(ports.lims, std::vector<CString>{u"N1"}) << c.nom;
        }
    }
}

// A measured table recorded: one diameter line of up to 8 zones, else lines
// of places 1 to 6, 7 to 12 and the rest, the history keeping the last; a
// live picture under the wrong lighting adds a history entry that is not
// audited.
TEST(AnalysePlaqueAntibio, DiameterLinesAndTheLightingNote)
{
    constexpr int taille = 960;
    constexpr double champ = 88.9;
    const CSimple_image_DIB travail(taille, taille, 24);
    const std::vector<CRegle_antibiotique> aucune;
    const Cparametre_antibio p = jeu(16, {});
    const auto ligne = [](const CEchantillon_antibio& e, int premier, int dernier) {
        CString texte;
        for (int k = premier; k <= dernier; ++k)
            texte += CString::Formatted(u"Ø%d : %.1f mm. ", k, 2.0 * e.m_rayons_zones[k - 1]);
        return texte;
    };
    struct Cas {
        int trouves;
        bool direct, conforme;
        std::vector<std::pair<int, int>> lignes;
        size_t historique;
    };
    for (const Cas& c : {Cas{9, false, true, {{1, 6}, {7, 12}}, 1}, Cas{16, false, true, {{1, 6}, {7, 12}, {13, 16}}, 1},
                         Cas{1, true, false, {{1, 1}}, 2}, Cas{1, false, false, {{1, 1}}, 1}}) {
        MesureAntibio m;
        m.trouves = c.trouves;
        m.rayon_disque = 32;
        for (int i = 0; i < c.trouves; ++i) {
            m.disques[static_cast<size_t>(i)].x = 100 + 50 * i;
            m.disques[static_cast<size_t>(i)].rayon_zone = std::round(6.0 * taille / champ);
        }
        Ports ports;
        ports.echantillons.push_back(std::make_unique<CEchantillon_antibio>());
        EntreeAnalyseAntibio entree(travail, p, aucune);
        entree.image_direct = c.direct;
        entree.eclairage_conforme = c.conforme;
        entree.utilisateur = u"ana";
        CEchantillon_antibio e;
        e.m_parametre.copie(p);  // the working sample carries the current set
        e.m_numero = u"T";
        e.m_champ_mm = static_cast<float>(champ);
        AnalysePlaqueAntibio(entree, ports.acces()).enregistre(e, travail, m);
        const CEchantillon_antibio& dernier = *ports.echantillons.back();
        std::vector<CString> attendu{u"Automatic analysis of sample N°T with settings \"Lab\""};
        for (const auto& [premier, fin] : c.lignes)
            attendu.push_back(ligne(dernier, premier, fin));
        EXPECT_EQ(ports.audit, attendu) << c.trouves;
        ASSERT_EQ(dernier.m_historique.size(), c.historique) << c.trouves;
        EXPECT_EQ(dernier.m_historique[0].m_texte, attendu.back());
        if (c.historique == 2) {
            EXPECT_EQ(dernier.m_historique[1].m_texte, load_string(IDS_ECLAIRAGE_NON_CONFORME));
        }
    }
}
