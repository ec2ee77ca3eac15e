// The counter's COUNT, SAVE and record recount as workflows, without a
// window: plate-A counted from its picture and recorded through SAVE into
// a session file, the automatic CSV file, a JSON results file and the audit
// trail, with the LIMS and the robot faked; and one plate, one set, one
// record whatever route of sets, recounts and session files reaches it.

#include "model/compteur/estampille_echantillon.h"
#include "model/compteur/export_csv.h"
#include "model/compteur/flux_comptage.h"
#include "model/compteur/flux_compte_force.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/flux_recompte.h"
#include "model/compteur/images_compteur.h"
#include "model/compteur/json_echantillon.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/localisation_mire.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/mire.h"
#include "model/parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/file.h"
#include "platform/core/locale_info.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/parametre_plaques.h"
#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string lit(const fs::path& chemin)
{
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class CameraFausse final : public CameraCompteur {
public:
    void suspend(bool suspendue) override { etats.push_back(suspendue); }
    bool image_prete() const override { return true; }
    std::vector<bool> etats;
};

class RobotFaux final : public RobotCompteur {
public:
    bool present() const override { return true; }
    CString prend_numero() override { return numero; }
    void photo_prise() override { ++photos; }
    void repond(int code) override { reponses.push_back(code); }
    void journal(const CString& ligne) override { lignes.push_back(ligne); }
    void laisse_passer(int) override {}
    CString numero = u"R-7";
    int photos = 0;
    std::vector<int> reponses;
    std::vector<CString> lignes;
};

class LimsFaux final : public LimsCompteur {
public:
    bool met_a_jour(const CEchantillon_compteur& valeurs) override
    {
        ++mises_a_jour;
        numero = valeurs.m_numero;
        compte = valeurs.m_nombre_ufc;
        if (unites)
            unites_pendant = *unites;
        if (session)
            enregistres_pendant = session->nombre();
        return reussit;
    }
    bool source() const override { return true; }
    CString code_germe() const override { return u"FLORE"; }
    bool a_conserver() const override { return false; }
    bool reussit = true;
    int mises_a_jour = 0;
    CString numero;
    int compte = -1;
    // What was held and recorded while the row was written.
    const int* unites = nullptr;
    const CSession_compteur* session = nullptr;
    int unites_pendant = -1;
    int enregistres_pendant = -1;
};

// The trail of RecordingAudit, counting the units open on it.
class AuditUnites final : public AuditSink {
public:
    bool ajoute_audit_trail(CString user, CString message) override
    {
        entries.emplace_back(std::move(user), std::move(message));
        return true;
    }
    std::unique_ptr<AuditUnit> open_unit() override
    {
        class Unite final : public AuditUnit {
        public:
            explicit Unite(AuditUnites& a) : m_a(a) { ++m_a.ouvertes; }
            ~Unite() override { --m_a.ouvertes; }
            bool write(const std::vector<AuditLine>& lignes) override
            {
                for (const AuditLine& l : lignes)
                    m_a.ajoute_audit_trail(l.user, l.message);
                return true;
            }

        private:
            AuditUnites& m_a;
        };
        return std::make_unique<Unite>(*this);
    }
    std::vector<std::pair<CString, CString>> entries;
    int ouvertes = 0;
};

// The bench of a plate without a window: the picture, the working
// pictures, the engine, the working sample and its session, and the
// session's files written by the model's own writers.
class Paillasse final : public PosteComptage, public MagasinSession {
public:
    Paillasse(const fs::path& dossier, const std::string& plaque) : m_dossier(dossier)
    {
        EXPECT_TRUE(m_image.importe_image(
            CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + plaque)));
        m_travail = m_image;
        m_resultat = m_image;
        fs::create_directories(m_dossier / "json");
    }

    // COUNT of the picture with `parametre`, the sample's set copy from it.
    ResultatComptage compte(const Cparametre& parametre)
    {
        m_courant = parametre;
        travail.m_parametre.copie(parametre);
        EntreeComptage entree;
        entree.parametre = &m_courant;
        entree.image = &m_travail;
        entree.image_resultat = &m_resultat;
        entree.largeur = m_image.largeur();
        entree.apercu = m_apercu;
        entree.calcul_mire_automatique = true;
        entree.prorata = true;
        FluxComptage flux(moteur, *this, &camera, nullptr);
        return flux.compte(travail, entree);
    }

    ResultatEnregistrement enregistre(const EntreeEnregistrement& entree, LimsCompteur* lims, RobotCompteur* robot)
    {
        FormulaireEnregistrement formulaire;
        formulaire.confirme_numero_vide = [] { return true; };
        formulaire.recompte = [this] { compte(m_courant); };
        FluxEnregistrement flux(*this, audit, lims, robot, &camera);
        return flux.enregistre(travail, entree, formulaire);
    }

    // The record's own recount, as its dialog does it.
    ResultatCalcul recompte(CEchantillon_compteur& fiche)
    {
        CSimple_image_DIB image_fiche = m_resultat;
        const ResultatCalcul compte = recompte_fiche(moteur, fiche, {&m_image, nullptr, &image_fiche, nullptr, false}, &camera);
        if (!compte.calcule)
            return compte;
        return calcule_resultats_fiche(moteur, fiche, nullptr);
    }

    // ---- PosteComptage
    void enregistre_images_travail(CEchantillon_compteur&) override {}
    void localise_mire() override
    {
        ::localise_mire(moteur, m_mire, m_diametre, travail,
                        {&m_travail, nullptr, m_courant.m_type_ensemencement, false});
    }
    const CMire& mire() const override { return m_mire; }
    bool spirale_refusee() const override { return false; }
    void attente(bool) override {}
    void montre_apercu() override { m_apercu = true; }
    void place_zone_comptage() override {}
    bool prepare_images_travail(bool) override
    {
        m_travail = m_image;
        return true;
    }

    // ---- MagasinSession
    bool choisit_fichier() override
    {
        ++choix;
        return !annule_choix;
    }
    void enregistre(bool sauvegarde, std::chrono::system_clock::time_point moment) override
    {
        EstampilleEchantillon estampille;
        estampille.moment = moment;
        estampille.utilisateur = u"lab";
        estampille.largeur_image = m_travail.largeur();
        estampille.hauteur_image = m_travail.hauteur();
        estampille.mire = &m_mire;
        estampille.courant = &m_courant;
        estampille_echantillon(travail, session, estampille);
        session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(travail));
        if (sauvegarde)
            session.enregistre(from_fs_path(fichier()), m_courant.m_nom, m_image.largeur());
        m_apercu = false;
    }
    void ecrit_ligne_csv() override { EXPECT_TRUE(ecrit_ligne_export_csv(*session.echantillons().back())); }
    void copie_images() override {}
    void exporte_json() override
    {
        atomic_write(nom_fichier_json(from_fs_path(m_dossier / "json"), travail.m_numero),
                     texte_json_echantillon(travail, m_image.hauteur()));
    }
    void signale_ajout() override { ++ajouts; }
    void termine_session() override { ++fins; }
    void signale_images_non_ecrites() override {}
    int nombre_echantillons() const override { return session.nombre(); }
    const CEchantillon_compteur& dernier_echantillon() const override { return *session.echantillons().back(); }

    fs::path fichier() const { return m_dossier / "plates.sca"; }
    // The session as a later run opens it.
    std::unique_ptr<CSession_compteur> relit() const
    {
        const std::string octets = lit(fichier());
        auto relue = std::make_unique<CSession_compteur>();
        lit_session_compteur({reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()}, *relue);
        return relue;
    }

    CComptage_colonies moteur;
    CEchantillon_compteur travail;
    CSession_compteur session;
    RecordingAudit audit;
    CameraFausse camera;
    bool annule_choix = false;
    int choix = 0, ajouts = 0, fins = 0;

