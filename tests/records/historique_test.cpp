// The history dialogs driven offscreen: a sample's history through a fake
// record dialog, the session's history through a fake application, and its
// export to a CSV file (compared byte for byte) or a workbook read back.

#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "tests/support/window/scripted_host.h"
#include "records/historique/dialog_histo_modif.h"
#include "records/historique/dialog_histo_session_modif.h"
#include "reports/publication_classeur.h"
#include "resource_ids.h"
#include "tests/records/outils_listes.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/utf16_text.h"
#include "tests/support/xlsx_reader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QHeaderView>
#include <QTreeWidget>

namespace fs = std::filesystem;

namespace {

// Turns a message from a ScriptedHost into a non-fatal failure, so the test carries on and its
// later checks still run.
void echec(const std::string& m) { ADD_FAILURE() << m; }

// Builds an entry from plain texts. Date and time are not checked, which lets the tests pass
// values such as "late" that are no time at all.
CEntree_historique entree(const char16_t* date, const char16_t* heure, const char16_t* utilisateur,
                          const char16_t* texte)
{
    CEntree_historique e;
    e.m_date = date;
    e.m_heure = heure;
    e.m_utilisateur = utilisateur;
    e.m_texte = texte;
    return e;
}

// Stands in for the record dialog behind the sample history. The entries and their count are held
// apart on purpose, so a test can give more entries than are counted and check that the surplus
// stays hidden.
class ParentFactice final : public ParentHistorique {
public:
    std::vector<CEntree_historique> entrees;
    // How many entries from the front of `entrees` count. It must not exceed the vector's size, or
    // the resize in ajoute_historique would pad the history with blank entries.
    int nombre = 0;
    bool droit = true;
    std::vector<CString> ajouts;

    const std::vector<CEntree_historique>& historique_courant() const override { return entrees; }
    int nombre_historique_courant() const override { return nombre; }
    // Puts the new entry just after the counted ones. With three entries and a count of 2, the
    // third is dropped, the comment lands at index 2 and the count becomes 3. It returns true in
    // every case, so a refused comment is not covered here.
    bool ajoute_historique(bool commentaire, const CString& texte) override
    {
        EXPECT_TRUE(commentaire);
        ajouts.push_back(texte);
        // Without this cut the comment would go after the uncounted entries, and raising the count
        // by one would reveal an old entry instead of the new one.
        entrees.resize(static_cast<std::size_t>(nombre));
        entrees.push_back(entree(u"12/13/2026", u"09:30:05", u"marie", texte.c_str()));
        ++nombre;
        return true;
    }
    bool droit_edition() const override { return droit; }
};

// Stands in for the application behind the session history. Tests set its fields before the dialog
// opens; the dialog writes back through the warning reference and the Documents mark, and both
// changes last as long as this object.
class HoteFactice final : public HoteHistoriqueSession {
public:
    // Empty when no document is active. session_active() hands out a copy, so nothing done to that
    // copy reaches this field.
    std::optional<SessionHistorique> session;
    bool avertissement = true;
    CString langue = u"ENU";
    CString documents = u"/home/marie/Documents";
    // Starts false and is set by marque_dossier_documents_propose(); nothing here clears it, so
    // one object keeps the mark from one export to the next.
    bool propose = false;

