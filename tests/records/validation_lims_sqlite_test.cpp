// Validation of counter records into a real LIMS: a SQLite database read and
// written through the SQLite ODBC driver by the program's own link. The rows
// are read back behind the link's back; the time is a fixed moment in a
// summer-time zone, so local time and UTC differ by two hours.

#include "tests/records/session_echantillons.h"
#include "tests/records/plaques_compteur.h"

#include "analysis/codes/codes_analyse.h"
#include "links/lims/bdd_communication.h"
#include "model/echantillons/entree_historique.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/file_lock.h"
#include "platform/core/timestamp.h"
#include "platform/core/trace.h"
#include "security/audit/audit_trail.h"
#include "tests/links/reglages_liens.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/platform_core/time_zone.h"
#include "tests/support/fake_services.h"
#include "tests/support/held_lock.h"
#include "tests/support/photographies.h"
#include "tests/support/settings_file.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ValidationLims : public SessionEchantillons {
protected:
    ValidationLims() : SessionEchantillons("zenvalsql")
    {
        CReglages_application& r = hote.reglages();
        fs::create_directories(racine / "json");
        fs::create_directories(racine / "sca");
        write_settings_file(r, {{u"ColonyCounter", u"JSONPath", from_fs_path(racine / "json")},
                                {u"ColonyCounter", u"SCAPath", from_fs_path(racine / "sca") + u"/"}});
        r.lit_configuration();
        r.definit_mode_robot(ROBOT_HOTE);
        r.definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
        r.definit_nom_utilisateur(u"op1");
        liens.regle(CONFIGURATION_COMPTEUR);
        branche_lien();
    }
    ~ValidationLims() override { hote.reglages().installe_lien_bdd(nullptr); }

    // A configured link, not yet open: the first validation opens it.
    CBDDCommunicationODBC& branche_lien()
    {
        auto lien = std::make_unique<CBDDCommunicationODBC>(u"resultats", EnvironnementLims{liens.reglages.get(), {}});
        EXPECT_TRUE(lien->lit_configuration());
        CBDDCommunicationODBC& l = *lien;
        hote.reglages().installe_lien_bdd(std::move(lien));
        hote.reglages().definit_bdd_valide(false);
        return l;
    }
    // Rows asking for the dilution 1, the one the records are counted at (a
    // row of another dilution is told before it is written).
    void lignes(std::initializer_list<const char*> numeros)
    {
        for (const char* n : numeros)
            liens.source.execute("INSERT INTO resultats (sample, medium, volume, dilution, comments) VALUES"
                                 " (?, 'PCA', 0.1, '1', 'from the LIMS')",
                                 {ValeurOdbc::de_texte(CString::FromUtf8(n))});
    }
    std::string valeur(const std::string& colonne, const std::string& numero)
    {
        return valeur_sqlite(liens.source.base(),
                             "SELECT " + colonne + " FROM resultats WHERE sample = '" + numero + "'");
    }
    // The columns the validation writes, joined with "|" (NULL as "NULL").
    std::string ligne(const std::string& numero)
    {
        return valeur_sqlite(liens.source.base(),
                             "SELECT IFNULL(\"ufc man\", 'NULL') || '|' || IFNULL(ufcml_man, 'NULL') || '|' ||"
                             " IFNULL(substr(validation_time, 1, 19), 'NULL') || '|' || IFNULL(operator, 'NULL')"
                             " || '|' || IFNULL(volume, 'NULL') || '|' || IFNULL(c1_man, 'NULL') || '|' ||"
                             " IFNULL(c1_ml_man, 'NULL') || '|' || IFNULL(\"c2 man\", 'NULL') || '|' || comments"
                             " FROM resultats WHERE sample = '" +
                                 numero + "'");
    }
    // The JSON file of a record: its number and its set.
    std::string json(const std::string& fichier)
    {
        const fs::path chemin = racine / "json" / fichier;
        if (!fs::exists(chemin))
            return "<no file>";
        boost::property_tree::ptree arbre;
        std::ifstream entree(chemin);
        boost::property_tree::read_json(entree, arbre);
        return arbre.get<std::string>("image_id") + "|" + arbre.get<std::string>("setting");
    }
    // Today's lines of the daily journal.
    std::vector<std::string> journal()
    {
        const CString nom = daily_trace_name(hote.reglages().chemin_sca(), CHorodatage());
        std::ifstream entree(to_fs_path(nom));
        std::vector<std::string> l;
        for (std::string s; std::getline(entree, s);)
            l.push_back(s.empty() || s.back() != '\r' ? s : s.substr(0, s.size() - 1));
        return l;
    }

    TimeZone paris{k_tz_paris};
    ManualClock horloge{utc_moment(2026, 7, 14, 10, 30, 5)};
    ReglagesLiens liens;
};

