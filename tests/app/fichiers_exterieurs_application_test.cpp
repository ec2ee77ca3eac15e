// Outside files through the real start-up and commands: a named pipe where a
// settings, wisdom or parameter file should be never holds the start; a
// settings file above the size limit is refused with a message and kept as
// it is; a damaged session is refused and nothing writes over it.

#include "tests/app/machine.h"

#include "analysis/image/regles_fichiers_image.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/fichiers/images_notees.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/profile.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc.h"
#include "tests/support/files.h"
#include "tests/support/held_lock.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/image_files.h"
#include "tests/support/outside_files.h"
#include "resource_ids.h"
#include "tests/app/clic_formulaire.h"
#include "tests/support/photographies.h"
#include "tests/support/results_list.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path dossier_donnees(const Machine& m) { return m.ini().parent_path(); }

} // namespace

// Each file the start reads from the data folder, as a named pipe without a
// writer: the start goes through with the defaults, and the pipe stays.
TEST(FichiersExterieursApplication, ANamedPipeNeverHoldsTheStart)
{
    // The parameter sets are the one file whose refusal is told (the error
    // of the file, a box of no string of its own); the others fall back on
    // their defaults without a word.
    for (const auto& [nom, refus_dit] : {std::pair{"ZENT_VELMORANTICS.INI", false}, std::pair{"wisdom.dat", false},
                                         std::pair{"parameters_V6.dat", true}}) {
        SCOPED_TRACE(nom);
        Machine m;
        fs::create_directories(dossier_donnees(m));
        const fs::path tube = dossier_donnees(m) / nom;
        std::string pourquoi;
        ASSERT_TRUE(make_outside_name(OutsideKind::fifo, tube, {}, pourquoi)) << pourquoi;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        if (refus_dit)
            m.hote.expect_box(0, IDOK);
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        {
            const PipeBlockBound borne({tube});
            CZentApp app(m.services());
            EXPECT_TRUE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            app.ferme_programme();
            app.ExitInstance();
            EXPECT_FALSE(borne.fired()) << "the start blocked on " << nom;
        }
        EXPECT_TRUE(outside_name_intact(OutsideKind::fifo, tube));
    }
}

// A settings file above PROFILE_MAX_BYTES: named to the user, not read (the
// language it asks for is not taken), and left byte for byte as it was by
// the start and the exit.
TEST(FichiersExterieursApplication, ASettingsFileOverTheLimitIsRefusedAndKept)
{
    Machine m;
    fs::create_directories(dossier_donnees(m));
    std::string texte = "[ColonyCounter]\r\nRecord image option=0\r\n";
    while (texte.size() <= PROFILE_MAX_BYTES)
        texte += "; filler line of a settings file grown beyond reason\r\n";
    write_file(m.ini(), texte);
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_REGLAGES_TROP_GRANDS, IDOK).expect_box(IDS_ASTUCE, IDOK);
    {
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(app.enregistre_images());  // the default, not the file's 0
        app.ferme_programme();
        app.ExitInstance();
    }
    EXPECT_EQ(read_file(m.ini()), texte);
}

namespace {

// A counter session of three samples S1..S3 (42 CFU in 0.1 ml), `change`
// applied to S2, saved at `chemin`, carrying the samples' pictures or not.
void enregistre_trois_echantillons(const fs::path& chemin,
                                   const std::function<void(CEchantillon_compteur&)>& change = {},
                                   bool images = false)
{
    CSession_compteur session;
    session.m_vignettes = false;
    session.m_images_incorporees = images;
    for (const char16_t* numero : {u"S1", u"S2", u"S3"}) {
        auto e = std::make_unique<CEchantillon_compteur>();
        e->m_numero = numero;
        e->m_nombre_ufc = 42;
        e->m_volume = 0.1f;
        if (change && e->m_numero == u"S2")
            change(*e);
        session.ajoute_a_la_liste(std::move(e));
    }
    session.enregistre(from_fs_path(chemin), u"Default parameters", 0);
}

class SessionAbimee : public ProgrammeDemarre {
protected:
    // A three-sample session with one byte of its header changed.
    fs::path session_abimee()
    {
        const fs::path chemin = m.racine() / "plates.sca";
        enregistre_trois_echantillons(chemin);
        std::string octets = read_file(chemin);
        octets[10] = static_cast<char>(octets[10] ^ 0x20);
        write_file(chemin, octets);
        return chemin;
    }
};

} // namespace