private:
    fs::path m_dossier;
    CSimple_image_DIB m_image, m_travail, m_resultat;
    Cparametre m_courant;
    CMire m_mire;
    std::optional<double> m_diametre;
    bool m_apercu = false;
};

// SAVE with each recording saved, a comment, the preview counted with the
// present options and the automatic CSV file on.
EntreeEnregistrement entree_sauvegarde(int mode, const CString& numero)
{
    return {.mode = mode, .numero = numero, .commentaire = u"checked", .apercu = true, .prorata = true,
            .spirale_refusee = false, .erreur_bdd = false, .dilution_remplacee = {},
            .reglages = {.utilisateur = u"lab", .separateur = u'.', .sauvegarde = true, .export_csv = true,
                         .nombre_exclusions = 0, .chemin_sca = {}, .mode_robot = ROBOT_ABSENT,
                         .mode_fonctionnement = mode, .nombre_images_session = 0}};
}

// A forced count of `numero` in the semi-automatic mode, each recording saved.
EntreeCompteForce entree_compte_force(const Cparametre& parametre, const CString& numero)
{
    EntreeCompteForce entree;
    entree.parametre = &parametre;
    entree.numero = numero;
    entree.reglages.utilisateur = u"lab";
    entree.semi_automatique = true;
    entree.reglages.sauvegarde = true;
    return entree;
}

