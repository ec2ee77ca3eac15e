// The CSV exports of both modes in the running program, on a desktop where
// no application opens workbooks: the session's (Session > Export session to
// Excel) and the session history's (its Export button). Each file is read
// back as a spreadsheet reads it: UTF-8 announced by its byte-order mark,
// "N°" and "Ø" intact; no error box comes before it.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QString>

namespace fs = std::filesystem;

namespace {

// The text of a CSV file as a spreadsheet opens it: only with a UTF-8 mark
// and valid UTF-8 after it; nothing otherwise.
std::optional<QString> lu_comme_un_tableur(const fs::path& fichier)
{
    const std::string octets = read_file(fichier);
    if (octets.rfind("\xEF\xBB\xBF", 0) != 0)
        return std::nullopt;
    const QByteArray corps = QByteArray::fromStdString(octets.substr(3));
    const QString texte = QString::fromUtf8(corps);
    if (texte.toUtf8() != corps || texte.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return texte;
}

// The spreadsheet notice, when it comes: a notice, not an error.
ScriptedHost::Driver notice()
{
    return [](CDialog& d) {
        EXPECT_NE(d.GetWindowText(), CString(u"System error"));
        press(d, IDOK);
    };
}

// The program started on `m`, switched to the inhibition-zone mode when
// `zones`.
void demarre(Machine& m, CZentApp& app, bool zones)
{
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    ASSERT_TRUE(app.InitInstance());
    if (zones) {
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        ASSERT_TRUE(execute_command(*app.cadre_principal(), ID_CHANGER_MODE));
        traite_evenements();
    }
}

} // namespace

TEST(ExportsCsv, BothModesWriteUtf8WithItsMarkAndNoErrorBoxComesFirst)
{
    for (const bool zones : {false, true}) {
        SCOPED_TRACE(zones ? "inhibition zones" : "colony counter");
        Machine m;
        CZentApp app(m.services());
        ASSERT_NO_FATAL_FAILURE(demarre(m, app, zones));
        CCmdTarget& cadre = *app.cadre_principal();

        // Session > Export session to Excel: the notice, then the file.
        const fs::path session = m.racine() / "session.csv";
        m.hote.expect_dialog(IDD_ERREUR_TABLEUR, notice()).expect_file({from_fs_path(session)});
        ASSERT_TRUE(execute_command(cadre, ID_EXPORTER_EXCEL));
        const std::optional<QString> texte_session = lu_comme_un_tableur(session);
        ASSERT_TRUE(texte_session.has_value());
        EXPECT_TRUE(texte_session->contains(QString::fromUtf8("Sample N\xC2\xB0"))) << texte_session->toStdString();
        if (zones) {
            EXPECT_TRUE(texte_session->contains(QString::fromUtf8("Calculated \xC3\x98 (mm)"))) << texte_session->toStdString();
        }

        // The session history's Export button: the notice again (still on),
        // then the file; no message box at all.
        const fs::path historique = m.racine() / "history.csv";
        const size_t boites = m.hote.boxes.size();
        m.hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&](CDialog& d) {
            m.hote.expect_dialog(IDD_ERREUR_TABLEUR, notice()).expect_file({from_fs_path(historique)});
            EXPECT_TRUE(press(d, IDC_EXPORTE_HISTORIQUE));
            press(d, IDOK);
        });
        ASSERT_TRUE(execute_command(cadre, ID_HISTORIQUE_SESSION));
        EXPECT_EQ(m.hote.boxes.size(), boites);
        const std::optional<QString> texte_historique = lu_comme_un_tableur(historique);
        ASSERT_TRUE(texte_historique.has_value());
        EXPECT_TRUE(texte_historique->contains(QString::fromUtf8("Sample N\xC2\xB0;Date;Time;User;Comment")))
            << texte_historique->toStdString();
        EXPECT_TRUE(m.hote.done());
        app.ferme_programme();
        app.ExitInstance();
    }
}