// Opened from the shell as from the Open command: refused with its message;
// then neither a session given its name nor the exit writes over it; only
// the user choosing that very file in Save As (the chooser confirms its
// replacement) saves over it.
TEST_F(SessionAbimee, IsRefusedAndNothingWritesOverIt)
{
    const fs::path chemin = session_abimee();
    const std::string octets = read_file(chemin);
    m.hote.expect_box(IDS_ECHEC_OUVERTURE_DOCUMENT, IDOK);
    app->OnDDECommand(u"[open(\"" + from_fs_path(chemin) + u"\")]");
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);
    CDocument* session = app->document_actif();
    ASSERT_NE(session, nullptr);

    // A changed session under that name, then the exit: the save is refused
    // and the exit does not go through with it.
    session->SetPathName(from_fs_path(chemin));
    session->SetModifiedFlag(true);
    m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES).expect_box(IDS_SESSION_NON_LUE_PROTEGEE, IDOK);
    app->ferme_programme();
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(read_file(chemin), octets);

    // Save As onto the refused file, through the command: the user chose it.
    const size_t vues = m.hote.boxes.size();
    m.hote.expect_file({from_fs_path(chemin)});
    execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
    traite_evenements();
    EXPECT_TRUE(m.hote.done());
    EXPECT_EQ(m.hote.boxes.size(), vues);
    EXPECT_NE(read_file(chemin), octets);
    EXPECT_FALSE(session->IsModified());
}