// Every case counts plate A.
class FluxCompteur : public ::testing::Test {
protected:
    void SetUp() override { ZENT_NEEDS_PHOTOGRAPHS(); }
    FluxCompteur()
    {
        Locale l = Locale::c();
        l.list_separator = u";";
        set_current_locale(l);
        ReglagesExportCsv csv;
        csv.fichier = from_fs_path(m_dossier / "results.csv");
        csv.entetes[CSV_NUMERO] = u"Sample";
        csv.entetes[CSV_UFC] = u"CFU";
        csv.entetes[CSV_UFC_ML] = u"CFU/mL";
        definit_reglages_export_csv(csv);
    }
    ~FluxCompteur() override
    {
        definit_reglages_export_csv({});
        set_current_locale(m_locale);
    }
    Locale m_locale = current_locale();
    TempFolder m_dossier{"zflux"};
};

// The figures a lab reports of a record.
struct Figures {
    int compte;
    double concentration, aire, moyen, minimum, maximum, champ;
};
Figures figures(const CEchantillon_compteur& e)
{
    const double plaque = e.m_parametre.m_volume_inocule;
    return {e.m_nombre_ufc, e.m_concentration, plaque != 0 ? e.m_volume * 100.0 / plaque : 0.0,
            e.m_diametres.moyen, e.m_diametres.min, e.m_diametres.max, e.m_champ_mm};
}
std::string decrit(const Figures& f)
{
    std::ostringstream s;
    s << f.compte << " CFU, " << f.concentration << " CFU/mL, " << f.aire << " %, " << f.moyen << "/" << f.minimum
      << "/" << f.maximum << " mm, scale " << f.champ << " mm";
    return s.str();
}
bool egales(const Figures& a, const Figures& b)
{
    const auto proche = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)); };
    return a.compte == b.compte && proche(a.concentration, b.concentration) && proche(a.aire, b.aire) &&
           proche(a.moyen, b.moyen) && proche(a.minimum, b.minimum) && proche(a.maximum, b.maximum) &&
           proche(a.champ, b.champ);
}

} // namespace