// "Export session to Excel" without a spreadsheet application writes a CSV
// file, and only under a CSV file's name: a workbook's name typed into the
// chooser takes ".csv", and the trail's line names the file written. A file
// already at that name, which the chooser did not ask about, is proposed
// there again; a name of the kind stays as typed.
TEST(ExportsCsv, TheFileTakesTheExtensionOfTheKindWritten)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());
    CCmdTarget& cadre = *app.cadre_principal();
    const auto lignes_export = [&m] {
        std::vector<std::string> out;
        for (const std::string& l : m.messages())
            if (l.rfind("Exporting CSV file", 0) == 0)
                out.push_back(l);
        return out;
    };

    const fs::path classeur = m.racine() / "x21.xlsx";
    const fs::path ecrit = m.racine() / "x21.xlsx.csv";
    m.hote.expect_dialog(IDD_ERREUR_TABLEUR, notice()).expect_file({from_fs_path(classeur)});
    ASSERT_TRUE(execute_command(cadre, ID_EXPORTER_EXCEL));
    EXPECT_FALSE(fs::exists(classeur));
    ASSERT_TRUE(lu_comme_un_tableur(ecrit).has_value());
    EXPECT_EQ(lignes_export(), std::vector<std::string>{"Exporting CSV file \"" + ecrit.string() + "\""});

    // Again: the CSV file is there now; the chooser proposes it, and the
    // user's confirmed answer replaces it.
    write_file(ecrit, "former");
    m.hote.expect_dialog(IDD_ERREUR_TABLEUR, notice())
        .expect_file({from_fs_path(classeur)})
        .expect_file({from_fs_path(ecrit)});
    ASSERT_TRUE(execute_command(cadre, ID_EXPORTER_EXCEL));
    ASSERT_GE(m.hote.file_requests.size(), 1u);
    EXPECT_EQ(m.hote.file_requests.back().file_name, CString(u"x21.xlsx.csv"));
    EXPECT_NE(read_file(ecrit), "former");
    EXPECT_FALSE(fs::exists(classeur));
    EXPECT_EQ(lignes_export().size(), 2u);

    // A name of the kind, whatever its case, is the name written.
    const fs::path majuscules = m.racine() / "x22.CSV";
    m.hote.expect_dialog(IDD_ERREUR_TABLEUR, notice()).expect_file({from_fs_path(majuscules)});
    ASSERT_TRUE(execute_command(cadre, ID_EXPORTER_EXCEL));
    EXPECT_TRUE(lu_comme_un_tableur(majuscules).has_value());
    EXPECT_FALSE(fs::exists(m.racine() / "x22.CSV.csv"));
    EXPECT_TRUE(m.hote.done());
    app.ferme_programme();
    app.ExitInstance();
}

// In both modes, the chooser of "Export session to Excel"'s CSV file offers
// the name Save session as offers for the session, with the CSV extension:
// for a session never saved (its title) and for one saved under a name of
// the user's.
TEST(ExportsCsv, TheChooserOffersTheSessionsOwnName)
{
    for (const bool zones : {false, true}) {
        SCOPED_TRACE(zones ? "inhibition zones" : "colony counter");
        Machine m;
        CZentApp app(m.services());
        ASSERT_NO_FATAL_FAILURE(demarre(m, app, zones));
        CCmdTarget& cadre = *app.cadre_principal();
        const CString extension = zones ? CString(u".bio") : CString(u".sca");
        // The name the session's own chooser offers, and the export's.
        const auto nom_offert = [&](UINT commande) {
            const size_t avant = m.hote.file_requests.size();
            if (commande == UINT(ID_EXPORTER_EXCEL))
                m.hote.expect_dialog(IDD_ERREUR_TABLEUR, notice());
            m.hote.expect_file({});
            execute_command(cadre, commande);
            EXPECT_TRUE(m.hote.done());
            return m.hote.file_requests.size() > avant ? m.hote.file_requests.back().file_name : CString(u"(none)");
        };

        const CString session = nom_offert(ID_ENREGISTRER_SESSION_SOUS);
        ASSERT_EQ(session.Right(4), extension);
        ASSERT_GT(session.GetLength(), 4);
        EXPECT_EQ(nom_offert(ID_EXPORTER_EXCEL).ToUtf8(), session.Left(session.GetLength() - 4).ToUtf8() + ".csv");

        // Saved as "plates 12": the export offers "plates 12.csv".
        const fs::path fichier = m.racine() / ("plates 12" + extension.ToUtf8());
        m.hote.expect_file({from_fs_path(fichier)});
        execute_command(cadre, ID_ENREGISTRER_SESSION_SOUS);
        ASSERT_TRUE(fs::exists(fichier));
        EXPECT_EQ(nom_offert(ID_EXPORTER_EXCEL).ToUtf8(), "plates 12.csv");
        EXPECT_TRUE(m.hote.done());
        app.ferme_programme();
        app.ExitInstance();
    }
}