namespace {

// A sample record whose figures no count gives, as a changed byte leaves it.
struct CasInvraisemblable {
    const char* nom;
    std::function<void(CEchantillon_compteur&)> compteur;  // null: an inhibition-zone record
    std::function<void(CEchantillon_antibio&)> antibio;
    // The changed sample keeps its picture: carried in the session, with the
    // 2048-pixel square it was analysed on as its recorded size. Without,
    // the record holds neither the picture nor its size.
    bool image = false;
};

constexpr float FLOTTANT_ABIME = 1.7e38f;  // a float whose top byte became 0x7F

const CasInvraisemblable CAS_INVRAISEMBLABLES[] = {
    {"negative count", [](CEchantillon_compteur& e) { e.m_nombre_ufc = -201326592; }, {}},
    {"count beyond the picture's pixels",
     [](CEchantillon_compteur& e) {
         e.m_hauteur_image = 100;
         e.m_largeur_image = 100;
         e.m_nombre_ufc = 10001;
     },
     {}},
    {"negative class count", [](CEchantillon_compteur& e) { e.m_ufc_classe[1] = -192279344; }, {}},
    {"negative volume", [](CEchantillon_compteur& e) { e.m_volume = -2.7e8f; }, {}},
    {"negative dilution", [](CEchantillon_compteur& e) { e.m_taux_dilution = CTauxDilution(-1, 100); }, {}},
    {"dilution over zero", [](CEchantillon_compteur& e) { e.m_taux_dilution = CTauxDilution(1, 0); }, {}},
    {"number with control characters", [](CEchantillon_compteur& e) { e.m_numero = CString(u"S\x01\x02"); }, {}},
    {"concentration not a number",
     [](CEchantillon_compteur& e) { e.m_concentration = std::numeric_limits<float>::quiet_NaN(); }, {}},
    {"infinite scale", [](CEchantillon_compteur& e) { e.m_champ_mm = std::numeric_limits<float>::infinity(); }, {}},
    {"infinite zone radius", {},
     [](CEchantillon_antibio& e) { e.m_rayons_zones[0] = std::numeric_limits<float>::infinity(); }},
    {"negative picture size", {}, [](CEchantillon_antibio& e) { e.m_hauteur_image = -480; }},
    // Figures beyond what a plate holds, on records with and without their
    // picture: a count is bounded by the pixels of the picture counted, or
    // of the largest picture the engine counts.
    {"count 2130706474 without picture", [](CEchantillon_compteur& e) { e.m_nombre_ufc = 2130706474; }, {}},
    {"count 2130706474 with picture", [](CEchantillon_compteur& e) { e.m_nombre_ufc = 2130706474; }, {}, true},
    {"count 16777258 without picture", [](CEchantillon_compteur& e) { e.m_nombre_ufc = 16777258; }, {}},
    {"count 16777258 with picture", [](CEchantillon_compteur& e) { e.m_nombre_ufc = 16777258; }, {}, true},
    {"class count 16777258 without picture", [](CEchantillon_compteur& e) { e.m_ufc_classe[0] = 16777258; }, {}},
    {"volume above a litre without picture", [](CEchantillon_compteur& e) { e.m_volume = FLOTTANT_ABIME; }, {}},
    {"volume above a litre with picture", [](CEchantillon_compteur& e) { e.m_volume = 1001.0f; }, {}, true},
    {"field above a metre without picture", [](CEchantillon_compteur& e) { e.m_champ_mm = FLOTTANT_ABIME; }, {}},
    {"field above a metre with picture", [](CEchantillon_compteur& e) { e.m_champ_mm = 1001.0f; }, {}, true},
    {"disc radius 2130706432 without picture", {}, [](CEchantillon_antibio& e) { e.m_rayon_disques = 2130706432; }},
    {"disc radius beyond the picture", {}, [](CEchantillon_antibio& e) { e.m_rayon_disques = 2049; }, true},
    {"zone radius 1.7e38 without picture", {}, [](CEchantillon_antibio& e) { e.m_rayons_zones[2] = FLOTTANT_ABIME; }},
    {"zone radius above a metre with picture", {}, [](CEchantillon_antibio& e) { e.m_rayons_zones[0] = 1001.0f; },
     true},
    {"antibiogram field 1.7e38 with picture", {}, [](CEchantillon_antibio& e) { e.m_champ_mm = FLOTTANT_ABIME; }, true},
};

// A picture of the plate in `dossier`, for a record that keeps it.
fs::path image_gardee(const fs::path& dossier)
{
    const fs::path chemin = dossier / "plate.png";
    EXPECT_TRUE(synthetic::write_png(chemin, synthetic::pattern_picture(8, 8), synthetic::PngForm::rgb));
    // As the program writes a sample's picture: only such a file goes into
    // a session (the writer refuses a record whose picture is had from
    // nowhere).
    note_image_du_programme(chemin);
    return chemin;
}

// A session of either mode laid out as its writer lays it out, records the
// writer would refuse included: what a damaged or forged file holds.
void ecrit_sans_table(const fs::path& chemin, const CString& entete,
                      const std::function<void(CArchive&, CDocument_echantillons&)>& echantillons,
                      CDocument_echantillons& doc, int nombre, bool exclusions)
{
    CFile fichier(from_fs_path(chemin), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&fichier, CArchive::store);
    ar << entete << CString(u"Default parameters");
    if (exclusions)
        CListe_exclusions().serialise(ar, 0);
    ar << static_cast<std::int32_t>(nombre);
    ar << CString() << CString() << CString() << CString();
    echantillons(ar, doc);
    ar.Close();
    fichier.Close();
}

// Three samples S1..S3, the second changed by `cas`, stored as a session of
// its mode.
fs::path session_invraisemblable(const fs::path& dossier, const CasInvraisemblable& cas)
{
    const fs::path fichier_image = cas.image ? image_gardee(dossier) : fs::path();
    const CString image = cas.image ? from_fs_path(fichier_image) : CString();
    const int taille = cas.image ? static_cast<int>(fs::file_size(fichier_image)) : 0;
    const int cote = cas.image ? COTE_MAX_IMAGE : 0;
    if (cas.compteur) {
        const fs::path chemin = dossier / "plates.sca";
        std::vector<std::unique_ptr<CEchantillon_compteur>> echantillons;
        for (const char16_t* numero : {u"S1", u"S2", u"S3"}) {
            auto e = std::make_unique<CEchantillon_compteur>();
            e->m_numero = numero;
            e->m_nombre_ufc = 42;
            e->m_volume = 0.1f;
            if (e->m_numero == u"S2") {
                e->m_images[0] = {image, taille};
                e->m_hauteur_image = e->m_largeur_image = cote;
                cas.compteur(*e);
            }
            echantillons.push_back(std::move(e));
        }
        CDocument_echantillons doc;
        doc.m_version = CSession_compteur::VERSION_FICHIER;
        doc.m_images_incluses = cas.image;
        ecrit_sans_table(
            chemin, CString(CSession_compteur::MAGIE) + CString::Formatted(u"%d", CSession_compteur::VERSION_FICHIER),
            [&](CArchive& ar, CDocument_echantillons& d) {
                for (const auto& e : echantillons)
                    e->serialise(ar, &d);
            },
            doc, 3, true);
        return chemin;
    }
    const fs::path chemin = dossier / "plates.bio";
    std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
    for (const char16_t* numero : {u"S1", u"S2", u"S3"}) {
        auto e = std::make_unique<CEchantillon_antibio>();
        e->m_numero = numero;
        if (e->m_numero == u"S2") {
            e->m_chemin_image = image;
            e->m_taille_image = taille;
            e->m_hauteur_image = e->m_largeur_image = cote;
            cas.antibio(*e);
        }
        echantillons.push_back(std::move(e));
    }
    CDocument_echantillons doc;
    doc.m_version = VERSION_SESSION_ANTIBIO;
    doc.m_images_incluses = cas.image;
    ecrit_sans_table(
        chemin, CString(u"\x0019\tTOLVERAN__ V") + CString::Formatted(u"%d", static_cast<int>(VERSION_SESSION_ANTIBIO)),
        [&](CArchive& ar, CDocument_echantillons& d) {
            for (const auto& e : echantillons)
                e->serialise(ar, &d);
        },
        doc, 3, false);
    return chemin;
}

} // namespace

