// The batch run of a folder without a window: the folder's set, each picture
// in the listing's order imported and analysed under its name through
// ANALYSE's workflow, Escape between two pictures, the session saved.

#include "model/antibio/lot_antibio.h"

#include "analysis/image/import_silencieux.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/antibio/regles_antibiotiques.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_parametre.h"
#include "tests/model/antibio/ports_analyse_antibio.h"
#include "tests/support/files.h"
#include "tests/support/synthetic_antibiogram.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Zone radii (mm) of the folder's plates, each far from its breakpoints.
const std::vector<double> k_zones{9, 7.5, 11, 12.5, 8.2, 10};

// The trail the analyses meet: each line into the ports' journal, until the
// disk is full (lines refused) or the lock is held by another process (no
// line at all, the check refusing too).
struct TrailLot final : AuditSink {
    Ports& ports;
    bool plein = false;
    bool verrouille = false;

    explicit TrailLot(Ports& p) : ports(p) {}
    bool ajoute_audit_trail(CString utilisateur, CString message) override
    {
        if (plein || verrouille)
            return false;
        return ports.ajoute_audit_trail(std::move(utilisateur), std::move(message));
    }
    bool trace_possible() override { return !verrouille; }
};

// The steps of the run in a journal; the analyses through the workflow on
// the picture imported, with the set made current.
struct Pas final : PasLotAntibio {
    const Cliste_parametre_antibio& jeux;
    std::vector<CRegle_antibiotique> regles;
    Ports ports;
    TrailLot trail{ports};
    std::string plein_a;       // the disk full from this picture's import
    std::string verrou_apres;  // the lock taken once this picture is analysed
    std::vector<std::string> journal;
    CSimple_image_DIB image;
    int indice = -1;
    int arret_apres = 0;  // pictures analysed before Escape; 0: never

    explicit Pas(const Cliste_parametre_antibio& j) : jeux(j) {}

    void choisit_parametre(int i) override
    {
        indice = i;
        journal.push_back("set " + jeux.element(i)->m_nom.ToUtf8());
    }
    void parametre_inconnu(const CString& nom) override { journal.push_back("unknown set " + nom.ToUtf8()); }
    void debut_lot() override { journal.push_back("begin"); }
    void fin_lot() override { journal.push_back("end"); }
    bool trace_possible() override { return trail.trace_possible(); }
    bool importe_image(const CString& chemin) override
    {
        const std::string nom = fs::path(chemin.ToUtf8()).filename().string();
        journal.push_back("import " + nom);
        if (nom == plein_a)
            trail.plein = true;
        const ImportSilencieux silence;
        return image.importe_image(chemin, false);
    }
    bool numero_pris(const CString& numero) const override { return numero_tenu(ports.echantillons, numero); }
    bool analyse(const CString& numero) override
    {
        journal.push_back("analyse " + numero.ToUtf8());
        if (indice < 0)
            return true;
        EntreeAnalyseAntibio entree(image, *jeux.element(indice), regles);
        entree.utilisateur = u"ana";
        CEchantillon_antibio e;
        e.m_parametre.copie(*jeux.element(indice));
        e.m_numero = numero;
        e.m_champ_mm = 88.9f;
        const bool enregistre = AnalysePlaqueAntibio(entree, {ports, ports, trail, ports}).execute(e).enregistre;
        if (numero.ToUtf8() == verrou_apres)
            trail.verrouille = true;
        return enregistre;
    }
    bool arret_demande() override
    {
        return arret_apres > 0 && static_cast<int>(ports.echantillons.size()) >= arret_apres;
    }
    void enregistre_session() override { journal.push_back("save"); }
};

struct Dossier {
    TempFolder racine;
    fs::path lab = racine / "Lab four";
    Cliste_parametre_antibio jeux;

    Dossier()
    {
        fs::create_directories(lab);
        synthetic::AntibiogramSpec spec;
        spec.size = 960;
        spec.image_mm = 88.9;
        spec.ring_start_deg = 20;
        spec.zone_mm = k_zones;
        for (const auto& [nom, format] : {std::pair{"B2.png", FORMAT_IMAGE_PNG}, std::pair{"A1.png", FORMAT_IMAGE_PNG},
                                          std::pair{"C3.jpg", FORMAT_IMAGE_JPEG}}) {
            ++spec.seed;
            const synthetic::Antibiogram a = synthetic::make_antibiogram(spec);
            EXPECT_GT(a.image.enregistre_image(from_fs_path(lab / nom), format), 0) << nom;
        }
        racine.write("Lab four/notes.txt", "not a picture");
        for (const char16_t* nom : {u"Other", u"Lab four"}) {
            auto p = std::make_unique<Cparametre_antibio>();
            p->m_nom = nom;
            p->m_nombre_antibiotiques = 6;
            p->m_type_disque = DISQUE_PAPIER;
            p->m_diametre_disque = DIAMETRE_DISQUE_6_MM;
            p->m_norme = NORME_PERSONNELLE;
            jeux.ajoute(std::move(p));
        }
    }
};

} // namespace