    std::optional<SessionHistorique> session_active() const override { return session; }
    bool& avertissement_tableur() override { return avertissement; }
    CString code_langue() const override { return langue; }
    CString dossier_documents() const override { return documents; }
    bool dossier_documents_propose() const override { return propose; }
    void marque_dossier_documents_propose() override { propose = true; }
    AuditSink& audit() override { return trail; }
    CString nom_utilisateur() const override { return u"marie"; }
    RecordingAudit trail;
};

// Each entry carries one difficulty for the lists and exports: a separator, quotes, texts starting
// with "=" or "@", and a date and time in forms the program does not read.
SessionHistorique petite_session()
{
    SessionHistorique s{u"12/01/2026", u"08:00:00", u"admin", u"Creation of the session", {}};
    s.echantillons.push_back({u"S1",
                              {entree(u"12/02/2026", u"10:00:00", u"marie", u"a;b"),
                               entree(u"12/02/2026", u"10:05:00", u"marie", u"say \"hi\"")}});
    // A sample without history must give no row at all, not a row with blank cells.
    s.echantillons.push_back({u"S2", {}});
    // "=a;b" needs both CSV treatments at once, the apostrophe and the quotes, which fixes the
    // order in which they are applied.
    s.echantillons.push_back({u"=S3", {entree(u"12/03/2026", u"11:00:00", u"@paul", u"=1+1"),
                                       entree(u"2026-12-03", u"late", u"paul", u"=a;b")}});
    return s;
}

// Each handler runs inside DoModal or press, so an answer has to be queued before the call that
// opens its dialog. The three comment attempts share one history dialog, which shows that the
// first two leave nothing behind for the third.
TEST(HistoriqueEchantillon, ListsTheEntriesAndAddsTrimmedComments)
{
    ScriptedHost hote(echec);
    ParentFactice parent;
    parent.entrees = {entree(u"12/01/2026", u"08:00:00", u"admin", u"Sample recorded"),
                      entree(u"12/02/2026", u"10:00:00", u"marie", u"Count corrected"),
                      entree(u"12/02/2026", u"10:01:00", u"marie", u"beyond the count")};
    // One less than the entries given: the third must stay out of the list.
    parent.nombre = 2;
    hote.expect_dialog(IDD_HISTO_MODIF, [&](CDialog& d) {
        CListCtrl& liste = *d.item<CListCtrl>(IDC_LISTE_HISTORIQUE);
        ASSERT_EQ(liste.GetColumnCount(), 4);
        auto* arbre = qobject_cast<QTreeWidget*>(liste.widget());
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(arbre->headerItem()->textAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << c;
        EXPECT_EQ(arbre->headerItem()->text(0), "Date");
        EXPECT_EQ(arbre->headerItem()->text(3), "Comment");
        EXPECT_EQ(liste.GetColumnWidth(2), 142);
        EXPECT_EQ(rangees(liste), (std::vector<std::string>{"12/01/2026|08:00:00|admin|Sample recorded",
                                                             "12/02/2026|10:00:00|marie|Count corrected"}));
        EXPECT_TRUE(d.GetDlgItem(IDC_AJOUTE_COMMENTAIRE)->IsWindowEnabled());
        capture(d, "history_of_changes");
        // Blanks only: nothing is added.
        hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& a) {
            type_into(a, IDC_EDIT_COMMENTAIRE, u"   ");
            press(a, IDOK);
        });
        press(d, IDC_AJOUTE_COMMENTAIRE);
        EXPECT_TRUE(parent.ajouts.empty());
        // Cancelled: nothing either.
        hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& a) {
            type_into(a, IDC_EDIT_COMMENTAIRE, u"not this");
            press(a, IDCANCEL);
        });
        press(d, IDC_AJOUTE_COMMENTAIRE);
        EXPECT_TRUE(parent.ajouts.empty());
        hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& a) {
            type_into(a, IDC_EDIT_COMMENTAIRE, u"  checked again \t");
            press(a, IDOK);
        });
        press(d, IDC_AJOUTE_COMMENTAIRE);
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(parent.ajouts.size(), 1u);
        EXPECT_EQ(parent.ajouts[0], CString(u"checked again")) << "[" << parent.ajouts[0].ToUtf8() << "]";
        // Two counted entries plus the comment. The uncounted third entry was cut when the comment
        // was added, so it does not show up here.
        ASSERT_EQ(liste.GetItemCount(), 3);
        EXPECT_EQ(liste.GetItemText(2, 3), CString(u"checked again"));
        press(d, IDOK);
    });
    CDialog_histo_modif dialogue(parent);
    dialogue.DoModal();
    // The checks above live in handlers; if a dialog had not opened they would be skipped in
    // silence, and this is what notices it.
    EXPECT_TRUE(hote.done());
}

// The parent also has no entries, so the same run covers an empty sample history.
TEST(HistoriqueEchantillon, AddCommentsIsDisabledWithoutTheEditRight)
{
    ScriptedHost hote(echec);
    ParentFactice parent;
    parent.droit = false;
    hote.expect_dialog(IDD_HISTO_MODIF, [](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_AJOUTE_COMMENTAIRE)->IsWindowEnabled());
        EXPECT_EQ(d.item<CListCtrl>(IDC_LISTE_HISTORIQUE)->GetItemCount(), 0);
        press(d, IDOK);
    });
    CDialog_histo_modif dialogue(parent);
    dialogue.DoModal();
}