// A record whose figures no laboratory can measure, opened from the shell as
// from the Open command: the session is refused with a message naming the
// file and the sample; none of its samples is in the program to be saved,
// exported or sent; it stays as it was until the user chooses it in Save As.
TEST_F(SessionAbimee, ASampleWithImpossibleFiguresIsRefusedAndNamed)
{
    for (const CasInvraisemblable& cas : CAS_INVRAISEMBLABLES) {
        SCOPED_TRACE(cas.nom);
        const fs::path dossier = m.racine() / "cas" / cas.nom;
        fs::create_directories(dossier);
        const fs::path chemin = session_invraisemblable(dossier, cas);
        const std::string octets = read_file(chemin);
        const size_t vues = m.hote.boxes.size();
        m.hote.expect_box(IDS_ECHEC_OUVERTURE_DOCUMENT, IDOK);
        app->OnDDECommand(u"[open(\"" + from_fs_path(chemin) + u"\")]");
        traite_evenements();
        ASSERT_TRUE(m.hote.done());
        ASSERT_EQ(m.hote.boxes.size(), vues + 1);
        const CString texte = m.hote.boxes.back().text;
        EXPECT_GE(texte.Find(from_fs_path(chemin)), 0) << texte.ToUtf8();
        EXPECT_GE(texte.Find(u"record 2 "), 0) << texte.ToUtf8();
        if (cas.compteur && std::string(cas.nom) != "number with control characters") {
            EXPECT_GE(texte.Find(u"\"S2\""), 0) << texte.ToUtf8();
        }

        CDocument* session = app->document_actif();
        ASSERT_NE(session, nullptr);
        EXPECT_NE(session->GetPathName(), from_fs_path(chemin));
        EXPECT_EQ(read_file(chemin), octets);
    }
}

namespace {

// How a lock is made unusable: a name of another kind, or the lock held by
// another process (`flock`, as a lab's script holds it).
struct VerrouInutilisable {
    const char* nom;
    std::optional<OutsideKind> genre;  // nothing: held
    const char* cause;                 // what the message says of it
};

const VerrouInutilisable k_verrous_inutilisables[] = {
    {"link", OutsideKind::link_to_regular, "symbolic link"},
    {"folder", OutsideKind::folder, "folder"},
    {"named pipe", OutsideKind::fifo, "named pipe"},
    {"held", std::nullopt, "process "},
};

// Makes the lock `chemin` unusable as `v` says; `tenu` holds it for the held case.
void rend_inutilisable(const VerrouInutilisable& v, const fs::path& chemin, std::optional<HeldLock>& tenu)
{
    fs::create_directories(chemin.parent_path());
    if (!v.genre) {
        tenu.emplace(chemin);
        ASSERT_TRUE(tenu->held());
        return;
    }
    std::string pourquoi;
    ASSERT_TRUE(make_outside_name(*v.genre, chemin, "lock", pourquoi)) << pourquoi;
}

// The boxes shown so far whose text names `fichier`.
std::vector<CString> boites_nommant(const Machine& m, const fs::path& fichier)
{
    std::vector<CString> textes;
    for (const auto& b : m.hote.boxes)
        if (b.text.Find(from_fs_path(fichier)) != -1)
            textes.push_back(b.text);
    return textes;
}

bool trace_contient(const Machine& m, const std::string& texte)
{
    const std::vector<std::string> lignes = m.entrees();
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(texte) != std::string::npos; });
}

} // namespace

// The single-instance lock held by a process that is no running copy, or a
// name of another kind: the second start opens nothing and says why, naming
// the lock; nothing is traced for a start that did not happen.
TEST(FichiersExterieursApplication, AnUnusableSingleInstanceLockIsToldAndNothingOpens)
{
    for (const VerrouInutilisable& v : k_verrous_inutilisables) {
        SCOPED_TRACE(v.nom);
        Machine m;
        const fs::path verrou = m.dossier_instance() / ("." + CString(NOM_INSTANCE_UNIQUE).ToUtf8() + ".lock");
        std::optional<HeldLock> tenu;
        rend_inutilisable(v, verrou, tenu);
        m.hote.expect_box(IDS_INSTANCE_NON_PRISE, IDOK);
        {
            CZentApp app(m.services());
            EXPECT_FALSE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            app.ExitInstance();
        }
        ASSERT_FALSE(m.hote.boxes.empty());
        const CString texte = m.hote.boxes.back().text;
        EXPECT_NE(texte.Find(from_fs_path(verrou)), -1) << texte.ToUtf8();
        EXPECT_NE(texte.Find(CString::FromUtf8(v.cause)), -1) << texte.ToUtf8();
        if (tenu) {
            EXPECT_NE(texte.Find(CString::FromUtf8("process " + std::to_string(tenu->pid()))), -1) << texte.ToUtf8();
        } else {
            EXPECT_TRUE(outside_name_intact(*v.genre, verrou));
        }
        EXPECT_FALSE(fs::exists(m.trail()));
    }
}

