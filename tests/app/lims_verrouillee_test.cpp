// A LIMS database that another program holds locked (the sqlite3 shell, in a
// process of its own, inside BEGIN EXCLUSIVE), reached through the SQLite
// ODBC driver with the shipped time-out: the program gives up at the
// time-out, at start-up or at SAVE, and the window is served all the while
// (a watchdog ticking on the GUI thread never waits more than a few
// seconds; at SAVE a box says the program waits for the LIMS and the main
// window repaints); the database's message is shown; once the lock goes
// nothing is recorded twice and the link answers again.

#include "tests/app/menus_attente.h"
#include "tests/app/minuteries_pendant_attente.h"
#include "tests/app/boites_modales.h"
#include "tests/app/compteur_lims.h"
#include "tests/app/clic_formulaire.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "links/lims/odbc.h"
#include "platform/core/file_lock.h"
#include "platform/core/paths.h"
#include "security/audit/audit_trail.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"
#include "tests/links/source_odbc.h"
#include "tests/links/verrou_sqlite_externe.h"
#include "tests/support/photographies.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The busy box of a wait, when one is up.
QWidget* boite_attente_visible()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("busy_box") && w->isVisible())
            return w;
    return nullptr;
}

// Ticks on the GUI thread: the longest time between two ticks is the
// longest the window left a key press waiting.
class ChienDeGarde {
public:
    ChienDeGarde()
    {
        m_minuterie.setInterval(10);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { note(); });
        m_minuterie.start();
        m_dernier = std::chrono::steady_clock::now();
    }
    // The longest gap so far, the one still open included.
    std::chrono::milliseconds le_plus_long()
    {
        note();
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_plus_long);
    }

private:
    void note()
    {
        const auto maintenant = std::chrono::steady_clock::now();
        m_plus_long = std::max(m_plus_long, maintenant - m_dernier);
        m_dernier = maintenant;
    }
    QTimer m_minuterie;
    std::chrono::steady_clock::time_point m_dernier;
    std::chrono::steady_clock::duration m_plus_long{};
};

// What the screen shows while the GUI thread waits: every 20 ms, the busy
// box's text when one is up (the first seen), and a repaint asked of
// `fenetre`, whose paints are counted while the box is up.
class PendantLAttente final : public QObject {
public:
    explicit PendantLAttente(QWidget* fenetre) : m_fenetre(fenetre)
    {
        m_fenetre->installEventFilter(this);
        m_minuterie.setInterval(20);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { regarde(); });
        m_minuterie.start();
    }
    ~PendantLAttente() override { m_fenetre->removeEventFilter(this); }
    QString texte_boite;
    int peintures_pendant = 0;

private:
    static QWidget* boite_visible() { return boite_attente_visible(); }
    void regarde()
    {
        if (QWidget* boite = boite_visible()) {
            if (texte_boite.isEmpty())
                if (auto* p = qobject_cast<QProgressDialog*>(boite))
                    texte_boite = p->labelText();
            m_fenetre->update();
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_fenetre && e->type() == QEvent::Paint && boite_visible())
            ++peintures_pendant;
        return false;
    }
    QWidget* m_fenetre;
    QTimer m_minuterie;
};

// The commands that write (the record's SAVE, the session's) reached, while
// the busy box is up, by each of the user's routes: the session's save by its
// key (the accelerator's action, as the key map fires it), by its toolbar
// button and by the Session menu's item; the record's SAVE by a click on the
// form's button. Then the Session menu is opened from the bar and left open.
// What each found is noted; the wait must run none of them.
class GestesPendantLAttente final : public QObject {
public:
    GestesPendantLAttente(QMainWindow* fenetre, QAbstractButton* enregistrer) : m_fenetre(fenetre), m_bouton(enregistrer)
    {
        m_minuterie.setInterval(20);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { regarde(); });
        m_minuterie.start();
    }
    bool faits = false;
    bool boite_visible_menu_ouvert = false;
    bool sans_boite_modale = false;
    QMenu* menu = nullptr;
    std::map<int, bool> etats_pendant;