// Runs one dialog per case with a new host and application, so nothing carries over. The creation
// line depends on there being samples: it shows when they have no history, but not when the
// session has no sample.
TEST(HistoriqueSession, CreationLineThenEntriesSampleBySample)
{
    struct Cas {
        const char* quoi;
        std::optional<SessionHistorique> session;
        std::vector<std::string> attendu;
    };
    SessionHistorique sans_echantillon = petite_session();
    sans_echantillon.echantillons.clear();
    SessionHistorique historiques_vides = petite_session();
    for (auto& e : historiques_vides.echantillons)
        e.historique.clear();
    // Starts with "|" because the creation line belongs to no sample and its first cell is empty.
    const std::string creation = "|12/01/2026|08:00:00|admin|Creation of the session";
    const std::vector<Cas> cas = {
        {"a small session", petite_session(),
         {creation, "S1|12/02/2026|10:00:00|marie|a;b", "S1|12/02/2026|10:05:00|marie|say \"hi\"",
          "=S3|12/03/2026|11:00:00|@paul|=1+1", "=S3|2026-12-03|late|paul|=a;b"}},
        {"no sample", sans_echantillon, {}},
        {"samples without history", historiques_vides, {creation}},
        {"no active document", std::nullopt, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ScriptedHost hote(echec);
        HoteFactice application;
        application.session = c.session;
        hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&](CDialog& d) {
            CListCtrl& liste = *d.item<CListCtrl>(IDC_LISTE_HISTORIQUE_SESSION);
            EXPECT_EQ(liste.GetColumnCount(), 5);
            EXPECT_EQ(rangees(liste), c.attendu);
            // True for the small session alone, with five rows against one or none, so the later
            // cases do not overwrite its picture.
            if (c.attendu.size() > 2)
                capture(d, "history_of_session_changes");
            press(d, IDOK);
        });
        CDialog_histo_session_modif dialogue(application);
        dialogue.DoModal();
    }
}

// session_historique takes either kind of sample and keeps the first m_nombre_modifications
// entries of each. C1 holds two entries with a count of 1, so "one" is kept and "two" is left out.
TEST(HistoriqueSession, BothModesSamplesGiveTheirCountedEntries)
{
    std::vector<std::unique_ptr<CEchantillon_compteur>> compteur;
    compteur.push_back(std::make_unique<CEchantillon_compteur>());
    compteur[0]->m_numero = u"C1";
    compteur[0]->m_historique = {entree(u"d1", u"t1", u"u1", u"one"), entree(u"d2", u"t2", u"u2", u"two")};
    compteur[0]->m_nombre_modifications = 1;
    std::vector<std::unique_ptr<CEchantillon_antibio>> antibio;
    antibio.push_back(std::make_unique<CEchantillon_antibio>());
    antibio[0]->m_numero = u"A1";
    antibio[0]->m_historique = {entree(u"d3", u"t3", u"u3", u"three")};
    antibio[0]->m_nombre_modifications = 1;

    const SessionHistorique c = session_historique(u"d", u"t", u"u", u"created", compteur);
    ASSERT_EQ(c.echantillons.size(), 1u);
    EXPECT_EQ(c.echantillons[0].numero, CString(u"C1"));
    ASSERT_EQ(c.echantillons[0].historique.size(), 1u);
    EXPECT_EQ(c.echantillons[0].historique[0].m_texte, CString(u"one"));
    EXPECT_EQ(c.commentaire_creation, CString(u"created"));
    const SessionHistorique a = session_historique(u"d", u"t", u"u", u"created", antibio);
    ASSERT_EQ(a.echantillons.size(), 1u);
    EXPECT_EQ(a.echantillons[0].historique[0].m_texte, CString(u"three"));
}