// The settings lock unusable: turning "Record picture option" off through
// its command leaves the option and the file as they were, tells the user
// which file and why, and the trail says the change was not made, never
// that it was. The start and the exit, which change nothing in the file,
// neither need the lock nor say anything of it.
TEST(FichiersExterieursApplication, ASettingIsTracedAsChangedOnlyOnceWritten)
{
    for (const VerrouInutilisable& v : k_verrous_inutilisables) {
        SCOPED_TRACE(v.nom);
        const BorneAttenteNulle borne;
        Machine m;
        fs::create_directories(m.ini().parent_path());
        const std::string reglages = "[ColonyCounter]\r\nRecord image option=1\r\n";
        write_file(m.ini(), reglages);
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            // A first run leaves in the file every setting an exit writes.
            CZentApp premier(m.services());
            ASSERT_TRUE(premier.InitInstance());
            premier.ferme_programme();
            premier.ExitInstance();
        }
        ASSERT_TRUE(m.hote.done());
        m.hote.expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.enregistre_images());
        const std::string ecrit = read_file(m.ini());
        const fs::path verrou = m.ini().parent_path() / ".ZENT_VELMORANTICS.INI.lock";
        std::optional<HeldLock> tenu;
        rend_inutilisable(v, verrou, tenu);
        // A held lock is first waited for (and named, with its holder);
        // the user gives up: the setting is refused as for any other lock,
        // and the program goes on.
        if (tenu)
            m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
        m.hote.expect_box(IDS_REGLAGE_NON_ECRIT, IDOK);
        execute_command(*app.cadre_principal(), ID_OPTION_IMAGES);
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(app.enregistre_images());
        EXPECT_EQ(read_file(m.ini()), ecrit);
        const std::vector<CString> dits = boites_nommant(m, verrou);
        ASSERT_FALSE(dits.empty());
        EXPECT_NE(dits.back().Find(CString::FromUtf8(v.cause)), -1) << dits.back().ToUtf8();
        const std::vector<std::string> messages = m.messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Record picture option deactivated"), 0);
        EXPECT_TRUE(trace_contient(m, "Record picture option deactivated: not done, " + verrou.string()));
        app.ferme_programme();
        app.ExitInstance();
        EXPECT_TRUE(m.hote.done());
        if (!tenu) {
            EXPECT_TRUE(outside_name_intact(*v.genre, verrou));
        }
    }
}

// The trail's lock a name of another kind: the start says so once, naming
// the lock and why; the plate's picture is then refused at its import,
// naming them again, SAVE has nothing to record and no sample is recorded
// untraced; the program still closes.
TEST(FichiersExterieursApplication, WhileNoTrailLineCanBeWrittenNoSampleIsRecorded)
{
    for (const VerrouInutilisable& v : k_verrous_inutilisables) {
        if (!v.genre)
            continue;  // a held lock is waited for, and its box names it (VerrousOccupes)
        SCOPED_TRACE(v.nom);
        Machine m;
        const fs::path verrou = m.commun() / ".zent_audit_trail.lock";
        std::optional<HeldLock> tenu;
        rend_inutilisable(v, verrou, tenu);
        m.hote.expect_box(0, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        auto* doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
        ASSERT_NE(doc, nullptr);
        auto* vue = dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages());
        ASSERT_NE(vue, nullptr);
        m.hote.expect_file({CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/plate-H.tif")})
            .expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
        EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(doc->image_affichee()->est_vide());
        // No picture: SAVE has nothing to record.
        vue->item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
        ASSERT_TRUE(press(*vue, IDC_ENREGISTRER_ECHANTILLON));
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(doc->nombre_echantillons(), 0);
        const std::vector<CString> dits = boites_nommant(m, verrou);
        ASSERT_EQ(dits.size(), 2u);
        for (const CString& texte : dits) {
            EXPECT_NE(texte.Find(CString::FromUtf8(v.cause)), -1) << texte.ToUtf8();
        }
        EXPECT_NE(m.hote.boxes.back().text.Find(from_fs_path(verrou)), -1);
        app.ferme_programme();
        app.ExitInstance();
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(outside_name_intact(*v.genre, verrou));
        EXPECT_FALSE(fs::exists(m.trail()));
    }
}

// A recorded sample, then the trail's lock made a name of another kind: the
// edits of its record dialog (comment, forced count) are not kept untraced.
// OK is refused with a box naming the lock and why, the dialog stays open,
// and once cancelled the sample and the trail are as they were.
TEST(FichiersExterieursApplication, WhileNoTrailLineCanBeWrittenNoRecordEditIsKept)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const VerrouInutilisable& v : k_verrous_inutilisables) {
        SCOPED_TRACE(v.nom);
        const BorneAttenteNulle borne;
        Machine m;
        ecrit_reglages_images(m);
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        // A plate that gives colonies, so that "Force 0" changes the count.
        const auto [doc, vue] = importe_plaque(m, app, "plate-A.tif");
        ASSERT_NE(vue, nullptr);
        choisit_milieu_des_plaques(*doc);
        clique(*vue, IDC_COMPTER);
        m.hote.expect_file({from_fs_path(m.racine() / "essai.sca")});
        clique(*vue, IDC_ENREGISTRER_ECHANTILLON);
        ASSERT_EQ(doc->nombre_echantillons(), 1);
        const CEchantillon_compteur avant = *doc->echantillons()[0];
        ASSERT_NE(avant.m_nombre_ufc, 0);
        const std::string trail = read_file(m.trail());
        const fs::path verrou = m.commun() / ".zent_audit_trail.lock";
        std::optional<HeldLock> tenu;
        rend_inutilisable(v, verrou, tenu);

        const CResultats_compteur& liste = CRapportCompteurView::de_document(doc)->resultats();
        m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, [&](CDialog& d) {
            d.SetDlgItemText(IDC_EC_COMMENTAIRE, u"checked twice");
            EXPECT_TRUE(press(d, IDC_EC_FORCE_ZERO));
            // A held lock is first waited for; the user gives up.
            if (tenu)
                m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
            m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
            d.OnCmdMsg(IDOK, 0, nullptr);
            EXPECT_TRUE(m.hote.done());
            EXPECT_NE(app.dialogue_echantillon(), nullptr) << "the dialog closed on edits it could not trace";
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
        });
        double_click_row(*liste.arbre(), liste.table().ligne_echantillon(0));
        EXPECT_TRUE(m.hote.done());
        const CEchantillon_compteur& apres = *doc->echantillons()[0];
        EXPECT_EQ(apres.m_nombre_ufc, avant.m_nombre_ufc);
        EXPECT_EQ(apres.m_commentaire, avant.m_commentaire);
        EXPECT_EQ(apres.m_nombre_modifications, avant.m_nombre_modifications);
        EXPECT_EQ(read_file(m.trail()), trail);
        const std::vector<CString> dits = boites_nommant(m, verrou);
        ASSERT_EQ(dits.size(), tenu ? 2u : 1u);
        EXPECT_NE(dits.back().Find(CString::FromUtf8(v.cause)), -1) << dits.back().ToUtf8();
        EXPECT_FALSE(app.fin_systeme_demandee());
        // The exit's line cannot be written either, and is told.
        if (tenu)
            tenu->release();
        else
            m.hote.expect_box(0, IDOK);
        app.ferme_programme();
        app.ExitInstance();
        if (!tenu) {
            EXPECT_TRUE(outside_name_intact(*v.genre, verrou));
        }
    }
}