// Plate-A from its picture to the session file, the CSV line, the JSON
// file and the audit lines, in the semi-automatic mode (the LIMS row is
// written) and in the robot chain (the robot's number, its answer).
TEST_F(FluxCompteur, SaveRecordsPlateAFromPictureToEveryFile)
{
    struct Cas {
        const char* nom;
        int mode;
        CString tape, numero;
        int reponse_robot;  // none: -1
    };
    for (const Cas& cas : {Cas{"semi-automatic", MODE_SEMI_AUTOMATIQUE, u"XA-1X", u"A-1", -1},
                           Cas{"robot chain", MODE_CHAINE_ROBOT, u"", u"R-7", 1}}) {
        SCOPED_TRACE(cas.nom);
        fs::remove_all(m_dossier / "bench");
        Paillasse p(m_dossier / "bench", "plate-A.tif");
        LimsFaux lims;
        RobotFaux robot;
        const ResultatComptage compte = p.compte(parametre_plaques());
        ASSERT_TRUE(compte.compte);
        ASSERT_TRUE(compte.erreurs.empty());
        const ResultatEnregistrement r = p.enregistre(entree_sauvegarde(cas.mode, cas.tape), &lims, &robot);
        ASSERT_EQ(r.issue, IssueEnregistrement::enregistre);
        EXPECT_EQ(r.numero, cas.numero);
        EXPECT_FALSE(r.recompte);  // the preview is the present count
        EXPECT_EQ(lims.mises_a_jour, 1);
        EXPECT_EQ(robot.reponses, cas.reponse_robot < 0 ? std::vector<int>{} : std::vector<int>{cas.reponse_robot});
        EXPECT_EQ(p.ajouts, 1);

        // The record, as the session file gives it back.
        const auto relue = p.relit();
        ASSERT_EQ(relue->nombre(), 1);
        const CEchantillon_compteur& e = *relue->echantillons().front();
        EXPECT_EQ(e.m_numero, cas.numero);
        EXPECT_EQ(e.m_nombre_ufc, 58);
        EXPECT_EQ(p.session.echantillons().front()->m_colonies_detectees.GetCount(), 58);
        EXPECT_EQ(CString::Formatted(u"%.3E", e.m_concentration), u"6.236E+01");
        EXPECT_NEAR(figures(e).aire, 93.0153, 5e-5);
        EXPECT_NEAR(e.m_diametres.moyen, 1.224, 5e-4);
        EXPECT_NEAR(e.m_diametres.min, 0.339, 5e-4);
        EXPECT_NEAR(e.m_diametres.max, 1.510, 5e-4);
        EXPECT_FLOAT_EQ(e.m_champ_mm, 100.0f);
        EXPECT_TRUE(egales(figures(e), figures(*p.session.echantillons().front())));

        // The CSV line (the count brought to the whole plate), the JSON
        // file, the audit lines.
        EXPECT_EQ(lit(m_dossier / "results.csv"),
                  "Sample;CFU;CFU/mL\r\n\"" + cas.numero.ToUtf8() + "\";62;6.236E+01\r\n");
        const fs::path json = m_dossier / "bench" / "json" / (cas.numero.ToUtf8() + ".json");
        ASSERT_TRUE(fs::exists(json));
        EXPECT_NE(lit(json).find(cas.numero.ToUtf8()), std::string::npos);
        ASSERT_FALSE(p.audit.entries.empty());
        std::string audit;
        for (const auto& [utilisateur, ligne] : p.audit.entries) {
            EXPECT_EQ(utilisateur, u"lab");
            audit += ligne.ToUtf8() + "\n";
        }
        EXPECT_NE(audit.find(cas.numero.ToUtf8()), std::string::npos) << audit;
        EXPECT_NE(audit.find("58"), std::string::npos) << audit;
        EXPECT_NE(audit.find("checked"), std::string::npos) << audit;
        fs::remove(m_dossier / "results.csv");
    }
}

