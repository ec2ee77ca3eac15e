/*
 * Lists the pictures of a batch folder, reads the manual count out of a picture's name and sets it
 * against the automatic count in a comment. nom_lot gives the stem that compte_manuel_nom parses.
 * The automatic count and the counted percentage both come from the sample's volumes, each with
 * its own answer for a zero divisor.
 */
#include "model/compteur/commandes_compteur.h"

#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

CString minuscules(CString texte)
{
    texte.MakeLower();
    return texte;
}

} // namespace

int compte_manuel_nom(const CString& nom)
{
    const int souligne = nom.ReverseFind(u'_');
    if (souligne < 0)
        return 0;
    const std::string chiffres = nom.Mid(souligne + 1).ToUtf8();
    int valeur = 0;
    // Only the leading digits matter: "boite_12b" gives 12. A number too large for an int is an
    // error and gives 0, as no number does.
    const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), valeur);
    (void)fin;
    return erreur == std::errc() ? valeur : 0;
}

CString commentaire_lot(int manuel, double automatique, double pourcentage)
{
    CString texte = CString::Formatted(u"manuel : %d : auto : %f : aire : %f%%", manuel, automatique, pourcentage);
    // The difference is a fraction of the manual count, not a percentage: 50 by hand and 45
    // automatic give 0.1.
    if (manuel != 0)
        texte += CString::Formatted(u" : diff : %f", std::fabs(manuel - automatique) / manuel);
    else if (automatique != 0)
        texte += u" : diff : compte auto != 0";
    else
        texte += CString::Formatted(u" : diff : %f", 0.0);
    return texte;
}

double compte_automatique_lot(const CEchantillon_compteur& e)
{
    const int compte = e.m_parametre.m_milieu == 5 ? e.m_ufc_classe[1] : e.m_nombre_ufc;
    if (e.m_volume == 0.0f)
        return compte;
    // Scales by volume: 40 colonies in 25 of 100 inoculated give 40 * 100 / 25 = 160.
    return static_cast<double>(compte) * static_cast<double>(e.m_parametre.m_volume_inocule) /
           static_cast<double>(e.m_volume);
}

double pourcentage_lot(const CEchantillon_compteur& e)
{
    const double reference = e.m_parametre.m_volume_inocule;
    return reference == 0.0 ? 0.0 : static_cast<double>(e.m_volume) * 100.0 / reference;
}

CString nom_lot(const std::filesystem::path& fichier) { return from_fs_path(fichier.stem()); }

std::vector<std::filesystem::path> fichiers_lot(const std::filesystem::path& dossier, int code_milieu)
{
    std::vector<std::filesystem::path> resultat;
    for (const char16_t* extension : {u".png", u".bmp", u".jpg"}) {
        std::vector<std::filesystem::path> groupe;
        std::error_code erreur;
        // The error code replaces exceptions: an unreadable folder gives no files, and an error
        // midway ends this pass but keeps the files already found.
        for (std::filesystem::directory_iterator it(dossier, erreur), fin; !erreur && it != fin; it.increment(erreur)) {
            std::error_code e;
            if (!it->is_regular_file(e))
                continue;
            const std::filesystem::path& chemin = it->path();
            if (minuscules(from_fs_path(chemin.extension())) != extension)
                continue;
            if (code_milieu == 23 && nom_lot(chemin).Right(4) == u" (2)")
                continue;
            groupe.push_back(chemin);
        }
        // Names equal without case fall back on the full path, so the order stays the same from
        // run to run.
        std::ranges::sort(groupe, [](const auto& a, const auto& b) {
            const CString na = minuscules(from_fs_path(a.filename()));
            const CString nb = minuscules(from_fs_path(b.filename()));
            return na == nb ? a < b : na < nb;
        });
        resultat.insert(resultat.end(), groupe.begin(), groupe.end());
    }
    return resultat;
}