// The trail's lock held by another process after the start: a command that
// records or changes a sample waits for it, and when the user gives up the
// wait the command is refused with a box naming the lock and its holder;
// nothing is recorded or changed, nothing reaches the trail, and the program
// goes on.
TEST(FichiersExterieursApplication, AGivenUpWaitForTheTrailsLockRefusesTheCommand)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Commande {
        const char* nom;
        bool enregistre_avant;  // the counted plate recorded while the lock was free
        std::function<void(const CompteurImporte&)> envoie;
        std::function<bool(const CCompteurDoc&)> inchange;
    };
    const Commande commandes[] = {
        {"SAVE of the counted plate", false,
         [](const CompteurImporte& c) {
             c.vue->item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
             EXPECT_TRUE(press(*c.vue, IDC_ENREGISTRER_ECHANTILLON));
         },
         [](const CCompteurDoc& doc) { return doc.nombre_echantillons() == 0; }},
        {"Delete key on the recorded sample", true,
         [](const CompteurImporte& c) {
             QTreeWidget* arbre = CRapportCompteurView::de_document(c.doc)->resultats().arbre();
             arbre->clearSelection();
             arbre->topLevelItem(0)->setSelected(true);
             QTest::keyClick(arbre, Qt::Key_Delete);
         },
         [](const CCompteurDoc& doc) {
             return doc.nombre_echantillons() == 1 && !doc.echantillons()[0]->m_supprime;
         }},
    };
    for (const Commande& c : commandes) {
        SCOPED_TRACE(c.nom);
        const BorneAttenteNulle borne;
        Machine m;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        const CompteurImporte plaque = importe_plaque(m, app, "plate-A.tif");
        ASSERT_NE(plaque.vue, nullptr);
        choisit_milieu_des_plaques(*plaque.doc);
        clique(*plaque.vue, IDC_COMPTER);
        if (c.enregistre_avant) {
            clique(*plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
            ASSERT_EQ(plaque.doc->nombre_echantillons(), 1);
        }
        ASSERT_TRUE(m.hote.done());
        const std::string trail = read_file(m.trail());
        const fs::path verrou = m.commun() / ".zent_audit_trail.lock";
        HeldLock tenu(verrou);
        ASSERT_TRUE(tenu.held());
        m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL).expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
        c.envoie(plaque);
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(c.inchange(*plaque.doc));
        EXPECT_EQ(read_file(m.trail()), trail);
        EXPECT_FALSE(app.fin_systeme_demandee()) << "giving up a command's wait ended the program";
        ASSERT_FALSE(m.hote.boxes.empty());
        const CString refus = m.hote.boxes.back().text;
        EXPECT_NE(refus.Find(from_fs_path(verrou)), -1) << refus.ToUtf8();
        EXPECT_NE(refus.Find(CString::FromUtf8("process " + std::to_string(tenu.pid()))), -1) << refus.ToUtf8();
        tenu.release();
        if (c.enregistre_avant)
            m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDNO);
        app.ferme_programme();
        app.ExitInstance();
        EXPECT_TRUE(m.hote.done());
    }
}