TEST_F(ValidationLims, EachRowReceivesItsRecordsValidatedValues)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    lignes({"V1", "V2", "V3", "V4"});
    // V1: a plate counted by the engine inside an outline smaller than the
    // dish, its concentration by surface: the row gets the whole plate's
    // counts.
    hote.concentration = true;
    auto automatique = enregistrement(plaque(racine / "data", "plate-A"), u"V1", 2);
    automatique->m_prorata = true;
    automatique->m_mire.m_rayon = COTE * 300 / 1000;
    doc.ajoute_a_la_liste(std::move(automatique));
    // V2 plated with the spiral: its volume goes to the row; V3 not.
    echantillons({u"V2", u"V3"}, [](CEchantillon_compteur& e) {
        e.m_nombre_ufc = 41;
        e.m_nombre_classes = 1;
        e.m_ufc_classe[1] = 30;
        e.m_prorata = false;
    });
    echantillon(1).m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    compte_de_la_fiche(0);
    enregistre_et_rouvre();
    EXPECT_EQ(doc.nombre_a_valider(), 3);
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        EXPECT_TRUE(press(d, IDOK));
        ASSERT_EQ(d.enregistre(), &echantillon(1));
        // From now on the time is written in UTC.
        hote.utc = true;
        EXPECT_TRUE(press(d, IDOK));
        ASSERT_EQ(d.enregistre(), &echantillon(2));
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(d.ended());
    });
    EXPECT_TRUE(ui.boxes.empty());

    // The whole plate: the counts x inoculated volume / the outline's volume,
    // rounded half up.
    const CEchantillon_compteur& v1 = echantillon(0);
    ASSERT_GT(v1.m_nombre_ufc, 0);
    ASSERT_GT(v1.m_volume, 0.0f);
    ASSERT_LT(v1.m_volume, 0.5f * v1.m_parametre.m_volume_inocule);
    const auto plaque_entiere = [&](int n) {
        return std::to_string(std::lround(double(n) * v1.m_parametre.m_volume_inocule / v1.m_volume));
    };
    EXPECT_EQ(valeur("\"ufc man\"", "V1"), plaque_entiere(v1.m_nombre_ufc));
    EXPECT_EQ(valeur("c1_man", "V1"), plaque_entiere(v1.m_ufc_classe[1]));
    EXPECT_EQ(valeur("\"c2 man\"", "V1"), plaque_entiere(v1.m_ufc_classe[2]));
    EXPECT_FLOAT_EQ(std::stof(valeur("ufcml_man", "V1")), v1.m_concentration);
    EXPECT_FLOAT_EQ(std::stof(valeur("c1_ml_man", "V1")), v1.m_concentration_classe[1]);
    // Not spiral: the row's volume stays.
    EXPECT_EQ(valeur("volume", "V1"), "0.1");
    // Paris is two hours ahead of UTC in July.
    EXPECT_EQ(valeur("substr(validation_time, 1, 19)", "V1"), "2026-07-14 12:30:05");
    EXPECT_EQ(valeur("operator", "V1"), "op1");
    EXPECT_EQ(valeur("comments", "V1"), "from the LIMS");

    // Forced counts as they stand; the spiral record's volume is written.
    for (const char* n : {"V2", "V3"})
        EXPECT_FLOAT_EQ(std::stof(valeur("ufcml_man", n)), echantillon(n[1] - '1').m_concentration) << n;
    const std::string c2 = valeur("ufcml_man", "V2"), c3 = valeur("ufcml_man", "V3");
    const std::string k2 = valeur("c1_ml_man", "V2"), k3 = valeur("c1_ml_man", "V3");
    const std::string volume = valeur("volume", "V2");
    EXPECT_NE(volume, "0.1");
    EXPECT_FLOAT_EQ(std::stof(volume), echantillon(1).m_volume);
    EXPECT_EQ(ligne("V2"), "41|" + c2 + "|2026-07-14 10:30:05|op1|" + volume + "|30|" + k2 + "|NULL|from the LIMS");
    EXPECT_EQ(ligne("V3"), "41|" + c3 + "|2026-07-14 10:30:05|op1|0.1|30|" + k3 + "|NULL|from the LIMS");
    EXPECT_EQ(ligne("V4"), "NULL|NULL|NULL|NULL|0.1|NULL|NULL|NULL|from the LIMS");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(echantillon(i).m_valide) << i;
    EXPECT_EQ(doc.nombre_a_valider(), 0);
    EXPECT_TRUE(hote.reglages().bdd_valide());
    // Each record's JSON file, whole.
    EXPECT_EQ(json("V1.json"), "V1|Set A");
    EXPECT_EQ(json("V2.json"), "V2|Set A");
    EXPECT_EQ(json("V3.json"), "V3|Set A");
    EXPECT_TRUE(journal().empty());
}