private:
    static QAction* action_de(const QList<QAction*>& actions, int id)
    {
        for (QAction* a : actions)
            if (a->property("zent_command").toInt() == id || a->objectName() == QString::number(id))
                return a;
        return nullptr;
    }
    static bool boite_visible() { return boite_attente_visible() != nullptr; }
    void regarde()
    {
        if (faits || !boite_visible())
            return;
        faits = true;
        m_minuterie.stop();
        // The key: the accelerator table's action of the main window.
        if (QAction* touche = action_de(m_fenetre->actions(), ID_ENREGISTRER_SESSION))
            touche->trigger();
        else
            ADD_FAILURE() << "no key for the session's save";
        if (QToolBar* barre = m_fenetre->findChild<QToolBar*>(QString::number(ID_BARRE_OUTILS)))
            if (QAction* bouton = action_de(barre->actions(), ID_ENREGISTRER_SESSION))
                bouton->trigger();
        QTest::mouseClick(m_bouton, Qt::LeftButton);
        menu = ouvre_menu_session(m_fenetre);
        if (menu == nullptr)
            return;
        boite_visible_menu_ouvert = boite_visible();
        // The busy box blocks no window: the window system would not bring
        // a real click to the bar past a modal one.
        sans_boite_modale = QApplication::activeModalWidget() == nullptr;
        etats_pendant = etats_menu(menu);
        if (QAction* item = action_de(menu->actions(), ID_ENREGISTRER_SESSION))
            item->trigger();
    }
    QMainWindow* m_fenetre;
    QAbstractButton* m_bouton;
    QTimer m_minuterie;
};

// Another copy of the program on the machine, started once the busy box of
// a wait is up: a process of its own appends one line to the shared trail
// through the trail's own writer, waiting at most 3 s for its lock, and is
// waited for. Its status (0: written) and how long it took are kept.
class AutreCopie final : public QObject {
public:
    AutreCopie(std::filesystem::path dossier, std::string message)
        : m_dossier(std::move(dossier)), m_message(std::move(message))
    {
        m_minuterie.setInterval(20);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { regarde(); });
        m_minuterie.start();
    }
    bool lancee = false;
    int statut = -1;
    std::chrono::milliseconds duree{};

private:
    class Hote final : public AuditTrailHost {
    public:
        bool fenetre_principale_existe() const override { return false; }
        void demande_fermeture() override {}
        void ferme_ecran_accueil() override {}
    };
    void regarde()
    {
        if (lancee || !boite_attente_visible())
            return;
        lancee = true;
        m_minuterie.stop();
        const auto debut = std::chrono::steady_clock::now();
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            // Nothing of this process but the trail's folder: no lock of
            // its parent held through an inherited file.
            ::close_range(3, ~0U, 0);
            set_lock_busy_handler(nullptr);
            set_lock_wait_bound(3s);
            Hote hote;
            CAuditTrail trail(from_fs_path(m_dossier), from_fs_path(m_dossier / "copy.zip"), hote);
            ::_exit(trail.ajoute_audit_trail(u"other", CString::FromUtf8(m_message)) ? 0 : 1);
        }
        if (enfant < 0)
            return;
        int etat = 0;
        while (::waitpid(enfant, &etat, 0) < 0 && errno == EINTR) {
        }
        duree = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
        statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    }
    std::filesystem::path m_dossier;
    std::string m_message;
    QTimer m_minuterie;
};

// The longest time between two ticks of the GUI thread while the LIMS is
// held (the rest of the start-up or the SAVE included, on a busy machine):
// the window is served all along, never for the time-out.
constexpr auto SERVIE = 3s;

constexpr auto DELAI_LIVRE = 15s;
constexpr auto MARGE = 1s;

// The columns of the LIMS row.
const char* const CHAMPS = "SampleNumberField=sample\nAgarCodeField=medium\nGermeCodeField=germ\nVolField=volume"
                           "\nDilutionRateField=dilution\nUFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\n";

