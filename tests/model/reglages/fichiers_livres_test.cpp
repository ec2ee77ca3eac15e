// The rules file and the report templates shipped with the program.
#include "model/reglages/liste_bacteries.h"
#include "platform/core/cstring.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path ressources = fs::path(ZENT_SOURCE_DIR) / "resources";

// Gives the loader a fixed path: choosing a file does nothing and the MD5 check answers
// "unchanged" whatever the file holds, so chemin must be set before the list is loaded.
struct DocumentLivre final : DocumentRegles {
    void choisit_fichier_regles() override {}
    int verifie_md5_regles() override { return REGLES_INCHANGEES; }
    CString chemin_fichier_regles() const override { return chemin; }
    CString chemin;
};

// The user's own rules table (standard "MY DATA") ships as a file whose
// header the bacteria list reads: its default column only, no breakpoint
// that the laboratory has not written itself.
TEST(FichiersLivres, TheUsersOwnRulesFileReads)
{
    MachineTemporaire machine;
    DocumentLivre doc;
    doc.chemin = from_fs_path(ressources / "factory/CUSTOM.csv");
    // A leftover entry, so that the empty list expected below proves the load cleared it and did
    // not merely leave an empty list alone.
    liste_bacteries = {u"stale"};
    EXPECT_TRUE(charge_liste_bacteries(doc));
    EXPECT_TRUE(liste_bacteries.empty());
    EXPECT_TRUE(machine.ui.boxes.empty());
    // Binary mode keeps the carriage return, so the comparison below also pins the CRLF line
    // ending.
    std::ifstream in(ressources / "factory/CUSTOM.csv", std::ios::binary);
    std::string premiere;
    std::getline(in, premiere);
    EXPECT_EQ(premiere, ";;Default\r");
}

// One object of a template: keyword and the values after the ':'.
struct Objet {
    std::string mot;
    std::vector<std::string> valeurs;
};

// Returns the objects in file order, the "paper" line included. Lines without exactly one ':' are
// skipped, and a file that cannot be opened gives an empty list, which then shows up as wrong
// totals in the caller.
std::vector<Objet> lit_modele(const fs::path& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    std::vector<Objet> objets;
    std::string ligne;
    while (std::getline(in, ligne)) {
        std::erase(ligne, '\r');
        const auto deux_points = ligne.find(':');
        if (ligne.empty() || deux_points == std::string::npos || ligne.find(':', deux_points + 1) != std::string::npos)
            continue;
        Objet o{ligne.substr(0, deux_points), {}};
        std::string reste = ligne.substr(deux_points + 1);
        // Only one closing ';' is dropped, so "paper:1403,992;" gives the values "1403" and "992".
        if (!reste.empty() && reste.back() == ';')
            reste.pop_back();
        // Every value counts, an empty last one too.
        for (size_t debut = 0;;) {
            const size_t virgule = reste.find(',', debut);
            // At the last value virgule is npos and the huge length is cut at the end of the
            // string. "a,,b" gives three values, "a," gives "a" and an empty one, and an empty
            // remainder gives one empty value.
            o.valeurs.push_back(reste.substr(debut, virgule - debut));
            if (virgule == std::string::npos)
                break;
            debut = virgule + 1;
        }
        objets.push_back(o);
    }
    return objets;
}

