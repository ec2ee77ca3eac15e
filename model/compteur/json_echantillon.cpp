/*
 * Builds the JSON text of a sample and works out the names of its files. The values go into a
 * property tree, whose writer quotes them all; retire_guillemets_json then unquotes the numbers
 * and literals, and the line ends become CR LF last. json_tient_numero sends a number through the
 * same tree and the same unquoting, so that its line compares byte for byte with a written file. A
 * change to the writing steps must therefore reach both.
 */
#include "model/compteur/json_echantillon.h"

#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/images_incluses.h"
#include "model/echelle.h"
#include "platform/core/clock_time.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/core/services.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/regex.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace pt = boost::property_tree;

namespace {

// Text values go into the file in UTF-8, JSON's own encoding: every sample
// number and name reaches its reader whole.
std::string utf8(const CString& texte) { return texte.ToUtf8(); }

// The name of colour class `classe` (1 to 7) of a set: its classe-th
// present entry.
CString nom_classe(const Cparametre& p, int classe)
{
    const int rang = classe - 1;
    if (rang < 0 || rang >= NOMBRE_ENTREES_CLASSES)
        return {};
    // Past the defined classes the rank itself is the entry. With two classes defined at entries 0
    // and 4, class 2 gives entry 4 and class 3 gives entry 2.
    const int entree = rang < p.m_nombre_classes_definies ? p.m_indices_classes[rang] : rang;
    return entree >= 0 && entree < NOMBRE_ENTREES_CLASSES ? p.m_classes[entree].m_nom : CString();
}

} // namespace

void ajoute_colonies_json(const CEchantillon_compteur& echantillon, const CListe_colonies& liste, bool diametres,
                          pt::ptree& arbre, const std::string& cle)
{
    constexpr float pi = 3.14159265358979f;
    pt::ptree tableau;
    for (const CMarque_colonie& marque : liste) {
        pt::ptree colonie;
        if (marque.classe != 0)
            colonie.put("label", utf8(nom_classe(echantillon.m_parametre, marque.classe)));
        if (diametres) {
            // Diameter of the circle with the mark's area: a surface of 100 pixels gives about
            // 11.28, written as 11 in pixels. The mm value is taken from the unrounded diameter.
            const float diametre = 2.0f * std::sqrt(static_cast<float>(marque.surface) / pi);
            colonie.put("diameter_px", static_cast<int>(diametre + 0.5f));
            // A record without its picture height has no scale.
            colonie.put("diameter_mm", pixels_en_mm(diametre, echantillon.m_champ_mm, echantillon.m_hauteur_image));
        }
        colonie.put("x", marque.x);
        colonie.put("y", marque.y);
        // Children with an empty key are what the property tree writer turns into a JSON array.
        tableau.push_back({"", colonie});
    }
    arbre.add_child(cle, tableau);
}