// The program started on a LIMS whose table has the row of sample S1, S1
// typed in the form (its row read) and its plate counted; a fatal failure
// stops the test's next ASSERT.
struct PlaqueS1 {
    // `deux_comptes`: a machine with two accounts and an idle policy, where
    // the analyst logs in.
    explicit PlaqueS1(bool deux_comptes = false)
    {
        source.tables_lims();
        source.execute("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('S1', 'Agar set', '1', '1')");
        if (deux_comptes) {
            // Under the 15-minute idle policy.
            m.magasin_deux_comptes();
            std::filesystem::create_directories(m.racine() / "common/ZentK5");
            write_file(m.racine() / "common/ZentK5/ZENT_VELMORANTICS.INI",
                       "[ColonyCounter]\nTemps inactivite session=0\n");
            lims.emplace(m, source, CHAMPS, [](ScriptedHost& h) {
                h.expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna));
            });
        } else
            lims.emplace(m, source, CHAMPS);
        lims->demarre({jeu(u"Agar set")});
        if (!testing::Test::HasFatalFailure())
            compte();
    }
    void compte()
    {
        ASSERT_TRUE(type_into(*lims->vue, IDC_NUMERO_ECHANTILLON, u"S1"));
        lims->vue->sur_numero_quitte();
        ASSERT_FALSE(lims->doc->erreur_bdd());
        clique(*lims->vue, IDC_COMPTER);
        ASSERT_TRUE(lims->doc->image_comptee());
    }
    SourceOdbc source;
    Machine m;
    std::optional<CompteurLims> lims;
};

bool contient(const CString& texte, const char* motif) { return texte.ToUtf8().find(motif) != std::string::npos; }

int occurrences(const std::vector<std::string>& lignes, const std::string& motif)
{
    return static_cast<int>(std::count_if(lignes.begin(), lignes.end(),
                                          [&](const std::string& l) { return l.find(motif) != std::string::npos; }));
}

} // namespace

TEST(LimsVerrouillee, TheShippedTimeOutIsFifteenSeconds) { EXPECT_EQ(delai_odbc(), DELAI_LIVRE); }

// The program starts while the LIMS database is locked: the window waits at
// most the time-out, the database's message says why, and the LIMS link is
// not taken as open.
TEST(LimsVerrouillee, StartUpWaitsAtMostTheTimeOutAndShowsTheDatabasesMessage)
{
    ASSERT_EQ(delai_odbc(), DELAI_LIVRE);
    SourceOdbc source;
    source.tables_lims();
    source.execute("INSERT INTO resultats (sample, medium) VALUES ('S1', 'Agar set')");
    VerrouSqliteExterne verrou(source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    Machine m;
    ApplicationLiens a(m, reglages_lims(m, source, CHAMPS), std::nullopt,
                       [](ScriptedHost& hote) { hote.expect_box(0, IDOK); });
    BoitesModales boites(m.hote);
    ChienDeGarde chien;
    const auto debut = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.app.InitInstance());
    const auto attente = chien.le_plus_long();
    RecordProperty("longest_gui_wait_ms_start", static_cast<int>(attente.count()));
    std::cout << "longest GUI wait at start-up: " << attente.count() << " ms (start-up took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count()
              << " ms)\n";
    EXPECT_LE(attente, SERVIE);
    EXPECT_TRUE(m.hote.done());
    ASSERT_FALSE(m.hote.boxes.empty());
    EXPECT_TRUE(contient(m.hote.boxes.front().text, "database is locked")) << m.hote.boxes.front().text.ToUtf8();
    EXPECT_FALSE(a.app.reglages().bdd_valide());

    verrou.libere();
    a.app.ferme_programme();
    a.app.ExitInstance();
}