// A cancelled file choice writes nothing anywhere and tells the robot; a
// LIMS that refused the row keeps the record but writes no JSON file; a
// refused number does nothing at all.
TEST_F(FluxCompteur, SaveStopsWhereTheSequenceSays)
{
    Paillasse p(m_dossier / "bench", "plate-A.tif");
    ASSERT_TRUE(p.compte(parametre_plaques()).compte);
    LimsFaux lims;
    RobotFaux robot;

    p.annule_choix = true;
    ResultatEnregistrement r = p.enregistre(entree_sauvegarde(MODE_CHAINE_ROBOT, u""), &lims, &robot);
    EXPECT_EQ(r.issue, IssueEnregistrement::annule);
    EXPECT_EQ(robot.reponses, std::vector<int>{CODE_ROBOT_ECHEC});
    EXPECT_EQ(lims.mises_a_jour, 0);
    EXPECT_TRUE(p.audit.entries.empty());
    EXPECT_EQ(p.session.nombre(), 0);
    EXPECT_FALSE(fs::exists(p.fichier()));
    EXPECT_FALSE(fs::exists(m_dossier / "results.csv"));

    p.annule_choix = false;
    FormulaireEnregistrement refuse;
    refuse.confirme_numero_vide = [] { return false; };
    FluxEnregistrement flux(p, p.audit, &lims, &robot, nullptr);
    r = flux.enregistre(p.travail, entree_sauvegarde(MODE_SEMI_AUTOMATIQUE, u""), refuse);
    EXPECT_EQ(r.issue, IssueEnregistrement::numero_refuse);
    EXPECT_EQ(p.choix, 1);
    EXPECT_EQ(p.session.nombre(), 0);

    lims.reussit = false;
    r = p.enregistre(entree_sauvegarde(MODE_SEMI_AUTOMATIQUE, u"A-2"), &lims, &robot);
    EXPECT_EQ(r.issue, IssueEnregistrement::enregistre);
    EXPECT_FALSE(r.bdd_reussie);
    EXPECT_EQ(p.relit()->nombre(), 1);
    EXPECT_TRUE(fs::exists(m_dossier / "results.csv"));
    EXPECT_TRUE(fs::is_empty(m_dossier / "bench" / "json"));
}

// SAVE of a count made under another "Concentration option" counts again
// first, and a full session rolls over.
TEST_F(FluxCompteur, SaveCountsAgainAStalePreviewAndRollsAFullSessionOver)
{
    Paillasse p(m_dossier / "bench", "plate-A.tif");
    ASSERT_TRUE(p.compte(parametre_plaques()).compte);
    p.travail.m_prorata = false;
    EntreeEnregistrement entree = entree_sauvegarde(MODE_AUTONOME, u"A-3");
    entree.reglages.chemin_sca = from_fs_path(m_dossier / "sessions");
    entree.reglages.nombre_images_session = 1;
    LimsFaux lims;
    const ResultatEnregistrement r = p.enregistre(entree, &lims, nullptr);
    EXPECT_TRUE(r.recompte);
    EXPECT_EQ(lims.mises_a_jour, 0);  // no LIMS outside the semi-automatic mode and the chain
    EXPECT_TRUE(p.session.echantillons().back()->m_prorata);
    EXPECT_EQ(p.session.echantillons().back()->m_nombre_ufc, 58);
    EXPECT_EQ(p.fins, 1);
}