// The recovery list a name of another kind: the start tells it once, naming
// the list and why, and leaves it as it is.
TEST(FichiersExterieursApplication, AnUnusableRecoveryListIsToldWithItsCause)
{
    const VerrouInutilisable genres[] = {
        {"folder", OutsideKind::folder, "folder"},
        {"named pipe", OutsideKind::fifo, "named pipe"},
        {"link to a pipe", OutsideKind::link_to_fifo, "symbolic link"},
    };
    for (const VerrouInutilisable& v : genres) {
        SCOPED_TRACE(v.nom);
        Machine m;
        const fs::path liste =
            to_fs_path(chemin_liste_recuperation(from_fs_path(m.racine() / "home/.local/share/ZentK5"), true));
        fs::create_directories(liste.parent_path());
        std::string pourquoi;
        ASSERT_TRUE(make_outside_name(*v.genre, liste, "C\tx\ty\tz\n", pourquoi)) << pourquoi;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK)
            .expect_box(IDS_FICHIER_NON_ECRIT, IDOK)
            .expect_box(IDS_ASTUCE, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(m.hote.done());
        const std::vector<CString> dits = boites_nommant(m, liste);
        ASSERT_EQ(dits.size(), 1u);
        EXPECT_NE(dits.front().Find(CString::FromUtf8(v.cause)), -1) << dits.front().ToUtf8();
        app.ferme_programme();
        app.ExitInstance();
        EXPECT_TRUE(outside_name_intact(*v.genre, liste));
    }
}

// A data folder the start could not use: the picture option asked on stays
// off, the user is told which folder and why, and the trail says the change
// was not made, never that it was.
TEST(FichiersExterieursApplication, PictureOptionWithoutDataFolderStaysOffAndIsTracedAsNotDone)
{
    struct DossierInutilisable {
        const char* nom;
        void (*prepare)(const Machine&);
        std::vector<int> boites_demarrage;
        const char* cause;
    };
    const DossierInutilisable cas[] = {
        // A file lies where the user's application data should be: said
        // once; the parameter files are not tried there (the factory sets
        // serve). The start writes no setting of its own; the exit does.
        {"a file in place of the application data",
         [](const Machine& m) {
             fs::remove_all(m.racine() / "home/.local/share");
             write_file(m.racine() / "home/.local/share", "");
         },
         {IDS_DOSSIER_NON_CREE, IDS_ASTUCE}, "directory"},
        // A link to a folder of the user's own files is refused; the
        // settings then go to a machine folder this machine does not have.
        {"a link to a folder of the user's",
         [](const Machine& m) {
             const fs::path photos = m.racine() / "home/photos";
             fs::create_directories(photos);
             write_file(photos / "photo.jpg", "jpeg");
             fs::remove_all(m.ini().parent_path());
             fs::create_directory_symlink(photos, m.ini().parent_path());
         },
         {IDS_DOSSIER_INACCESSIBLE, IDS_ASTUCE}, "photo.jpg"},
    };
    for (const DossierInutilisable& c : cas) {
        SCOPED_TRACE(c.nom);
        Machine m;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            CZentApp premier(m.services());
            ASSERT_TRUE(premier.InitInstance());
            execute_command(*premier.cadre_principal(), ID_OPTION_IMAGES); // switched off by the user
            ASSERT_FALSE(premier.enregistre_images());
            premier.ferme_programme();
            premier.ExitInstance();
        }
        const fs::path dossier = m.ini().parent_path();
        c.prepare(m);
        for (const int boite : c.boites_demarrage)
            m.hote.expect_box(boite, IDOK);
        CZentApp app(m.services());
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(m.hote.done());
        m.hote.expect_box(IDS_REGLAGE_NON_ECRIT, IDOK);
        execute_command(*app.cadre_principal(), ID_OPTION_IMAGES);
        EXPECT_TRUE(m.hote.done());
        EXPECT_FALSE(app.enregistre_images());
        const CString dit = m.hote.boxes.back().text;
        EXPECT_NE(dit.Find(from_fs_path(dossier)), -1) << dit.ToUtf8();
        EXPECT_NE(dit.Find(CString::FromUtf8(c.cause)), -1) << dit.ToUtf8();
        const std::vector<std::string> traces = m.messages();
        ASSERT_FALSE(traces.empty());
        EXPECT_EQ(traces.back().rfind("Record picture option activated: not done, " + dossier.string() +
                                          " could not be used (",
                                      0),
                  0u)
            << traces.back();
        EXPECT_EQ(std::count(traces.begin(), traces.end(), "Record picture option activated"), 0);
        // The exit's own settings have no folder to go to either: told once.
        m.hote.expect_box(IDS_FICHIER_NON_ECRIT, IDOK);
        app.ferme_programme();
        app.ExitInstance();
        EXPECT_TRUE(m.hote.done());
    }
}

namespace {

// What a folder holds, without following links: each name's kind, its
// modification time and, for a regular file, its bytes.
std::map<std::string, std::string> contenu_dossier(const fs::path& dossier)
{
    std::map<std::string, std::string> contenu;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dossier, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat etat {};
        if (::lstat(it->path().c_str(), &etat) != 0)
            continue;
        std::string valeur = std::to_string(etat.st_mode & S_IFMT) + " " + std::to_string(etat.st_mtim.tv_sec) + "." +
                             std::to_string(etat.st_mtim.tv_nsec) + " " + std::to_string(etat.st_uid);
        if (S_ISREG(etat.st_mode))
            valeur += " " + read_file(it->path());
        else if (S_ISLNK(etat.st_mode))
            valeur += " -> " + fs::read_symlink(it->path()).string();
        contenu[fs::relative(it->path(), dossier).string()] = valeur;
    }
    return contenu;
}

} // namespace