// SAVE while the LIMS database is locked: the window waits at most the
// time-out; meanwhile the menus open, every command greyed, and no gesture
// that writes runs (its key, toolbar button, menu item or form button); the
// write's failure shows the database's message, the sample is recorded
// once; after the wait the open menu offers its commands again; once the
// lock goes, nothing more reaches the LIMS row, a second SAVE records
// nothing, and the link reads again.
TEST(LimsVerrouillee, SaveWaitsAtMostTheTimeOutWithTheMenusOpenAndNothingIsRecordedTwice)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    ASSERT_EQ(delai_odbc(), DELAI_LIVRE);
    PlaqueS1 s1;
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    SourceOdbc& source = s1.source;
    Machine& m = s1.m;
    CompteurLims& lims = *s1.lims;
    CZentApp& app = lims.app;
    CCompteurDoc* doc = lims.doc;
    CReglagesCompteurView* vue = lims.vue;
    const size_t entrees_avant = m.entrees().size();

    VerrouSqliteExterne verrou(source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    BoitesModales boites(m.hote);
    m.hote.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
    ChienDeGarde chien;
    QWidget* fenetre = app.cadre_principal()->main_window();
    ASSERT_TRUE(fenetre->isVisible());
    PendantLAttente ecran(fenetre);
    // The Session menu as it is outside the wait.
    auto* cadre = qobject_cast<QMainWindow*>(fenetre);
    ASSERT_NE(cadre, nullptr);
    QMenu* menu_avant = ouvre_menu_session(cadre);
    ASSERT_NE(menu_avant, nullptr);
    const std::map<int, bool> etats_avant = etats_menu(menu_avant);
    ASSERT_TRUE(etats_avant.at(ID_ENREGISTRER_SESSION));
    menu_avant->hide();
    auto* bouton = qobject_cast<QAbstractButton*>(vue->control(IDC_ENREGISTRER_ECHANTILLON));
    ASSERT_NE(bouton, nullptr);
    GestesPendantLAttente gestes(cadre, bouton);
    const auto debut = std::chrono::steady_clock::now();
    clique(*vue, IDC_ENREGISTRER_ECHANTILLON);
    const auto duree = std::chrono::steady_clock::now() - debut;
    const auto attente = chien.le_plus_long();
    RecordProperty("longest_gui_wait_ms_save", static_cast<int>(attente.count()));
    std::cout << "longest GUI wait at SAVE: " << attente.count() << " ms, the SAVE took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(duree).count() << " ms\n";
    // The SAVE waited no longer than the time-out (the driver may give up
    // sooner); the window was served all along: timers ticked, the busy box
    // said what it waited for, the main window repainted.
    EXPECT_LE(duree, DELAI_LIVRE + MARGE);
    EXPECT_LE(attente, SERVIE);
    EXPECT_TRUE(ecran.texte_boite.startsWith(QStringLiteral("Waiting for the LIMS database (at most ")))
        << ecran.texte_boite.toStdString();
    EXPECT_GT(ecran.peintures_pendant, 0);
    // The menu opened during the wait, the busy box still up, every item
    // greyed; no gesture ran its command (the session's save would have
    // asked for a file, a second SAVE would have recorded twice).
    ASSERT_TRUE(gestes.faits);
    ASSERT_NE(gestes.menu, nullptr);
    EXPECT_TRUE(gestes.boite_visible_menu_ouvert);
    EXPECT_TRUE(gestes.sans_boite_modale);
    std::map<int, bool> tous_grises = etats_avant;
    for (auto& [id, actif] : tous_grises)
        actif = false;
    EXPECT_EQ(gestes.etats_pendant, tous_grises);
    EXPECT_TRUE(m.hote.file_requests.empty());
    // After the wait the menu, still open, offers what it offered before.
    ASSERT_TRUE(gestes.menu->isVisible());
    EXPECT_EQ(etats_menu(gestes.menu), etats_avant);
    gestes.menu->hide();
    EXPECT_TRUE(m.hote.done());
    ASSERT_FALSE(m.hote.boxes.empty());
    EXPECT_TRUE(contient(m.hote.boxes.back().text, "database is locked")) << m.hote.boxes.back().text.ToUtf8();
    ASSERT_EQ(doc->nombre_echantillons(), 1);
    // The row not written is part of the sample's story: an entry of its
    // history and a line of the trail, with the database's cause.
    const CEchantillon_compteur& enregistre = *doc->echantillons().back();
    ASSERT_FALSE(enregistre.m_historique.empty());
    const CString note = enregistre.m_historique.back().m_texte;
    EXPECT_TRUE(contient(note, "Not written to the LIMS: ")) << note.ToUtf8();
    EXPECT_TRUE(contient(note, "database is locked")) << note.ToUtf8();
    EXPECT_EQ(enregistre.m_nombre_modifications, static_cast<int>(enregistre.m_historique.size()));
    EXPECT_EQ(occurrences(m.entrees(), "Sample N° S1. " + note.ToUtf8()), 1);

    verrou.libere();
    traite_evenements();
    // The link answers again (after whatever it had left running), and the
    // row is as the failed write left it: untouched.
    CBDDCommunication* lien = app.reglages().lien_bdd();
    ASSERT_NE(lien, nullptr);
    ASSERT_EQ(lien->lit_echantillon(u"S1"), 1);
    EXPECT_EQ(lien->m_ufc_auto, 0);
    EXPECT_FALSE(lien->m_code_milieu.IsEmpty());
    // A second SAVE of the same plate records nothing.
    clique(*vue, IDC_ENREGISTRER_ECHANTILLON);
    traite_evenements();
    EXPECT_EQ(doc->nombre_echantillons(), 1);
    const std::vector<std::string> entrees = m.entrees();
    EXPECT_EQ(occurrences(entrees, "Enumeration of sample \"S1\""), 1) << ::testing::PrintToString(entrees);
    EXPECT_GT(entrees.size(), entrees_avant);

    m.hote.expect_box(61709, IDNO);
    app.ferme_programme();
    app.ExitInstance();
}