// The forced count records the typed counts through the same store and
// audit trail; the dialog cancelled or the file choice cancelled writes
// nothing.
TEST_F(FluxCompteur, ForcedCountRecordsTheTypedCounts)
{
    Paillasse p(m_dossier / "bench", "plate-A.tif");
    LimsFaux lims;
    const Cparametre parametre = parametre_plaques();
    EntreeCompteForce entree = entree_compte_force(parametre, u"F-1");
    entree.reglages.export_csv = true;
    DialogueCompteForce dialogue;
    dialogue.saisit = [](int, long long) -> std::optional<CompteForce> { return std::nullopt; };

    EXPECT_EQ(force_compte(p.travail, entree, dialogue, p, p.audit, &lims), IssueCompteForce::annule);
    p.annule_choix = true;
    dialogue.saisit = [](int, long long) -> std::optional<CompteForce> { return CompteForce{61, 0, {}, u"by hand"}; };
    EXPECT_EQ(force_compte(p.travail, entree, dialogue, p, p.audit, &lims), IssueCompteForce::annule);
    EXPECT_EQ(p.session.nombre(), 0);
    EXPECT_EQ(lims.mises_a_jour, 0);
    EXPECT_TRUE(p.audit.entries.empty());

    p.annule_choix = false;
    ASSERT_EQ(force_compte(p.travail, entree, dialogue, p, p.audit, &lims), IssueCompteForce::enregistre);
    EXPECT_EQ(lims.mises_a_jour, 1);
    const auto relue = p.relit();
    ASSERT_EQ(relue->nombre(), 1);
    const CEchantillon_compteur& e = *relue->echantillons().front();
    EXPECT_EQ(e.m_numero, u"F-1");
    EXPECT_EQ(e.m_nombre_ufc, 61);
    EXPECT_FALSE(e.m_compte_automatique);
    EXPECT_FLOAT_EQ(e.m_concentration, 61.0f);  // one mL plated, no dilution
    EXPECT_NE(lit(m_dossier / "results.csv").find("\"F-1\";61;"), std::string::npos) << lit(m_dossier / "results.csv");
    std::string audit;
    for (const auto& entree_audit : p.audit.entries)
        audit += entree_audit.second.ToUtf8() + "\n";
    EXPECT_NE(audit.find("F-1"), std::string::npos) << audit;
    EXPECT_NE(audit.find("by hand"), std::string::npos) << audit;
}

// The LIMS row is written once the record is in the session and the trail
// is let go (its wait holds up no other copy's line), with the values the
// record got, by SAVE in both LIMS modes and by the forced count.
TEST_F(FluxCompteur, TheLimsRowIsWrittenAfterTheRecordWithTheTrailLetGo)
{
    const Cparametre parametre = parametre_plaques();
    for (const int route : std::initializer_list<int>{MODE_SEMI_AUTOMATIQUE, MODE_CHAINE_ROBOT, -1}) {
        SCOPED_TRACE(route);
        fs::remove_all(m_dossier / "bench");
        Paillasse p(m_dossier / "bench", "plate-A.tif");
        AuditUnites audit;
        LimsFaux lims;
        lims.unites = &audit.ouvertes;
        lims.session = &p.session;
        RobotFaux robot;
        CString numero;
        int compte = 0;
        if (route < 0) {
            const EntreeCompteForce entree = entree_compte_force(parametre, u"F-2");
            DialogueCompteForce dialogue;
            dialogue.saisit = [](int, long long) -> std::optional<CompteForce> { return CompteForce{61, 0, {}, {}}; };
            ASSERT_EQ(force_compte(p.travail, entree, dialogue, p, audit, &lims), IssueCompteForce::enregistre);
            numero = u"F-2";
            compte = 61;
        } else {
            ASSERT_TRUE(p.compte(parametre).compte);
            FormulaireEnregistrement formulaire;
            FluxEnregistrement flux(p, audit, &lims, &robot, &p.camera);
            const ResultatEnregistrement r = flux.enregistre(p.travail, entree_sauvegarde(route, u"A-4"), formulaire);
            ASSERT_EQ(r.issue, IssueEnregistrement::enregistre);
            numero = r.numero;
            compte = 58;
        }
        EXPECT_EQ(lims.mises_a_jour, 1);
        EXPECT_EQ(lims.unites_pendant, 0);
        EXPECT_EQ(lims.enregistres_pendant, 1);
        EXPECT_EQ(lims.numero, numero);
        EXPECT_EQ(lims.compte, compte);
        EXPECT_EQ(p.relit()->echantillons().front()->m_nombre_ufc, compte);
    }
}

