#include "model/fichiers/noms_tenus.h"

#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Enough for every name of the user's lists many times over; a longer note
// is no note of the program's.
constexpr std::size_t k_taille_max = 64 * 1024;
// The lines kept: the latest ones.
constexpr std::size_t k_lignes_max = 64;

std::vector<std::string> lignes_notees(const CString& dossier)
{
    std::string texte;
    int erreur = 0;
    if (!read_regular_file(chemin_noms_tenus(dossier), texte, erreur, k_taille_max, O_NOFOLLOW))
        return {};
    std::vector<std::string> lignes;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        const std::size_t fin = std::min(texte.find('\n', debut), texte.size());
        if (fin > debut)
            lignes.push_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return lignes;
}

// The line a note keeps for what stands at `chemin` now: empty when nothing
// stands there.
std::string ligne_nom_tenu(const CString& chemin)
{
    struct stat etat {};
    if (chemin.IsEmpty() || ::lstat(chemin.ToUtf8().c_str(), &etat) != 0)
        return {};
    // A name holding a line break could not be told from two lines.
    const std::string nom = chemin.ToUtf8();
    if (nom.find('\n') != std::string::npos)
        return {};
    // An inode number is given again once freed: the time the thing was
    // made (or last changed by its holder) tells a new one from it.
    return nom + '\t' + std::to_string(etat.st_dev) + '\t' + std::to_string(etat.st_ino) + '\t' +
           std::to_string(etat.st_uid) + '\t' + std::to_string(etat.st_mode) + '\t' +
           std::to_string(etat.st_ctim.tv_sec) + '.' + std::to_string(etat.st_ctim.tv_nsec);
}

} // namespace

CString chemin_noms_tenus(const CString& dossier) { return join_path(dossier, u"held-names.lst"); }

bool nom_tenu_deja_signale(const CString& dossier, const CString& chemin)
{
    const std::string ligne = ligne_nom_tenu(chemin);
    if (ligne.empty())
        return false;
    const std::vector<std::string> lignes = lignes_notees(dossier);
    return std::find(lignes.begin(), lignes.end(), ligne) != lignes.end();
}

void note_nom_tenu_signale(const CString& dossier, const CString& chemin)
{
    const std::string ligne = ligne_nom_tenu(chemin);
    if (ligne.empty())
        return;
    std::vector<std::string> lignes = lignes_notees(dossier);
    // What stood at that name before is no longer there.
    const std::string debut = chemin.ToUtf8() + '\t';
    std::erase_if(lignes, [&](const std::string& l) { return l.starts_with(debut); });
    lignes.push_back(ligne);
    if (lignes.size() > k_lignes_max)
        lignes.erase(lignes.begin(), lignes.end() - static_cast<long>(k_lignes_max));
    std::string texte;
    for (const std::string& l : lignes)
        texte += l + '\n';
    try {
        atomic_write(chemin_noms_tenus(dossier), texte, CFile::modeNoFollow);
    } catch (const CException&) {
        // Told again at the next start.
    }
}