// SAVE while the LIMS database is locked for its whole time-out: the record
// and its lines are written before the wait, and the trail is not held
// through it: another copy of the program appends its line at once (within
// a second, where it would wait the whole time-out), between the record's
// lines and the line of the row not written.
TEST(LimsVerrouillee, AnotherCopysLineIsNotKeptWaitingBySaveWaitingForTheLims)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    PlaqueS1 s1;
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    SourceOdbc& source = s1.source;
    Machine& m = s1.m;
    CompteurLims& lims = *s1.lims;
    CReglagesCompteurView* vue = lims.vue;

    VerrouSqliteExterne verrou(source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    BoitesModales boites(m.hote);
    m.hote.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK);
    AutreCopie autre(m.commun(), "line of another copy");
    clique(*vue, IDC_ENREGISTRER_ECHANTILLON);
    EXPECT_TRUE(m.hote.done());
    ASSERT_TRUE(autre.lancee);
    EXPECT_EQ(autre.statut, 0);
    EXPECT_LT(autre.duree, 1s);
    ASSERT_EQ(lims.doc->nombre_echantillons(), 1);

    const std::vector<std::string> entrees = m.entrees();
    const auto position = [&](const std::string& motif) {
        const auto i = std::find_if(entrees.begin(), entrees.end(),
                                    [&](const std::string& l) { return l.find(motif) != std::string::npos; });
        return i == entrees.end() ? -1 : static_cast<int>(i - entrees.begin());
    };
    const int enregistrement = position("Enumeration of sample \"S1\"");
    const int autre_ligne = position("other - line of another copy");
    const int non_ecrit = position("Not written to the LIMS: ");
    EXPECT_GE(enregistrement, 0) << ::testing::PrintToString(entrees);
    EXPECT_GT(autre_ligne, enregistrement) << ::testing::PrintToString(entrees);
    EXPECT_GT(non_ecrit, autre_ligne) << ::testing::PrintToString(entrees);
    EXPECT_TRUE(m.trail_intact());

    verrou.libere();
    m.hote.expect_box(61709, IDNO);
    lims.app.ferme_programme();
    lims.app.ExitInstance();
}