// One plate, one set, one record whatever the route: sets changed or made
// anew after a count, the dish changed and back, the record recounted in
// its dialog before and after the session file is written and read again.
TEST_F(FluxCompteur, EveryRouteRecordsThePlateAsThePlainRouteDoes)
{
    Paillasse p(m_dossier / "bench", "plate-A.tif");
    LimsFaux lims;
    int rang = 0;
    const auto enregistre = [&]() -> const CEchantillon_compteur& {
        EXPECT_EQ(p.enregistre(entree_sauvegarde(MODE_AUTONOME, CString::Formatted(u"P%d", ++rang)), &lims, nullptr)
                      .issue,
                  IssueEnregistrement::enregistre);
        return *p.session.echantillons().back();
    };
    struct Ligne {
        std::string route;
        Figures fiche;
        std::string reference;
    };
    std::vector<Ligne> table;
    const Cparametre autre;  // the default set: another medium and dish

    p.compte(autre);
    table.push_back({"other set: COUNT, SAVE", figures(enregistre()), ""});
    p.compte(parametre_plaques());
    const std::string premiere = "COUNT, SAVE";
    table.push_back({premiere, figures(enregistre()), ""});

    // A set made anew after a count with another (the Add wizard), a copy
    // of it (Duplicate), the other set chosen again (Factory).
    p.compte(autre);
    table.push_back({"other set counted, new set, COUNT, SAVE", (p.compte(parametre_plaques()), figures(enregistre())),
                     premiere});
    Cparametre copie = parametre_plaques();
    copie.m_nom = u"Plates (2)";
    p.compte(parametre_plaques());
    table.push_back({"COUNT, Duplicate, COUNT, SAVE", (p.compte(copie), figures(enregistre())), premiere});
    p.compte(parametre_plaques());
    table.push_back({"COUNT, other set, COUNT, SAVE", (p.compte(autre), figures(enregistre())),
                     "other set: COUNT, SAVE"});
    // A preview counted again (Enter, Enter).
    p.compte(parametre_plaques());
    table.push_back({"COUNT, COUNT, SAVE", (p.compte(parametre_plaques()), figures(enregistre())), premiere});

    // The dish changed in the editor, then back.
    p.compte(parametre_plaques());
    table.push_back({"COUNT, dish 100 mm, COUNT, SAVE", (p.compte(parametre_plaques(100)), figures(enregistre())),
                     "dish 100 mm: COUNT, SAVE"});
    table.push_back({"dish 100 mm: COUNT, SAVE", (p.compte(parametre_plaques(100)), figures(enregistre())), ""});
    p.compte(parametre_plaques(100));
    table.push_back({"COUNT, dish back to 90 mm, COUNT, SAVE", (p.compte(parametre_plaques()), figures(enregistre())),
                     premiere});

    // The first record recounted in its dialog, then the same after the
    // session file is read again.
    CEchantillon_compteur fiche = *p.session.echantillons()[1];
    ASSERT_TRUE(p.recompte(fiche).calcule);
    table.push_back({"record dialog: recount", figures(fiche), premiere});
    const auto relue = p.relit();
    ASSERT_EQ(relue->nombre(), p.session.nombre());
    CEchantillon_compteur fiche_relue = *relue->echantillons()[1];
    ASSERT_TRUE(p.recompte(fiche_relue).calcule);
    table.push_back({"save, reopen, recount", figures(fiche_relue), premiere});

    for (const Ligne& l : table) {
        if (l.reference.empty())
            continue;
        const auto ref = std::find_if(table.begin(), table.end(), [&](const Ligne& r) { return r.route == l.reference; });
        ASSERT_NE(ref, table.end()) << l.reference;
        EXPECT_TRUE(egales(ref->fiche, l.fiche))
            << l.route << ": " << decrit(l.fiche) << "\n against " << ref->route << ": " << decrit(ref->fiche);
    }
    // The sets the routes change on purpose do change the record.
    EXPECT_FALSE(egales(table[0].fiche, table[1].fiche));
    EXPECT_FALSE(egales(table[1].fiche, table[7].fiche));
}
