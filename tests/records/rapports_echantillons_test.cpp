// The printed and PDF records of both modes, read back with poppler: one
// record, a session of records, the failures, the encoders and the printer.

#include "records/rapports/rapports_echantillons.h"

#include "analysis/codes/codes_analyse.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/rapports/rapport_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/window/scripted_host.h"
#include "records/rapports/page_rapport.h"
#include "reports/pdf_document.h"
#include "resource_ids.h"
#include "tests/reports/outils_rapport.h"
#include "tests/support/fake_instrument.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/resource_root.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Records the message as a non-fatal failure, so the test that caused it runs on to its end. The
// fixture hands this function to ScriptedHost.
void echec(const std::string& m) { ADD_FAILURE() << m; }

// A plate picture: grey without results, with red marks when asked.
QImage plaque_de(bool avec, int cote)
{
    // Sizes are fractions of `cote` in integer arithmetic. At 200 the dish is a 160-pixel disc
    // starting at (20, 20), and the six marks are 10 pixels wide, from x = 50 to x = 133, on three
    // rows at y = 66, 86 and 106.
    QImage image(cote, cote, QImage::Format_RGB888);
    image.fill(QColor(40, 40, 40));
    QPainter p(&image);
    p.setBrush(QColor(230, 225, 200));
    p.drawEllipse(cote / 10, cote / 10, cote * 8 / 10, cote * 8 / 10);
    if (avec) {
        p.setBrush(Qt::red);
        for (int i = 0; i < 6; ++i)
            p.drawEllipse(cote / 4 + i * cote / 12, cote / 3 + (i % 3) * cote / 10, cote / 20, cote / 20);
    }
    return image;
}

// The drawing callback of the single-record exports; FausseNavigation::dessine calls it too, so
// both routes put the same 200-pixel pictures on their pages.
const DessinCanevas plaque = [](bool avec) { return plaque_de(avec, 200); };

// A filled counter record whose results are written in directly: nothing is counted or computed
// here, so a test that changes one value must change the related ones itself. `automatique` sets
// the total's mark and the three class marks together; false gives a fully forced record.
CEchantillon_compteur compteur(const CString& numero, bool automatique = true)
{
    CEchantillon_compteur e;
    e.m_numero = numero;
    e.m_compte_automatique = automatique;
    e.m_nombre_ufc = 151;
    e.m_taux_dilution = CTauxDilution(u"1e-2", true);
    e.m_concentration = 15100.0f;
    e.m_volume = 0.5f;
    e.m_nombre_classes = 3;
    e.m_parametre.m_nom = u"PCA 1 mL";
    e.m_parametre.m_milieu = MILIEU_PERSONNALISE;
    e.m_parametre.m_nombre_classes_definies = 3;
    const char16_t* noms[3] = {u"Yellow", u"Red", u"White"};
    // The parameter set numbers its classes from 0 while the result arrays keep theirs from 1,
    // hence c and c + 1. The classes get 50, 51 and 52 CFU, with concentrations 5000, 5100 and
    // 5200.
    for (int c = 0; c < 3; ++c) {
        e.m_parametre.m_indices_classes[c] = c;
        e.m_parametre.m_classes[c].m_nom = noms[c];
        e.m_automatique_classe[c + 1] = automatique;
        e.m_ufc_classe[c + 1] = 50 + c;
        e.m_concentration_classe[c + 1] = static_cast<float>((50 + c) * 100);
    }
    // This single entry supplies the user name that the PDF test looks for beside "Counted by".
    // The test of long values also changes it through front(), which needs a history that is not
    // empty.
    CEntree_historique h;
    h.m_date = u"12/12/2026";
    h.m_heure = u"10:11:12";
    h.m_utilisateur = u"bob";
    e.m_historique.push_back(h);
    return e;
}