// SAVE while the LIMS database is locked, on a machine with accounts: the
// recovery and idle timers that come due and the window's close button
// pressed during the wait run nothing inside it nor under SAVE's box about
// the row (no copy of the session, no login, no question, no document
// closed under SAVE); once SAVE has returned they run in the order they
// came: the copy is written after the record's lines, the user logs in
// again, and the close asks about the unsaved session, which the user keeps.
TEST(LimsVerrouillee, TheRecoveryAndIdleTimersAndACloseRequestRunOnlyAfterTheWait)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    PlaqueS1 s1(true);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Machine& m = s1.m;
    CZentApp& app = s1.lims->app;
    CCompteurDoc* doc = s1.lims->doc;
    QWidget* fenetre = app.cadre_principal()->main_window();
    ASSERT_TRUE(fenetre->isVisible());
    // The user's mouse over the window starts the idle period.
    QMouseEvent mouvement(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
    QApplication::sendEvent(fenetre, &mouvement);
    ASSERT_TRUE(m.minuteries.running(TIMER_RECUPERATION));
    ASSERT_TRUE(m.minuteries.running(TIMER_INACTIVITE));
    ASSERT_LT(m.minuteries.interval(TIMER_RECUPERATION), m.minuteries.interval(TIMER_INACTIVITE));

    VerrouSqliteExterne verrou(s1.source.base());
    ASSERT_TRUE(verrou.tient()) << verrou.sortie();
    const size_t boites_avant = m.hote.boxes.size();
    const size_t dialogues_avant = m.hote.dialogs.size();
    {
        BoitesModales boites(m.hote);
        m.hote.expect_box(IDS_ERREUR_ECRITURE_BDD, IDOK)
            .expect_dialog(IDD_CONNEXION, connexion(k_analyste_anna))
            .expect_box(61709, IDCANCEL);
        MinuteursEtFermeturePendantLAttente pendant(m, app, doc, app.modele_compteur());
        clique(*s1.lims->vue, IDC_ENREGISTRER_ECHANTILLON);
        ASSERT_TRUE(pendant.faits) << "no busy box during the LIMS write";
        EXPECT_FALSE(pendant.copie_pendant);
        EXPECT_TRUE(pendant.fenetre_visible_pendant);
        EXPECT_EQ(pendant.documents_pendant, 1u);
        EXPECT_EQ(pendant.boites_pendant, boites_avant);
        EXPECT_EQ(pendant.dialogues_pendant, dialogues_avant);
        // SAVE has returned: its record is there, the held tick and close
        // request not yet run.
        ASSERT_EQ(doc->nombre_echantillons(), 1);
        EXPECT_TRUE(app.copie_recuperation(doc).IsEmpty());
        traite_evenements();
        EXPECT_TRUE(m.hote.done());
    }
    // The copy of the session with its record, written after the record's
    // lines and the line of the row not written; the user kept the program.
    const CString copie = app.copie_recuperation(doc);
    EXPECT_FALSE(copie.IsEmpty());
    const std::vector<std::string> entrees = m.entrees();
    const auto ligne = [&](const std::string& motif) {
        return std::find_if(entrees.begin(), entrees.end(),
                            [&](const std::string& l) { return l.find(motif) != std::string::npos; });
    };
    const auto enregistre = ligne("Enumeration of sample \"S1\"");
    const auto non_ecrit = ligne("Not written to the LIMS: ");
    const auto copiee = ligne("Recovery copy of session \"");
    ASSERT_NE(enregistre, entrees.end());
    ASSERT_NE(non_ecrit, entrees.end());
    ASSERT_NE(copiee, entrees.end()) << ::testing::PrintToString(entrees);
    EXPECT_LT(enregistre, non_ecrit);
    EXPECT_LT(non_ecrit, copiee);
    EXPECT_TRUE(fenetre->isVisible());
    ASSERT_EQ(app.modele_compteur()->documents().size(), 1u);
    EXPECT_EQ(doc->nombre_echantillons(), 1);

    verrou.libere();
    traite_evenements();
    m.hote.expect_box(61709, IDNO);
    app.ferme_programme();
    app.ExitInstance();
}