TEST(LotAntibio, EveryPictureOfTheFolderAnalysedUnderItsNameWithTheFoldersSet)
{
    Dossier d;
    Pas pas(d.jeux);
    const ResultatLotAntibio r = LotAntibio(pas).execute(from_fs_path(d.lab / "C3.jpg"), d.jeux);
    EXPECT_EQ(pas.journal, (std::vector<std::string>{"set Lab four", "begin", "import A1.png", "analyse A1",
                                                     "import B2.png", "analyse B2", "import C3.jpg", "analyse C3",
                                                     "end", "save"}));
    EXPECT_EQ(r.analysees, 3);
    EXPECT_FALSE(r.arrete);
    ASSERT_EQ(pas.ports.echantillons.size(), 3u);
    const char* numeros[] = {"A1", "B2", "C3"};
    for (size_t k = 0; k < 3; ++k) {
        const CEchantillon_antibio& e = *pas.ports.echantillons[k];
        EXPECT_EQ(e.m_numero.ToUtf8(), numeros[k]);
        ASSERT_EQ(e.m_nombre_zones, 6) << numeros[k];
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(e.m_rayons_zones[i], k_zones[static_cast<size_t>(i)], 0.5) << numeros[k] << " zone " << i;
    }
}

// Escape between two pictures stops the run there, and a folder no set is
// named after keeps the current set (the user is told).
TEST(LotAntibio, StoppedBetweenTwoPicturesAndAFolderWithoutItsSet)
{
    Dossier d;
    {
        Pas pas(d.jeux);
        pas.arret_apres = 1;
        const ResultatLotAntibio r = LotAntibio(pas).execute(from_fs_path(d.lab / "A1.png"), d.jeux);
        EXPECT_EQ(pas.journal,
                  (std::vector<std::string>{"set Lab four", "begin", "import A1.png", "analyse A1", "end", "save"}));
        EXPECT_EQ(r.analysees, 1);
        EXPECT_TRUE(r.arrete);
    }
    fs::rename(d.lab, d.racine / "Unnamed");
    Pas pas(d.jeux);
    pas.arret_apres = 0;
    const ResultatLotAntibio r = LotAntibio(pas).execute(from_fs_path(d.racine / "Unnamed" / "A1.png"), d.jeux);
    EXPECT_EQ(pas.journal.front(), "unknown set Unnamed");
    EXPECT_EQ(r.analysees, 3);
}

// A picture the trail refuses ends the run there: a full disk refuses the
// sample's lines, so the sample stays out; a lock held by another process
// refuses the check before the next picture, which is not imported. Either
// way no later picture is analysed and the session is not saved behind the
// refusal; the samples recorded before keep their lines.
TEST(LotAntibio, APictureTheTrailRefusesEndsTheRunUnsaved)
{
    struct Cas {
        const char* nom;
        std::string plein_a, verrou_apres;
        std::vector<std::string> journal;
    };
    const Cas cas[] = {
        {"disk full from B2", "B2.png", "",
         {"set Lab four", "begin", "import A1.png", "analyse A1", "import B2.png", "analyse B2", "end"}},
        {"lock held after A1", "", "A1", {"set Lab four", "begin", "import A1.png", "analyse A1", "end"}},
    };
    Dossier d;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Pas pas(d.jeux);
        pas.plein_a = c.plein_a;
        pas.verrou_apres = c.verrou_apres;
        const ResultatLotAntibio r = LotAntibio(pas).execute(from_fs_path(d.lab / "A1.png"), d.jeux);
        EXPECT_EQ(pas.journal, c.journal);
        EXPECT_TRUE(r.refuse);
        EXPECT_FALSE(r.arrete);
        EXPECT_EQ(r.analysees, 1);
        ASSERT_EQ(pas.ports.echantillons.size(), 1u);
        EXPECT_EQ(pas.ports.echantillons[0]->m_numero.ToUtf8(), "A1");
        ASSERT_FALSE(pas.ports.audit.empty());
        for (const CString& ligne : pas.ports.audit)
            EXPECT_EQ(ligne.ToUtf8().find("B2"), std::string::npos) << ligne.ToUtf8();
    }
}

// A picture that does not decode is passed over: nothing is analysed in its
// name (the plate before it is not recorded again). A picture whose stem a
// sample of the session already holds takes the next free number.
TEST(LotAntibio, AnUndecodablePictureIsPassedOverAndATakenStemTakesTheNextFreeNumber)
{
    Dossier d;
    d.racine.write("Lab four/0.png", "not a picture");
    CSimple_image_DIB a1;
    ASSERT_TRUE(a1.importe_image(from_fs_path(d.lab / "A1.png")));
    ASSERT_GT(a1.enregistre_image(from_fs_path(d.lab / "A1.jpg"), FORMAT_IMAGE_JPEG), 0);
    Pas pas(d.jeux);
    const ResultatLotAntibio r = LotAntibio(pas).execute(from_fs_path(d.lab / "A1.png"), d.jeux);
    EXPECT_EQ(pas.journal, (std::vector<std::string>{"set Lab four", "begin", "import 0.png", "import A1.png",
                                                     "analyse A1", "import B2.png", "analyse B2", "import A1.jpg",
                                                     "analyse A2", "import C3.jpg", "analyse C3", "end", "save"}));
    EXPECT_EQ(r.analysees, 4);
    EXPECT_FALSE(r.refuse);
    std::vector<std::string> numeros;
    for (const auto& e : pas.ports.echantillons)
        numeros.push_back(e->m_numero.ToUtf8());
    EXPECT_EQ(numeros, (std::vector<std::string>{"A1", "B2", "A2", "C3"}));
}