// An inhibition-zone record with the asked number of discs, all of them susceptible, with radius
// 10 and thresholds 14 and 20. The number of discs decides whether a page template exists: the
// tests export 6, 8, 12 and 16, and expect 5 and 9 to be refused.
CEchantillon_antibio antibio(const CString& numero, int antibiotiques = 6)
{
    CEchantillon_antibio e;
    e.m_numero = numero;
    e.m_parametre.m_nombre_antibiotiques = antibiotiques;
    e.m_parametre.m_norme = 2;
    e.m_parametre.m_bacterie = u"E. coli";
    e.m_norme = u"EUCAST";
    // The cap keeps the loop below within the maximum number of discs, even when the parameter set
    // asks for more.
    e.m_nombre_zones = std::min(antibiotiques, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int j = 0; j < e.m_nombre_zones; ++j) {
        e.m_rayons_zones[j] = 10.0f;
        e.m_codes_antibiotiques[j] = CString::Formatted(u"AB%d", j + 1);
        e.m_interpretations[j] = u"S";
        e.m_seuils_bas[j] = 14;
        e.m_seuils_haut[j] = 20;
        e.m_disques[j].categorie = CATEGORIE_S;
        e.m_disques[j].drapeaux[0] = 1;
    }
    // The third disc differs from the others by this flag alone. The tests expect "Antibiotic 3 :"
    // on the page for it, where the second disc shows its code, "AB2 :".
    if (e.m_nombre_zones > 2)
        e.m_disques[2].drapeaux[0] = 0;
    return e;
}

// The walk of a session export over a list of records; `illisible`: the
// record whose picture cannot be read.
template <class E>
class FausseNavigation final : public NavigationRapport<E> {
public:
    // Takes its own copy of the list, so the walk cannot alter the caller's records. The list must
    // hold at least one record, because echantillon() indexes it without a check.
    explicit FausseNavigation(std::vector<E> e) : echantillons(std::move(e)) {}
    std::vector<E> echantillons;
    size_t courant = 0;
    // Index of the record that cannot be reached. It is compared with the next index, so -1
    // matches nothing and 0 has no effect: the walk already stands on the first record.
    int illisible = -1;
    int deplacements = 0;
    E& echantillon() override { return echantillons[courant]; }
    QImage dessine(bool avec) override { return plaque(avec); }
    bool suivant() override
    {
        // Counted before the checks, so a refused move counts as well. With three records, a
        // complete export that stops asking after the last page leaves 2 here.
        ++deplacements;
        if (courant + 1 >= echantillons.size() || static_cast<int>(courant + 1) == illisible)
            return false;
        // Reached when the next record exists and can be read. After a refusal the position is
        // unchanged and echantillon() still gives the former record.
        ++courant;
        return true;
    }
};

// Gives each test a temporary folder, an instrument, settings, an audit recorder and a scripted
// user interface, tied together in `services`. Tests queue file choices with choisit(), announce
// the expected boxes or printers to `ui`, run an export, then read the file back with the poppler
// tools.
class RapportsEchantillons : public ::testing::Test {
protected:
    RapportsEchantillons()
    {
        // audite() looks for this same user name in the audit entries, so the two must change
        // together.
        reglages.definit_nom_utilisateur(u"ana");
        // The model name given here is the one expected in "Sample analysed with ZENT K40".
        liens.plug(reglages, u"K40");
        fs::create_directories(dossier.path() / "factory");
        services.reglages = &reglages;
        services.audit = &audit;
        services.chemin_document = u"/data/sessions/run 7.sca";
        // Stands in for the file dialog: each call takes the oldest path queued by choisit(), and
        // an empty queue acts as a cancelled dialog. A test that forgets to queue a path therefore
        // sees its export return false.
        services.choisir_fichier_pdf = [this](CString& chemin) {
            if (choix.empty())
                return false;
            chemin = choix.front();
            choix.erase(choix.begin());
            return true;
        };
    }