TEST_F(ValidationLims, FailuresReportTheDatabasesTextAndWriteNothing)
{
    lignes({"F1", "F2", "F3"});
    echantillons({u"F1", u"F2", u"F3"}, [](CEchantillon_compteur& e) {
        e.m_nombre_ufc = 41;
        e.m_prorata = false;
    });
    enregistre_et_rouvre();
    EXPECT_EQ(doc.nombre_a_valider(), 3);
    const std::vector<CString> audit = hote.entrees();
    const std::string intacte = "NULL|NULL|NULL|NULL|0.1|NULL|NULL|NULL|from the LIMS";

    // A data source that does not exist: 2518 with the driver manager's
    // text; the dialog still moves on.
    liens.regle({{u"ColonyCounter", u"BDDDriver", u"NO_SUCH_SOURCE"}});
    branche_lien();
    // The LIMS refuses to change F2's row.
    execute_sqlite(liens.source.base(), "CREATE TRIGGER verrou BEFORE UPDATE ON resultats WHEN OLD.sample = 'F2'"
                                        " BEGIN SELECT RAISE(ABORT, 'row locked by the LIMS'); END");
    CBDDCommunicationODBC* lien = nullptr;
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_CONNEXION_BDD_ECHOUEE, IDOK);
        EXPECT_TRUE(press(d, IDOK));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, CString(u"Connection to database failed"));
        EXPECT_EQ(ui.boxes[0].icon(), unsigned(MB_ICONERROR));
        EXPECT_FALSE(ui.boxes[0].text.IsEmpty());
        EXPECT_FALSE(hote.reglages().bdd_valide());
        ASSERT_EQ(d.enregistre(), &echantillon(1));

        // The right source again: opened, but the write is refused.
        liens.regle({{u"ColonyCounter", u"BDDDriver", u"LIMS_TEST"}});
        lien = &branche_lien();
        ui.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
        EXPECT_TRUE(press(d, IDOK));
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[1].caption, CString(u"DataBase writing Error"));
        EXPECT_EQ(ui.boxes[1].icon(), unsigned(MB_ICONEXCLAMATION));
        EXPECT_GE(ui.boxes[1].text.Find(u"row locked by the LIMS"), 0) << ui.boxes[1].text.ToUtf8();
        EXPECT_TRUE(hote.reglages().bdd_valide());
        ASSERT_EQ(d.enregistre(), &echantillon(2));

        // The connection is lost: the re-query fails and the link is no
        // longer valid; the last record stays and the dialog ends.
        lien->Close();
        ui.expect_box(IDS_ERREUR_LECTURE_BDD, IDOK);
        EXPECT_TRUE(press(d, IDOK));
        ASSERT_EQ(ui.boxes.size(), 3u);
        EXPECT_EQ(ui.boxes[2].text, CString(u"The LIMS database is not connected."));
        EXPECT_EQ(ui.boxes[2].caption, CString(u"Database reading error"));
        EXPECT_FALSE(hote.reglages().bdd_valide());
        EXPECT_TRUE(d.ended());
    });
    for (const char* n : {"F1", "F2", "F3"})
        EXPECT_EQ(ligne(n), intacte) << n;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(echantillon(i).m_valide) << i;
    EXPECT_EQ(doc.nombre_a_valider(), 3);
    // The JSON files are written before the database is asked.
    EXPECT_EQ(json("F1.json"), "F1|Set A");
    EXPECT_EQ(json("F2.json"), "F2|Set A");
    // The refused write in the daily journal: the caption, then the
    // database's text on one line (its line ends shown as escapes).
    const std::vector<std::string> j = journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0], "12:30:05 : DataBase writing Error");
    EXPECT_EQ(j[1], "12:30:05 : " + trace_text(ui.boxes[1].text).ToUtf8());
    // Each validation is traced before its row is sent; each row not
    // written is then an entry of its sample's history and a line of the
    // trail, with the cause the user was shown, which takes the validation
    // back; nothing else is traced.
    const std::vector<CString> apres = hote.entrees();
    ASSERT_EQ(apres.size(), audit.size() + 6);
    for (int i = 0; i < 3; ++i) {
        const CEchantillon_compteur& e = echantillon(i);
        const CString note = texte_lims_non_ecrit(ui.boxes[static_cast<size_t>(i)].text);
        ASSERT_FALSE(e.m_historique.empty()) << i;
        EXPECT_EQ(e.m_historique.back().m_texte, note) << i;
        const size_t rang = audit.size() + 2 * static_cast<size_t>(i);
        EXPECT_GE(apres[rang].Find(u"Sample N° " + e.m_numero + u". Validated"), 0) << apres[rang].ToUtf8();
        EXPECT_GE(apres[rang + 1].Find(u"Sample N° " + e.m_numero + u". " + note), 0) << apres[rang + 1].ToUtf8();
    }

    // The next try opens the link again and writes the row.
    ouvre(2, [&](CDialog_echantillon_compteur& d) {
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(d.ended());
    });
    EXPECT_TRUE(hote.reglages().bdd_valide());
    EXPECT_EQ(ligne("F3"), "41|" + valeur("ufcml_man", "F3") + "|2026-07-14 12:30:05|op1|0.1|NULL|NULL|NULL|from the LIMS");
    EXPECT_FLOAT_EQ(std::stof(valeur("ufcml_man", "F3")), echantillon(2).m_concentration);
    EXPECT_TRUE(echantillon(2).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 2);
    // A second export of the same sample replaces its own file.
    EXPECT_EQ(json("F3.json"), "F3|Set A");
    EXPECT_EQ(json("F3_2.json"), "<no file>");
}