// The session history's export, driven from its button.
class ExportHistorique : public testing::Test {
protected:
    // The fixed time is the one the exports print in their first line, so the expected files can
    // be written out in full.
    ExportHistorique() : horloge(local_time_point(2026, 12, 13, 9, 30, 5))
    {
        // Workbooks go to a folder inside the test's own temporary one, where a test can check
        // what was left. The members are already built when this body runs, so `dossier` is
        // usable.
        fixe_racine_classeurs(dossier.path() / "tmp");
        fs::create_directories(dossier.path() / "tmp");
        application.session = petite_session();
    }
    // The workbook root outlives the fixture, so it is reset here, before the members are
    // destroyed and the temporary folder with them.
    ~ExportHistorique() override { fixe_racine_classeurs(std::nullopt); }

    // Opens the dialog, optionally drags headers, presses Export, closes;
    // `attentes` queues what the export is expected to show.
    void exporte(const std::function<void()>& attentes = {}, const std::function<void(CListCtrl&)>& avant = {})
    {
        // Queued before `attentes` because the history dialog opens first and the export's own
        // windows open from its button. `avant` runs before the button is pressed, so it can
        // change what the export finds.
        hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&](CDialog& d) {
            if (avant)
                avant(*d.item<CListCtrl>(IDC_LISTE_HISTORIQUE_SESSION));
            press(d, IDC_EXPORTE_HISTORIQUE);
            press(d, IDOK);
        });
        if (attentes)
            attentes();
        CDialog_histo_session_modif dialogue(application);
        dialogue.DoModal();
        EXPECT_TRUE(hote.done());
    }

    TempFolder dossier{"zent-historique"};
    ScriptedHost hote{echec};
    ManualClock horloge;
    // Shared by all the exports of one test, so its settings and the Documents mark carry over
    // from one call of exporte() to the next.
    HoteFactice application;
};

// Written in Latin-1, where \xB0 is the degree sign, then converted to the encoding each case
// expects. The escape ends at ";"; a hexadecimal digit right after it would be read as part of it.
const std::string entete_enu = std::string(";Date:;12/13/2026 09:30:05\r\nSample N\xB0;Date;Time;User;Comment\r\n");
// A field holding ";" or a quote is put in quotes, with inner quotes doubled. A leading "=" or "@"
// gets an apostrophe so that a spreadsheet takes it as text. The apostrophe goes in first, inside
// the quotes: =a;b becomes "'=a;b".
const std::string lignes_enu = "" ";12/01/2026;08:00:00;admin;Creation of the session\r\n"
                               "S1;12/02/2026;10:00:00;marie;\"a;b\"\r\n"
                               "S1;12/02/2026;10:05:00;marie;\"say \"\"hi\"\"\"\r\n"
                               "'=S3;12/03/2026;11:00:00;'@paul;'=1+1\r\n"
                               "'=S3;2026-12-03;late;paul;\"'=a;b\"\r\n";