    fs::path pdf(const std::string& nom) const { return dossier.path() / nom; }
    void choisit(const fs::path& p) { choix.push_back(from_fs_path(p)); }
    // Counts the pictures in a PDF from the lines pdfimages prints. If the tool prints nothing the
    // result is -2, which matches no expected count, so a missing file or tool shows up as a
    // failure.
    int images_pdf(const fs::path& p) const
    {
        const std::string liste = sortie_commande("pdfimages -list " + chemin_shell(p) + " 2>/dev/null");
        int lignes = 0;
        for (char c : liste)
            lignes += c == '\n';
        return lignes - 2;  // two header lines
    }
    // Page numbers are searched in text without spaces, so "1 / 3" and "1/3" compare alike. Line
    // breaks are kept.
    static std::string sans_blancs(std::string t)
    {
        std::erase(t, ' ');
        return t;
    }
    // True as soon as one entry matches both user and message. It does not notice a second
    // identical entry, which is why tests also check the size of audit.entries.
    bool audite(const fs::path& p) const
    {
        for (const auto& [u, m] : audit.entries)
            if (u == u"ana" && m == u"Exporting PDF file \"" + from_fs_path(p) + u"\"")
                return true;
        return false;
    }

    // Members are built in the order of declaration: the settings below read both this folder and
    // the instrument links, so those two must stay above them. Being first, the folder is also
    // destroyed last.
    TempFolder dossier;
    ScriptedHost ui{echec};
    FakeInstrumentLinks liens;
    CReglages_application reglages = settings_installed_at(dossier.path(), liens.environment());
    RecordingAudit audit;
    ServicesRapport services;
    std::vector<CString> choix;
};

TEST_F(RapportsEchantillons, AnAutomaticRecordAsPdf)
{
    choisit(pdf("compteur.pdf"));
    ASSERT_TRUE(exporte_pdf_echantillon_compteur(compteur(u"S-12"), plaque, services));
    ASSERT_EQ(pages_pdf(pdf("compteur.pdf")), 1);
    // A4 landscape is 841.89 points wide; comparing three characters leaves the decimals out.
    EXPECT_EQ(taille_page_pdf(pdf("compteur.pdf")).substr(0, 3), "841");
    const std::string texte = texte_pdf(pdf("compteur.pdf"));
    for (const char* attendu : {"Sample N°", "S-12", "Counted by", "bob", "Yellow", "Area (%)", "CFU Prorata",
                                "Sample analysed with ZENT K40", "run 7.sca", "1.510E+04"})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n" << texte;
    EXPECT_NE(sans_blancs(texte).find("1/1"), std::string::npos);
    EXPECT_EQ(texte.find("Forced count"), std::string::npos);
    EXPECT_EQ(images_pdf(pdf("compteur.pdf")), 3);  // logo, both pictures
    EXPECT_TRUE(audite(pdf("compteur.pdf")));
    // One export, one audit line: audite() alone would also accept two.
    EXPECT_EQ(audit.entries.size(), 1u);
    capture_pdf(pdf("compteur.pdf"), "rapport_echantillon_compteur");

    // Forced: no picture with results, no area line, the class marks.
    CEchantillon_compteur force = compteur(u"S-13", false);
    choisit(pdf("force.pdf"));
    ASSERT_TRUE(exporte_pdf_echantillon_compteur(force, plaque, services));
    const std::string f = texte_pdf(pdf("force.pdf"));
    EXPECT_NE(f.find("Forced count"), std::string::npos) << f;
    EXPECT_NE(f.find("F: Forced count, A: Automatic"), std::string::npos) << f;
    EXPECT_EQ(f.find("Area (%)"), std::string::npos) << f;
    EXPECT_EQ(f.find("Sample analysed with"), std::string::npos) << f;
    // One picture fewer than the automatic record: the logo and the plate without results.
    EXPECT_EQ(images_pdf(pdf("force.pdf")), 2);

    // Cancelled chooser: nothing at all.
    EXPECT_FALSE(exporte_pdf_echantillon_compteur(force, plaque, services));
    // Both queued paths have been used by now, so the third export met an empty queue and returned
    // false. The two entries belong to the two files written before it.
    EXPECT_EQ(audit.entries.size(), 2u);
}