// The validated flag is a change of the record: kept with its history entry
// and its trail line, before the row is sent. When that line cannot be
// written (a full disk), the row is not written and the record stays
// awaiting validation, the user told; the next validation keeps the flag
// and writes the row.
TEST_F(ValidationLims, TheValidatedFlagIsKeptOnlyWithItsLine)
{
    lignes({"T1"});
    echantillons({u"T1"}, [](CEchantillon_compteur& e) { e.m_prorata = false; });
    enregistre_et_rouvre();
    ASSERT_EQ(doc.nombre_a_valider(), 1);
    const std::vector<CString> avant = hote.entrees();
    const size_t historique = echantillon(0).m_historique.size();

    CAuditTrail::s_coupure = [](int etape) { return etape == 3 ? ENOSPC : 0; };
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(d.ended());
    });
    CAuditTrail::s_coupure = nullptr;
    EXPECT_EQ(valeur("\"ufc man\"", "T1"), "NULL");
    EXPECT_FALSE(echantillon(0).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 1);
    EXPECT_EQ(echantillon(0).m_historique.size(), historique);
    EXPECT_EQ(hote.entrees(), avant);

    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(d.ended());
    });
    EXPECT_TRUE(echantillon(0).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 0);
    ASSERT_EQ(echantillon(0).m_historique.size(), historique + 1);
    EXPECT_EQ(echantillon(0).m_historique.back().m_texte, CString(u"Validated: results written to the LIMS"));
    EXPECT_EQ(echantillon(0).m_historique.back().m_utilisateur, CString(u"op1"));
    const std::vector<CString> apres = hote.entrees();
    ASSERT_EQ(apres.size(), avant.size() + 1);
    EXPECT_GE(apres.back().Find(u"Sample N° T1. Validated: results written to the LIMS"), 0) << apres.back().ToUtf8();
}