// The start clears only this user's working pictures, by the names the
// program gives them, and the exit writes or removes nothing else: the
// user's photos named near them, a link, another user's picture stay as they
// were. A data folder that is a link to a folder of such photos, or to any
// folder of the user's, is refused and told: nothing is written or removed
// behind it (its list of files, their bytes and times stay).
TEST(FichiersExterieursApplication, TheStartAndTheExitRemoveOrWriteNothingButTheProgramsOwnFiles)
{
    const std::vector<std::string> photos = {"e_paris_2019_trip_1_A.jpg", "ea_beach_2020_day_3.png",
                                             "E_X_1_Y_2_B.PNG", "e_rome_2020_walk_2_B.png"};
    struct Cas {
        const char* nom;
        bool lien;                       // the data folder a link to home/photos
        std::vector<std::string> autres;  // in the folder besides the photos
        std::vector<int> boites;          // of the start, after the trail's
    };
    const Cas cas[] = {
        {"the user's photos in the data folder", false, {}, {IDS_ASTUCE}},
        // Refused: the settings then go to a machine folder this machine
        // does not have, which is said too.
        {"a link to a folder of such photos only", true, {},
         {IDS_DOSSIER_INACCESSIBLE, IDS_ASTUCE, IDS_FICHIER_NON_ECRIT}},
        {"a link to a folder of the user's", true, {"photo.jpg", "notes.txt"},
         {IDS_DOSSIER_INACCESSIBLE, IDS_ASTUCE, IDS_FICHIER_NON_ECRIT}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Machine m;
        const fs::path donnees = dossier_donnees(m);
        const fs::path dossier = c.lien ? m.racine() / "home/photos" : donnees;
        fs::create_directories(dossier);
        fs::permissions(dossier, fs::perms::owner_all, fs::perm_options::replace);
        for (const std::string& nom : photos)
            write_file(dossier / nom, "the user's " + nom);
        for (const std::string& nom : c.autres)
            write_file(dossier / nom, "the user's " + nom);
        write_file(m.racine() / "home/portrait.png", "the user's portrait");
        fs::create_symlink(m.racine() / "home/portrait.png", dossier / "e_link_1_x_2_A.png");
        // Another user's working picture, by its name (and, as the
        // administrator, by its owner too).
        write_file(dossier / "e_bob_1_S1_1_A.png", "bob's");
        if (::geteuid() == 0) {
            write_file(dossier / "e_anna_1_S9_1_A.png", "another's");
            ASSERT_EQ(::chown((dossier / "e_anna_1_S9_1_A.png").c_str(), 54321, 54321), 0);
        }
        // This user's working picture left by an earlier run: the start's
        // to clear, where the folder is the program's.
        if (!c.lien) {
            write_file(dossier / "e_anna_1_S1_1_A.png", "left by a run");
            note_image_ecrite(from_fs_path(dossier / "e_anna_1_S1_1_A.png"));
        }
        if (c.lien) {
            fs::create_directories(donnees.parent_path());
            fs::create_directory_symlink(dossier, donnees);
        }
        std::map<std::string, std::string> avant = contenu_dossier(dossier);
        avant.erase("e_anna_1_S1_1_A.png");
        std::erase_if(avant, [](const auto& f) { return est_nom_liste_images(f.first); });

        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        for (const int boite : c.boites)
            m.hote.expect_box(boite, IDOK);
        {
            CZentApp app(m.services());
            ASSERT_TRUE(app.InitInstance());
            EXPECT_FALSE(fs::exists(dossier / "e_anna_1_S1_1_A.png"));
            app.ferme_programme();
            app.ExitInstance();
        }
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(read_file(m.racine() / "home/portrait.png"), "the user's portrait");
        if (c.lien) {
            EXPECT_TRUE(fs::is_symlink(donnees));
            EXPECT_EQ(contenu_dossier(dossier), avant);
            const auto refus = std::find_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                            [](const auto& b) { return b.string_id == IDS_DOSSIER_INACCESSIBLE; });
            ASSERT_NE(refus, m.hote.boxes.end());
            EXPECT_GE(refus->text.Find(from_fs_path(donnees)), 0) << refus->text.ToUtf8();
        } else {
            // The program's own files (settings, parameter sets, ...) are
            // added; nothing of the user's changes.
            const std::map<std::string, std::string> apres = contenu_dossier(dossier);
            for (const auto& [nom, valeur] : avant) {
                const auto it = apres.find(nom);
                ASSERT_NE(it, apres.end()) << nom;
                EXPECT_EQ(it->second, valeur) << nom;
            }
        }
    }
}