// Every value of a record is written whole on its PDF page, a long one too
// (the area share with its six decimals, a long set name): a text wider than
// its template frame takes the free room of its line instead of being cut.
TEST_F(RapportsEchantillons, EveryValueOfACounterRecordIsWrittenWhole)
{
    // Values chosen for their width: a long record number, a six-digit count, a long set name and
    // an area share with many decimals.
    CEchantillon_compteur e = compteur(u"S-2026-000417");
    e.m_volume = 0.93015301f;
    e.m_parametre.m_volume_inocule = 1.0f;
    e.m_nombre_ufc = 123456;
    e.m_concentration = 1.23456e7f;
    e.m_parametre.m_nom = u"PCA 1 mL spread, 37 C";
    {
        const RapportEchantillon rapport = remplit_rapport(e, contexte_page(services, 1, 1));
        const CString* aire = rapport.texte(u"Surface %");
        ASSERT_NE(aire, nullptr);
        // Makes sure the field really is long before the pages are searched for it. The share
        // 0.93015301 becomes a percentage starting with 93.015; the remaining decimals are not
        // compared, as they depend on float rounding.
        ASSERT_EQ(aire->ToUtf8().substr(0, 6), "93.015");
    }
    // Every character: typographic quotes, Western letters, beyond Latin-1.
    CEchantillon_compteur signes = compteur(u"S\u2019\u201C\u00E9\u201D\u00DF\u00D8\u00B5\u0141");
    signes.m_commentaire = u"\u0141\u00F3d\u017A \u201Cchecked\u201D";
    signes.m_parametre.m_nom = u"PCA \u00B5L \u00D8 90";
    signes.m_historique.front().m_utilisateur = u"\u0141ukasz";

    struct Route {
        const char* nom;
        std::function<bool(const CEchantillon_compteur&, const fs::path&)> ecrit;
    };
    // Both ways of producing a page are held to the same rule. The session writes the same record
    // twice, but only its first page is read below.
    const Route routes[] = {
        {"record PDF", [&](const CEchantillon_compteur& r, const fs::path& p) {
             choisit(p);
             return exporte_pdf_echantillon_compteur(r, plaque, services);
         }},
        {"session PDF", [&](const CEchantillon_compteur& r, const fs::path& p) {
             FausseNavigation<CEchantillon_compteur> session({r, r});
             return construit_pdf_compteur(from_fs_path(p), 2, session, services);
         }},
    };
    for (const CEchantillon_compteur* echantillon : {&e, &signes}) {
        // The expected values come from the filled report itself, not from a list kept here, so a
        // field added to the report is checked without touching this test.
        const RapportEchantillon rapport = remplit_rapport(*echantillon, contexte_page(services, 1, 1));
        for (const Route& r : routes) {
            SCOPED_TRACE(std::string(r.nom) + " " + echantillon->m_numero.ToUtf8());
            // The name depends on the route alone, so the second record's export replaces the file
            // of the first.
            const fs::path p = pdf(std::string(r.nom) + ".pdf");
            ASSERT_TRUE(r.ecrit(*echantillon, p));
            // Words as the page shows them, each line's blanks made single.
            std::string texte = texte_pdf(p, 1);
            // Runs of spaces shrink to one: "PCA   1 mL" becomes "PCA 1 mL". Line breaks stay, so
            // a value split over two lines is not found. Report values are not shortened in the
            // same way, so one with two spaces in a row would not be found either.
            std::string simple;
            for (char c : texte)
                if (!(c == ' ' && !simple.empty() && simple.back() == ' '))
                    simple += c;
            // An ellipsis would mean that a text had been cut to fit its frame.
            EXPECT_EQ(simple.find("..."), std::string::npos) << simple;
            for (const ChampRapport& champ : rapport.champs) {
                const std::string valeur = champ.texte.ToUtf8();
                // An empty value would be found in any text and prove nothing. Fields whose name
                // starts with "Titre" are left out of the comparison.
                if (valeur.empty() || champ.nom.Find(u"Titre") == 0)
                    continue;
                EXPECT_NE(simple.find(valeur), std::string::npos) << champ.nom.ToUtf8() << " \"" << valeur << "\"\n"
                                                                   << simple;
            }
            if (echantillon == &e)
                capture_pdf(p, std::string("valeurs_entieres_") + (r.nom[0] == 'r' ? "fiche" : "session"));
        }
    }
}