// The LIMS gets only what the trail holds. The trail's lock held by another
// process and the wait given up: the validation is refused, and its row
// never sent. The LIMS unreachable: the validation's line and the line of
// its row not written come before the box that tells it, and the record
// stays awaiting validation, as its row.
TEST_F(ValidationLims, TheRowIsSentOnlyForAValidationTheTrailHolds)
{
    lignes({"H1"});
    echantillons({u"H1"}, [](CEchantillon_compteur& e) {
        e.m_nombre_ufc = 12;
        e.m_prorata = false;
    });
    enregistre_et_rouvre();
    const std::string intacte = ligne("H1");
    const std::vector<CString> avant = hote.entrees();
    const size_t historique = echantillon(0).m_historique.size();

    set_lock_wait_bound(std::chrono::milliseconds(0));
    {
        HeldLock tenu(racine.path() / "audit" / ".zent_audit_trail.lock");
        ASSERT_TRUE(tenu.held());
        ouvre(0, [&](CDialog_echantillon_compteur& d) {
            ui.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
            EXPECT_TRUE(press(d, IDOK));
            if (!d.ended())
                d.OnCmdMsg(IDCANCEL, 0, nullptr);
        });
    }
    set_lock_wait_bound(std::chrono::milliseconds(5000));
    EXPECT_EQ(ligne("H1"), intacte);
    EXPECT_FALSE(echantillon(0).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 1);
    EXPECT_EQ(echantillon(0).m_historique.size(), historique);
    EXPECT_EQ(hote.entrees(), avant);

    liens.regle({{u"ColonyCounter", u"BDDDriver", u"NO_SUCH_SOURCE"}});
    branche_lien();
    size_t lignes_a_la_boite = 0;
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_CONNEXION_BDD_ECHOUEE, IDOK, [&] { lignes_a_la_boite = hote.entrees().size(); });
        EXPECT_TRUE(press(d, IDOK));
        if (!d.ended())
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    EXPECT_EQ(ligne("H1"), intacte);
    EXPECT_FALSE(echantillon(0).m_valide);
    EXPECT_EQ(doc.nombre_a_valider(), 1);
    const std::vector<CString> apres = hote.entrees();
    ASSERT_EQ(apres.size(), avant.size() + 2);
    EXPECT_EQ(lignes_a_la_boite, apres.size()) << "the lines come before the box";
    EXPECT_GE(apres[avant.size()].Find(u"Sample N° H1. Validated"), 0) << apres[avant.size()].ToUtf8();
    const CString note = texte_lims_non_ecrit(ui.boxes.back().text);
    EXPECT_GE(apres.back().Find(u"Sample N° H1. " + note), 0) << apres.back().ToUtf8();
    ASSERT_EQ(echantillon(0).m_historique.size(), historique + 2);
    EXPECT_EQ(echantillon(0).m_historique.back().m_texte, note);
}

} // namespace