TEST_F(ExportHistorique, CsvFilesByteForByte)
{
    struct Cas {
        const char* quoi;
        const char16_t* langue;
        bool vide;
        std::string attendu;
    };
    const Cas cas[] = {
        {"English: UTF-8 with its mark", u"ENU", false, latin1_to_utf8_bom(entete_enu + lignes_enu)},
        {"no language: UTF-8 with its mark", u"", false, latin1_to_utf8_bom(entete_enu + lignes_enu)},
        {"Japanese: UTF-16 with its mark", u"jpn", false, latin1_to_utf16le_bom(entete_enu + lignes_enu)},
        {"empty session: the two header lines", u"ENU", true, latin1_to_utf8_bom(entete_enu)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        application.langue = c.langue;
        // The session belongs to the fixture and is not refilled, so the empty case has to stay
        // last.
        if (c.vide)
            application.session->echantillons.clear();
        application.avertissement = false;
        // The first five characters name the file, giving "Engli.csv" or "Japan.csv". A new case
        // needs a different start, or it would overwrite another's file.
        const fs::path fichier = dossier / (std::string(c.quoi).substr(0, 5) + ".csv");
        exporte([&] { hote.expect_file({CString::FromUtf8(fichier.string())}); });
        EXPECT_EQ(read_file(fichier), c.attendu);
    }
    // The chooser: CSV or text, Documents until a choice was confirmed once.
    ASSERT_EQ(hote.file_requests.size(), 4u);
    const FileChoice& premier = hote.file_requests[0];
    EXPECT_FALSE(premier.open);
    EXPECT_TRUE(premier.overwrite_prompt);
    EXPECT_EQ(premier.filter, CString(u"Comma Separated Values (*.CSV)|*.csv|Text files (*.TXT)|*.txt||"));
    EXPECT_EQ(premier.filter_index, 1);
    EXPECT_EQ(premier.default_extension, CString(u".csv"));
    EXPECT_EQ(premier.folder, CString(u"/home/marie/Documents"));
    // The first export was confirmed, which set the mark, so later choosers are given no folder.
    EXPECT_TRUE(hote.file_requests[1].folder.IsEmpty());
    EXPECT_TRUE(application.propose);
    EXPECT_TRUE(hote.opened.empty());
}

TEST_F(ExportHistorique, HeadersDraggedOnScreenExportInTheListsOrder)
{
    application.avertissement = false;
    const fs::path fichier = dossier / "ordre.csv";
    exporte([&] { hote.expect_file({CString::FromUtf8(fichier.string())}); }, [](CListCtrl& liste) {
        QHeaderView* entete = qobject_cast<QTreeWidget*>(liste.widget())->header();
        // Moves change the order on screen but not the column numbers: 0 1 2 3 4 becomes 4 0 1 2
        // 3, then 4 2 0 1 3.
        entete->moveSection(4, 0);
        entete->moveSection(3, 1);
        // Proves the drag took effect; otherwise the unchanged export below would prove nothing.
        ASSERT_EQ(entete->logicalIndex(0), 4);
    });
    EXPECT_EQ(read_file(fichier), latin1_to_utf8_bom(entete_enu + lignes_enu));
}

TEST_F(ExportHistorique, WithoutASpreadsheetTheWarningWhileTheOptionIsOnThenTheChooser)
{
    for (const bool avertissement : {true, false}) {
        SCOPED_TRACE(avertissement);
        application.avertissement = avertissement;
        exporte([&] {
            if (avertissement)
                hote.expect_dialog(IDD_ERREUR_TABLEUR, [](CDialog& d) { press(d, IDOK); });
            hote.expect_file({});  // cancelled: nothing written, nothing said
        });
        EXPECT_TRUE(hote.boxes.empty());
    }
    // The host keeps its list of dialogs over both rounds, so a total of one means the warning
    // came with the option on and not with it off.
    EXPECT_EQ(std::count(hote.dialogs.begin(), hote.dialogs.end(), UINT(IDD_ERREUR_TABLEUR)), 1);
    EXPECT_TRUE(fs::is_empty(dossier.path() / "tmp"));
}

TEST_F(ExportHistorique, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    application.avertissement = false;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const fs::path fichier = dossier / "missing" / "history.csv";
    exporte([&] {
        hote.expect_file({CString::FromUtf8(fichier.string())});
        hote.expect_box(IDS_FICHIER_CSV_NON_ECRIT, IDOK);
    });
    ASSERT_EQ(hote.boxes.size(), 1u);
    // Find gives -1 when the text is absent: the message must name the file that failed.
    EXPECT_NE(hote.boxes[0].text.Find(CString::FromUtf8(fichier.string())), -1) << hote.boxes[0].text.ToUtf8();
    EXPECT_FALSE(fs::exists(dossier / "missing"));
}

TEST_F(ExportHistorique, TheWorkbookOpensOnTheDesktopWithDatesAsNumbers)
{
    // A default application for the workbook type is what leads the export to a workbook instead
    // of the CSV chooser. The warning option is still on here, yet no warning is expected.
    hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    exporte();
    EXPECT_TRUE(hote.file_requests.empty());
    ASSERT_EQ(hote.opened.size(), 1u);
    const XlsxWorkbook classeur = read_xlsx(hote.opened[0].ToUtf8());
    ASSERT_EQ(classeur.sheets.size(), 1u);
    const XlsxSheet& s = classeur.sheets[0];
    EXPECT_EQ(s.text("A1"), "Date:");
    EXPECT_DOUBLE_EQ(s.at("B1").number, date_ole(2026, 12, 13));  // the UTC calendar day
    EXPECT_EQ(s.at("B1").format, "m/d/yyyy");
    const char* titres[] = {"Sample N°", "Date", "Time", "User", "Comment"};
    const char* colonnes[] = {"A", "B", "C", "D", "E"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(s.text(std::string(colonnes[c]) + "3"), titres[c]);
    // Row 4: the creation line (no sample number), then one row per entry.
    EXPECT_EQ(s.find("A4"), nullptr);
    EXPECT_DOUBLE_EQ(s.at("B4").number, date_ole(2026, 12, 1));
    // Times are stored as fractions of a day, so 08:00:00 is 8/24.
    EXPECT_DOUBLE_EQ(s.at("C4").number, 8 / 24.0);
    EXPECT_EQ(s.at("C4").format, "hh:mm:ss");
    EXPECT_EQ(s.text("E4"), "Creation of the session");
    EXPECT_EQ(s.text("E5"), "a;b");
    // No apostrophe here, unlike the CSV file: the cell is stored as text, so "=S3" can stand as
    // it is.
    EXPECT_EQ(s.text("A7"), "=S3");
    EXPECT_TRUE(s.at("E7").formula.empty());
    EXPECT_EQ(s.text("E7"), "=1+1");
    // Texts the program cannot read as a date or time stay texts.
    EXPECT_EQ(s.text("B8"), "2026-12-03");
    EXPECT_EQ(s.text("C8"), "late");
    // Three rows of heading, then the creation line and four entries.
    EXPECT_EQ(s.last_row(), 8);
}

TEST_F(ExportHistorique, AnEmptySessionGivesAWorkbookWithTheTitlesOnly)
{
    hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    application.session->echantillons.clear();
    exporte();
    ASSERT_EQ(hote.opened.size(), 1u);
    // Copied, not bound by reference, because the workbook returned by read_xlsx is gone at the
    // end of this statement.
    const XlsxSheet s = read_xlsx(hote.opened[0].ToUtf8()).sheets.at(0);
    EXPECT_EQ(s.text("E3"), "Comment");
    // Row 3 holds the titles, so the creation line is left out as well when there is no sample.
    EXPECT_EQ(s.last_row(), 3);
}

} // namespace

// Both history dialogs, full and empty: every column but the free text
// shows its title and its dates, times and users whole, and an empty list
// has no scroll bar.
TEST(HistoriqueColonnes, TitlesAndDatesFitTheirColumnsAndAnEmptyListHasNoScrollBar)
{
    SessionHistorique pleine{u"12/14/2026", u"23:59:58", u"administrator", u"Creation of the session", {}};
    pleine.echantillons.push_back({u"2026-12-14-0008",
                                   {entree(u"12/14/2026", u"10:00:00", u"marie", u"Count corrected"),
                                    entree(u"12/28/2026", u"18:48:08", u"paul", u"Reviewed")}});
    for (const bool vide : {false, true}) {
        SCOPED_TRACE(vide ? "empty" : "with entries");
        ScriptedHost hote(echec);
        const auto verifie = [&](CDialog& d, int id) {
            auto* arbre = qobject_cast<QTreeWidget*>(d.control(id));
            ASSERT_NE(arbre, nullptr);
            // The list laid out as on the screen.
            QApplication::processEvents();
            EXPECT_EQ(arbre->topLevelItemCount() == 0, vide);
            // The last column, the free text, is left out of the measure: columns 0 to 2 are
            // checked for a sample and 0 to 3 for the session.
            EXPECT_EQ(textes_coupes(*arbre, arbre->columnCount() - 1), std::vector<std::string>{});
            if (vide)
                EXPECT_FALSE(barre_defilement_visible(*arbre));
            else
                EXPECT_FALSE(arbre->horizontalScrollBar()->isVisible());
            press(d, IDOK);
        };

        ParentFactice parent;
        parent.entrees = pleine.echantillons[0].historique;
        // The entries are still there in the empty case; a count of zero alone must empty the
        // list.
        parent.nombre = vide ? 0 : 2;
        hote.expect_dialog(IDD_HISTO_MODIF, [&](CDialog& d) { verifie(d, IDC_LISTE_HISTORIQUE); });
        CDialog_histo_modif echantillon(parent);
        echantillon.DoModal();

        HoteFactice application;
        // With no session set, the dialog sees no active document, which is the empty case for
        // this list.
        if (!vide)
            application.session = pleine;
        hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&](CDialog& d) { verifie(d, IDC_LISTE_HISTORIQUE_SESSION); });
        CDialog_histo_session_modif session(application);
        session.DoModal();
        EXPECT_TRUE(hote.done());
    }
}