TEST_F(RapportsEchantillons, ZoneRecordsPerTemplate)
{
    // With no document path, the page is expected to show the document title instead.
    services.chemin_document.Empty();
    services.titre_document = u"Session 3";
    struct Cas {
        int antibiotiques;
        bool min_max;
    } cas[] = {{6, true}, {12, true}, {16, false}};
    for (const Cas& c : cas) {
        const fs::path p = pdf("zones" + std::to_string(c.antibiotiques) + ".pdf");
        choisit(p);
        ASSERT_TRUE(exporte_pdf_echantillon_antibio(antibio(u"AB-3", c.antibiotiques), plaque, services));
        const std::string texte = texte_pdf(p);
        SCOPED_TRACE(c.antibiotiques);
        EXPECT_NE(texte.find("Antibiotic 3 :"), std::string::npos) << texte;
        EXPECT_NE(texte.find("AB2 :"), std::string::npos) << texte;
        EXPECT_NE(texte.find("Session 3"), std::string::npos) << texte;
        EXPECT_NE(texte.find("I : Susceptible, increased exposure"), std::string::npos) << texte;
        // Compares two truth values, so the test checks presence and absence alike: the thresholds
        // "14 / 20" must appear with 6 and 12 discs and must not appear with 16.
        EXPECT_EQ(texte.find("14 / 20") != std::string::npos, c.min_max) << texte;
        EXPECT_EQ(images_pdf(p), 3);
        EXPECT_TRUE(audite(p));
    }
    capture_pdf(pdf("zones6.pdf"), "rapport_echantillon_antibio");

    // A count without a template: a message, no file, no audit line.
    choisit(pdf("neuf.pdf"));
    ui.expect_box(IDS_RAPPORT_SANS_MODELE, IDOK);
    EXPECT_FALSE(exporte_pdf_echantillon_antibio(antibio(u"AB-9", 9), plaque, services));
    EXPECT_FALSE(fs::exists(pdf("neuf.pdf")));
    // The three entries come from the loop; the refused record added none.
    EXPECT_EQ(audit.entries.size(), 3u);
}

TEST_F(RapportsEchantillons, SessionsOfThreeRecords)
{
    // The forced record in the middle checks that a session accepts automatic and forced counts
    // side by side.
    FausseNavigation<CEchantillon_compteur> comptes({compteur(u"C1"), compteur(u"C2", false), compteur(u"C3")});
    ASSERT_TRUE(construit_pdf_compteur(from_fs_path(pdf("session.pdf")), 3, comptes, services));
    ASSERT_EQ(pages_pdf(pdf("session.pdf")), 3);
    for (int page = 1; page <= 3; ++page) {
        const std::string texte = texte_pdf(pdf("session.pdf"), page);
        EXPECT_NE(sans_blancs(texte).find(std::to_string(page) + "/3"), std::string::npos) << texte;
        EXPECT_NE(texte.find("C" + std::to_string(page)), std::string::npos) << texte;
    }
    // Three pages need two moves: the export must not ask for a record after the last one.
    EXPECT_EQ(comptes.deplacements, 2);
    ASSERT_EQ(audit.entries.size(), 1u);
    EXPECT_TRUE(audite(pdf("session.pdf")));
    capture_pdf(pdf("session.pdf"), "rapport_session_compteur");

    // Discs number 6, 8 and 12, so the template has to be chosen again for each page of the
    // session.
    FausseNavigation<CEchantillon_antibio> zones({antibio(u"Z1"), antibio(u"Z2", 8), antibio(u"Z3", 12)});
    ASSERT_TRUE(construit_pdf_antibio(from_fs_path(pdf("zones.pdf")), 3, zones, services));
    ASSERT_EQ(pages_pdf(pdf("zones.pdf")), 3);
    for (int page = 1; page <= 3; ++page) {
        const std::string texte = texte_pdf(pdf("zones.pdf"), page);
        EXPECT_NE(sans_blancs(texte).find(std::to_string(page) + "/3"), std::string::npos) << texte;
        EXPECT_NE(texte.find("Z" + std::to_string(page)), std::string::npos) << texte;
    }
    // One entry per file, not per page: six pages have been written, in two files.
    EXPECT_EQ(audit.entries.size(), 2u);
}