TEST(FichiersLivres, ReportTemplatesHoldTheObjectsTheirFillersName)
{
    struct Cas {
        int id;
        const char* papier;
        int boites, champs, lignes, images;
        int rangees;  // numbered rows or colour classes
        // True asks for a "MinMax n" in each row and a "Titre Min Max"; among the templates with
        // numbered rows, false asks for "Titre Antibiotique 2" instead. Not consulted for 1309 and
        // the audit trail.
        bool min_max;
    } cas[] = {{144, "paper:1403,992;", 6, 61, 1, 3, 6, true},    {145, "paper:1403,992;", 6, 66, 1, 3, 7, true},
               {146, "paper:1403,992;", 5, 71, 1, 3, 8, true},    {147, "paper:1403,992;", 5, 91, 1, 3, 12, true},
               {148, "paper:1403,992;", 5, 97, 2, 3, 16, false},  {1309, "paper:1403,992;", 9, 63, 1, 3, 7, false},
               {IDR_MODELE_AUDIT_TRAIL, "paper:1323,1020;", 3, 4, 0, 1, 0, false}};
    // Empty values count too: a report_box needs 12 commas to reach 13.
    const std::map<std::string, size_t> nombre_valeurs = {
        {"report_box", 13}, {"report_line", 10}, {"report_picture", 12}, {"report_field", 16}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        const fs::path chemin = ressources / "templates/RG_REPORT" / (std::to_string(c.id) + ".txt");
        std::ifstream in(chemin, std::ios::binary);
        std::string premiere;
        std::getline(in, premiere);
        // Read apart from lit_modele, which strips the carriage returns this line must end with.
        EXPECT_EQ(premiere, std::string(c.papier) + "\r");

        std::map<std::string, int> par_mot;
        std::set<std::string> noms;
        for (const Objet& o : lit_modele(chemin)) {
            // The page size is no drawn object and has no entry in nombre_valeurs, so it would
            // fail the keyword check below.
            if (o.mot == "paper")
                continue;
            ++par_mot[o.mot];
            // An unknown keyword ends the whole test here, before at() could throw on it.
            ASSERT_TRUE(nombre_valeurs.count(o.mot)) << o.mot;
            EXPECT_EQ(o.valeurs.size(), nombre_valeurs.at(o.mot)) << o.mot;
            // Inside the page, left above right and top above bottom.
            const double g = std::stod(o.valeurs[0]), h = std::stod(o.valeurs[1]);
            const double d = std::stod(o.valeurs[2]), b = std::stod(o.valeurs[3]);
            EXPECT_TRUE(g >= 0.16 && d <= 11.96 && h >= 0.29 && b <= 8.36) << o.valeurs[5];
            // A horizontal or vertical line has two equal coordinates, so the strict order is
            // asked only of the other kinds.
            if (o.mot != "report_line") {
                EXPECT_TRUE(g < d && h < b) << o.valeurs[5];
            }
            if (o.mot == "report_field") {
                EXPECT_EQ(o.valeurs[7], "Arial");
            }
            // Unnamed objects may repeat, but a name must be unique in its template across all
            // kinds, since they share one set.
            if (!o.valeurs[5].empty()) {
                EXPECT_TRUE(noms.insert(o.valeurs[5]).second) << "twice: " << o.valeurs[5];
            }
        }
        // A keyword never met reads as 0 here, which is what the audit trail expects for its
        // lines.
        EXPECT_EQ(par_mot["report_box"], c.boites);
        EXPECT_EQ(par_mot["report_field"], c.champs);
        EXPECT_EQ(par_mot["report_line"], c.lignes);
        EXPECT_EQ(par_mot["report_picture"], c.images);

        std::vector<std::string> attendus = {"Logo Velmorantics", "Titre Page"};
        if (c.id == IDR_MODELE_AUDIT_TRAIL) {
            attendus.insert(attendus.end(), {"Titre Audit Trail", "Titre Date", "Multiligne"});
        } else {
            attendus.insert(attendus.end(), {"Image sans", "Image avec", "Titre Nom", "Nom", "Titre Date et Heure",
                                             "Date et Heure", "Titre Commentaires", "Commentaires", "Titre Image 1",
                                             "Titre Image 2", "Titre Fichier", "Fichier"});
        }
        if (c.id == 1309) {
            attendus.insert(attendus.end(),
                            {"Titre Num Echantillon", "Num Echantillon", "Titre Reglages", "Reglages", "Titre Nb UFC",
                             "Nb UFC", "Titre Nb UFC Prorata", "Nb UFC Prorata", "Titre Taux Dilution", "Taux Dilution",
                             "Titre Volume", "Volume", "Titre Sensibilite", "Sensibilite", "Titre Surface %",
                             "Surface %", "Compte force", "Titre Concentration", "Concentration", "Categorie forcee",
                             "Titre Nom Valideur", "Nom Valideur", "Titre Date et Heure Validation",
                             "Date et Heure Validation"});
            for (int n = 1; n <= c.rangees; ++n)
                for (const char* nom : {"Titre Couleur ", "Compte ", "Si_force ", "Concentr "})
                    attendus.push_back(nom + std::to_string(n));
        } else if (c.id != IDR_MODELE_AUDIT_TRAIL) {
            attendus.insert(attendus.end(),
                            {"Titre Num Echantillon_antibio", "Num Echantillon_antibio", "Titre Norme", "Norme",
                             "Titre Bacterie", "Bacterie", "Titre Antibiotique", "Titre Diametre", "Titre Categorie",
                             "Annotation", "Annotation 2", "Annotation 3"});
            for (int n = 1; n <= 7; ++n)
                attendus.push_back("Titre Legende " + std::to_string(n));
            for (int n = 1; n <= c.rangees; ++n) {
                for (const char* nom : {"Titre Code ", "S ", "Compte ", "Unite "})
                    attendus.push_back(nom + std::to_string(n));
                if (c.min_max)
                    attendus.push_back("MinMax " + std::to_string(n));
            }
            // These names are checked for absence as well, which the attendus loop cannot do.
            EXPECT_EQ(noms.count("Titre Min Max"), c.min_max ? 1u : 0u);
            EXPECT_EQ(noms.count("Titre Antibiotique 2"), c.min_max ? 0u : 1u);
            EXPECT_EQ(noms.count("fond commentaires"), c.id <= 145 ? 1u : 0u);
        }
        // Names outside the list do not fail here; an extra object is caught by the totals per
        // keyword above.
        for (const std::string& nom : attendus)
            EXPECT_TRUE(noms.count(nom)) << "missing: " << nom;
    }
}

}  // namespace