std::string retire_guillemets_json(const std::string& texte)
{
    // Every string token, whole (escapes included): the writer's output is
    // well formed, so each match starts at a token's opening quote.
    static const boost::regex chaine(R"re("((?:[^"\\]|\\.)*)")re");
    // Matched against the whole content of a string: 12.50 loses its quotes, while 007, -3 and 1e5
    // keep them. A sample number made of digits alone is thus written as a JSON number.
    static const boost::regex valeur(R"re(null|true|false|(?:0|[1-9][0-9]*)(?:\.[0-9]+)?)re");
    std::string sortie;
    sortie.reserve(texte.size());
    auto debut = texte.cbegin();
    for (boost::sregex_iterator it(texte.begin(), texte.end(), chaine), fin; it != fin; ++it) {
        const boost::smatch& m = *it;
        // The text between two strings (braces, colons, blanks) is copied unchanged before the
        // string itself is handled.
        sortie.append(debut, m[0].first);
        debut = m[0].second;
        // A key is followed by its colon.
        auto apres = m[0].second;
        while (apres != texte.cend() && (*apres == ' ' || *apres == '\t'))
            ++apres;
        const bool est_cle = apres != texte.cend() && *apres == ':';
        if (!est_cle && boost::regex_match(m[1].first, m[1].second, valeur))
            sortie.append(m[1].first, m[1].second);
        else
            sortie.append(m[0].first, m[0].second);
    }
    // What follows the last string, or the whole text when it holds none.
    sortie.append(debut, texte.cend());
    return sortie;
}

std::string texte_json_echantillon(const CEchantillon_compteur& e, int hauteur_image)
{
    pt::ptree arbre;
    arbre.put("image_id", utf8(e.m_numero));
    if (!e.m_historique.empty()) {
        // Works on a copy, so the record's history keeps its unset time. A filled-in day of the
        // month is 1 to 31, so 0 marks a time never set.
        std::tm t = e.m_historique.back().m_utc;
        // An entry read from a file has no time: the present one stands in.
        if (t.tm_mday == 0)
            t = utc_calendar(
                std::chrono::floor<std::chrono::seconds>(clock_service().now().time_since_epoch()).count());
        arbre.put("modified", utf8(CString::Formatted(u"%d-%02d-%02dT%02d:%02d:%02dZ", t.tm_year + 1900, t.tm_mon + 1,
                                                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)));
    }
    arbre.put("setting", utf8(e.m_parametre.m_nom));
    // A height of 1000 pixels over a field of 100 mm gives 10; a zero field gives 0 instead of a
    // division by zero. The mm diameters use the record's own height, so both agree when the
    // caller passes the height from hauteur_image_json.
    arbre.put("px_per_mm_ratio",
              e.m_champ_mm != 0.0f ? static_cast<float>(hauteur_image) / e.m_champ_mm : 0.0f);
    // An empty tree would be written as an empty string, not an empty array, so the key is left
    // out when a list has no marks.
    if (!e.m_colonies_detectees.IsEmpty())
        ajoute_colonies_json(e, e.m_colonies_detectees, true, arbre, "automatically_counted_colonies");
    if (!e.m_colonies_ajoutees.IsEmpty())
        ajoute_colonies_json(e, e.m_colonies_ajoutees, false, arbre, "manually_counted_colonies");
    if (!e.m_colonies_supprimees.IsEmpty())
        ajoute_colonies_json(e, e.m_colonies_supprimees, true, arbre, "manually_deleted_colonies");

    std::ostringstream flux;
    // Pretty printing puts each value at the end of its own line, which json_tient_numero relies
    // on.
    pt::write_json(flux, arbre, true);
    const std::string texte = retire_guillemets_json(flux.str());
    std::string sortie;
    sortie.reserve(texte.size() + texte.size() / 16);
    // Only the writer's own line ends are met here: a line feed inside a value is already escaped
    // as a backslash and a letter.
    for (const char c : texte) {
        if (c == '\n')
            sortie += '\r';
        sortie += c;
    }
    return sortie;
}

CString nom_fichier_json(const CString& dossier, const CString& numero)
{
    // The extension is handed over apart, so that a suffix such as _2 lands before it.
    return nom_libre(join_path(dossier, nettoie_nom_fichier(numero)), {u".json"}) + u".json";
}

bool json_tient_numero(std::string_view contenu, const CString& numero)
{
    // The number's line as the writer puts it.
    pt::ptree seul;
    seul.put("image_id", utf8(numero));
    std::ostringstream flux;
    pt::write_json(flux, seul, true);
    const std::string texte = retire_guillemets_json(flux.str());
    // Cut from the key to the end of its line, which drops the indentation. The number is the only
    // value here, so no comma follows it, whereas in a full file one does.
    const size_t debut = texte.find("\"image_id\"");
    const size_t fin = texte.find('\n', debut);
    if (debut == std::string::npos || fin == std::string::npos)
        return false;
    const std::string ligne = texte.substr(debut, fin - debut);
    // Only the first occurrence is looked at. For number 12, a file holding 123 matches up to the
    // 2, but the next character is 3 and the file is turned down.
    const size_t trouve = contenu.find(ligne);
    // The whole value: followed by the end of its line, not by more of a
    // longer number.
    return trouve != std::string_view::npos &&
           (trouve + ligne.size() == contenu.size() || contenu[trouve + ligne.size()] == '\r' ||
            contenu[trouve + ligne.size()] == '\n' || contenu[trouve + ligne.size()] == ',');
}

CString fichier_json_enregistre(const CString& dossier, const CString& numero, int rang)
{
    if (rang < 1)
        return {};
    // The name is composed directly, without nom_libre, since the file sought already exists: rank
    // 1 gives N.json, rank 3 gives N_3.json.
    const CString base = join_path(dossier, nettoie_nom_fichier(numero));
    const CString fichier = (rang == 1 ? base : base + CString::Formatted(u"_%d", rang)) + u".json";
    std::string contenu;
    int erreur = 0;
    if (!read_regular_file(fichier, contenu, erreur, 64 * 1024 * 1024))
        return {};
    // The file name carries only the cleaned number, so the number written inside decides.
    if (!json_tient_numero(contenu, numero))
        return {};
    return fichier;
}

int hauteur_image_json(const CEchantillon_compteur& echantillon, int hauteur_affichee)
{
    return echantillon.m_hauteur_image > 0 ? echantillon.m_hauteur_image : hauteur_affichee;
}