TEST_F(RapportsEchantillons, AnInterruptedSessionWritesNothing)
{
    // The second record's picture cannot be read: no file, no audit line,
    // the former file as it was.
    const std::string ancien = "%PDF-1.4 former";
    // Recognisable content in place of an earlier export, to prove that a failed session leaves
    // the target file alone.
    write_file(pdf("session.pdf"), ancien);
    FausseNavigation<CEchantillon_compteur> comptes({compteur(u"C1"), compteur(u"C2"), compteur(u"C3")});
    // Index 1 is the second record: the first page can be made, then the first call of suivant()
    // returns false.
    comptes.illisible = 1;
    EXPECT_FALSE(construit_pdf_compteur(from_fs_path(pdf("session.pdf")), 3, comptes, services));
    EXPECT_EQ(read_file(pdf("session.pdf")), ancien);
    EXPECT_TRUE(audit.entries.empty());

    // An inhibition-zone record without a template ends the session there.
    FausseNavigation<CEchantillon_antibio> zones({antibio(u"Z1"), antibio(u"Z2", 5), antibio(u"Z3")});
    ui.expect_box(IDS_RAPPORT_SANS_MODELE, IDOK);
    EXPECT_FALSE(construit_pdf_antibio(from_fs_path(pdf("zones.pdf")), 3, zones, services));
    EXPECT_FALSE(fs::exists(pdf("zones.pdf")));
    EXPECT_TRUE(audit.entries.empty());
    // A file begun under a temporary name must not stay behind. The search covers the top level of
    // the folder, where the targets are.
    for (const auto& f : fs::directory_iterator(dossier.path()))
        EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos) << f.path();
}

TEST_F(RapportsEchantillons, ForbiddenFolderAndLibraryError)
{
    // A folder the program cannot write into (a file in its place when the
    // tests run with every right).
    fs::path cible;
    // Root may write into a folder whatever its permission bits, so removing the write permission
    // would not make the export fail. A path that goes through an ordinary file fails for every
    // user.
    if (geteuid() != 0) {
        fs::create_directories(pdf("lecture"));
        // Written before the folder loses its write permission; afterwards the file could not be
        // created.
        write_file(pdf("lecture") / "x.pdf", "old");
        ::chmod(pdf("lecture").c_str(), 0555);
        cible = pdf("lecture") / "x.pdf";
    } else {
        write_file(pdf("fichier"), "not a folder");
        cible = pdf("fichier") / "x.pdf";
    }
    choisit(cible);
    ui.expect_box(0, IDOK);
    EXPECT_FALSE(exporte_pdf_echantillon_compteur(compteur(u"S1"), plaque, services));
    ASSERT_FALSE(ui.boxes.empty());
    // Position 0 means that the message starts with the full path; the system's explanation after
    // the line break is left unchecked.
    EXPECT_EQ(ui.boxes.back().text.Find(from_fs_path(cible) + u" :\n"), 0) << ui.boxes.back().text.ToUtf8();
    EXPECT_EQ(ui.boxes.back().icon(), static_cast<unsigned>(MB_ICONERROR));
    if (geteuid() != 0) {
        // Once this is read, the folder gets its write permission back: without it, the file
        // inside could not be deleted with the temporary folder.
        EXPECT_EQ(read_file(cible), "old");
        ::chmod(pdf("lecture").c_str(), 0755);
    }
    EXPECT_TRUE(audit.entries.empty());

    // A libharu error in the middle of the session: its numbers, once; the
    // former file stays; nothing escapes.
    write_file(pdf("erreur.pdf"), "old");
    // The hook runs after a page has been made. Asking libharu for an encoder it does not know
    // raises a genuine library error while the document is still open.
    services.apres_page = [](CDocumentPdf& document) { HPDF_SetCurrentEncoder(document.doc(), "no-such-encoder"); };
    FausseNavigation<CEchantillon_antibio> zones({antibio(u"Z1"), antibio(u"Z2")});
    // The boxes of the first half are still in the list, so the check is for exactly one more.
    const size_t boites = ui.boxes.size();
    ui.expect_box(0, IDOK);
    EXPECT_FALSE(construit_pdf_antibio(from_fs_path(pdf("erreur.pdf")), 2, zones, services));
    ASSERT_EQ(ui.boxes.size(), boites + 1);
    EXPECT_EQ(ui.boxes.back().text.Find(u"ERROR PDF:\n error_no="), 0) << ui.boxes.back().text.ToUtf8();
    EXPECT_EQ(read_file(pdf("erreur.pdf")), "old");
    EXPECT_TRUE(audit.entries.empty());
    // The error came with the first page, so the export stopped before asking for the second
    // record.
    EXPECT_EQ(zones.deplacements, 0);
}

TEST_F(RapportsEchantillons, EncodersPerLanguageInBothExports)
{
    // The document's encoder after each page, and a comment in the
    // language's own script, which its text field writes with its font.
    struct Cas {
        const char16_t* langue;
        const char* encodeur;
        const char* police;  // in pdffonts; null: Latin text only
        const char16_t* commentaire;
    } cas[] = {{u"JPN", "90msp-RKSJ-H", "90msp-RKSJ-H", u"\u8a66\u6599"},
               {u"CHS", "GB-EUC-H", "GB-EUC-H", u"\u6837\u54c1"},
               {u"RUS", "CP1251", "Times-Roman", u"\u043e\u0431\u0440\u0430\u0437\u0435\u0446"},
               {u"DEU", "ISO8859-15", nullptr, u"Probe"}};
    std::vector<std::string> encodeurs;
    // Notes the encoder in force at the end of each page. A document without one gives an empty
    // name, which matches none of the expected encoders, rather than a null pointer being read.
    services.apres_page = [&](CDocumentPdf& document) {
        HPDF_Encoder e = HPDF_GetCurrentEncoder(document.doc());
        encodeurs.push_back(e ? e->name : "");
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(utf16_to_utf8(c.langue));
        services.langue = c.langue;
        encodeurs.clear();
        const std::string base = utf16_to_utf8(c.langue);
        CEchantillon_antibio zones = antibio(u"AB");
        zones.m_commentaire = c.commentaire;
        choisit(pdf(base + "-un.pdf"));
        ASSERT_TRUE(exporte_pdf_echantillon_antibio(zones, plaque, services));
        CEchantillon_compteur compte = compteur(u"C1");
        compte.m_commentaire = c.commentaire;
        FausseNavigation<CEchantillon_compteur> comptes({compte, compte});
        ASSERT_TRUE(construit_pdf_compteur(from_fs_path(pdf(base + "-session.pdf")), 2, comptes, services));
        // One page from the single record and two from the session, all with the language's
        // encoder.
        EXPECT_EQ(encodeurs, std::vector<std::string>(3, c.encodeur));
        if (!c.police)
            continue;
        for (const std::string& fichier : {base + "-un.pdf", base + "-session.pdf"}) {
            // The listing must show that the comment's font is really in the file, not merely that
            // the encoder was selected. Japanese and Chinese are recognised by the encoder's name,
            // Russian by the font's name.
            const std::string polices = sortie_commande("pdffonts " + chemin_shell(pdf(fichier)));
            EXPECT_NE(polices.find(c.police), std::string::npos) << fichier << "\n" << polices;
        }
    }
}

TEST_F(RapportsEchantillons, LogoFromTheProgramFolderOrUnreadable)
{
    // An unusual size, 40 by 20, tells this logo from the square plate pictures in the listing.
    QImage logo(40, 20, QImage::Format_RGB888);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(QString::fromStdString((dossier.path() / "factory" / "LOGO.png").string())));
    choisit(pdf("logo.pdf"));
    ASSERT_TRUE(exporte_pdf_echantillon_compteur(compteur(u"S1"), plaque, services));
    const std::string images = sortie_commande("pdfimages -list " + chemin_shell(pdf("logo.pdf")));
    // The spacing follows the width and height columns of pdfimages, so the two numbers must stand
    // side by side as one picture's size.
    EXPECT_NE(images.find("   40    20 "), std::string::npos) << images;

    // A LOGO that is no picture: message IDS_LECTURE_IMAGE_IMPOSSIBLE with its path, then a page
    // without logo.
    fs::remove(dossier.path() / "factory" / "LOGO.png");
    // The PNG was removed first, so that this file is the only LOGO in the folder.
    write_file(dossier.path() / "factory" / "LOGO.bmp", "not a picture");
    choisit(pdf("sans-logo.pdf"));
    ui.expect_box(IDS_LECTURE_IMAGE_IMPOSSIBLE, IDOK);
    ASSERT_TRUE(exporte_pdf_echantillon_compteur(compteur(u"S1"), plaque, services));
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_NE(ui.boxes.back().text.Find(u"LOGO.bmp"), -1);
    EXPECT_EQ(ui.boxes.back().caption, u"Attention");
    // Both plate pictures and no logo: the unreadable file costs the page its logo, not the
    // export.
    EXPECT_EQ(images_pdf(pdf("sans-logo.pdf")), 2);
}

TEST_F(RapportsEchantillons, PrintingOnAPdfPrinter)
{
    ui.expect_printer(from_fs_path(pdf("portrait.pdf")), true);
    ASSERT_TRUE(imprime_echantillon_compteur(compteur(u"P-1"), plaque, services));
    EXPECT_EQ(pages_pdf(pdf("portrait.pdf")), 1);
    // A4 portrait is 210 mm wide, about 595 points. The second printer is set to landscape by the
    // false argument and gives 842, where the direct PDF export gives 841.89.
    EXPECT_EQ(taille_page_pdf(pdf("portrait.pdf")).substr(0, 3), "595");
    ASSERT_EQ(ui.printer_requests.size(), 1u);
    capture_pdf(pdf("portrait.pdf"), "impression_echantillon_portrait");

    ui.expect_printer(from_fs_path(pdf("paysage.pdf")), false);
    ASSERT_TRUE(imprime_echantillon_antibio(antibio(u"AB-1"), plaque, services));
    EXPECT_EQ(pages_pdf(pdf("paysage.pdf")), 1);
    EXPECT_EQ(taille_page_pdf(pdf("paysage.pdf")).substr(0, 3), "842");
    const std::string texte = texte_pdf(pdf("paysage.pdf"));
    EXPECT_NE(texte.find("Antibiotic 3 :"), std::string::npos) << texte;

    // Cancelled: nothing printed, nothing audited (printing never is).
    ui.expect_printer({}, true);
    // The empty path given to expect_printer plays the cancelled dialog. The audit check after it
    // also covers the two successful prints above.
    EXPECT_FALSE(imprime_echantillon_compteur(compteur(u"P-2"), plaque, services));
    EXPECT_TRUE(audit.entries.empty());
}

TEST(OrientationImpression, AQuarterTurnOnPortraitPaperOnly)
{
    CMemoryDC portrait(300, 500);
    ASSERT_TRUE(oriente_page_imprimee(portrait));
    // With x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy, a landscape page of 500 by
    // 300 fits the portrait sheet: its corner (0, 0) goes to (300, 0) and its corner (500, 300) to
    // (0, 500).
    const XFORM& t = portrait.GetWorldTransform();
    // (x, y) -> (300 - y, x)
    EXPECT_EQ(t.eM11, 0);
    EXPECT_EQ(t.eM21, -1);
    EXPECT_EQ(t.eDx, 300);
    EXPECT_EQ(t.eM12, 1);
    EXPECT_EQ(t.eM22, 0);
    EXPECT_EQ(t.eDy, 0);

    CMemoryDC paysage(500, 300);
    EXPECT_FALSE(oriente_page_imprimee(paysage));
    // False must also mean untouched: the transform still equals a default one.
    EXPECT_EQ(paysage.GetWorldTransform(), XFORM());
    CMemoryDC carre(400, 400);
    // Equal sides do not count as portrait, so the height must be strictly greater than the width.
    EXPECT_FALSE(oriente_page_imprimee(carre));
}

} // namespace
