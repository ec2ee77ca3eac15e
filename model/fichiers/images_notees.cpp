#include "model/fichiers/images_notees.h"

#include "model/fichiers/liste_utilisateur.h"
#include "platform/core/codepage.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr std::string_view PREFIXE = ".working-pictures.";
// No list of pictures of the program's comes near this.
constexpr off_t TAILLE_MAX_LISTE = off_t{64} << 20;

} // namespace

CString chemin_images_notees(const CString& dossier) { return chemin_liste_utilisateur(dossier, PREFIXE); }

bool est_nom_liste_images(const std::string& nom) { return est_nom_liste_utilisateur(nom, PREFIXE); }

void note_image_ecrite(const CString& image)
{
    const int barre = image.ReverseFind(u'/');
    if (image.IsEmpty() || barre < 0)
        return;
    const std::string liste = chemin_images_notees(image.Left(barre)).ToUtf8();
    const int fd = ouvre_liste_utilisateur(liste, O_WRONLY | O_APPEND | O_CREAT, TAILLE_MAX_LISTE);
    if (fd < 0)
        return;
    (void)write_all(fd, image.ToUtf8() + "\n");
    ::close(fd);
}

std::vector<CString> images_notees(const CString& dossier)
{
    const std::string liste = chemin_images_notees(dossier).ToUtf8();
    const int fd = ouvre_liste_utilisateur(liste, O_RDONLY, TAILLE_MAX_LISTE);
    if (fd < 0)
        return {};
    const std::string texte = texte_liste_utilisateur(fd);
    ::close(fd);
    return images_de_liste(texte);
}

std::vector<CString> images_de_liste(std::string_view texte)
{
    std::vector<CString> images;
    std::set<std::string> vues;
    // A line that is not UTF-8 was never written by the program (its paths
    // are text): read, it would name another file, or one named already.
    for (const std::string& ligne : lignes_entieres(texte))
        if (!ligne.empty() && ligne.front() == '/' && is_valid_utf8(ligne) && vues.insert(ligne).second)
            images.push_back(CString::FromUtf8(ligne));
    return images;
}

void reecrit_images_notees(const CString& dossier, const std::vector<CString>& restantes)
{
    const CString chemin = chemin_images_notees(dossier);
    const std::string nom = chemin.ToUtf8();
    const int fd = ouvre_liste_utilisateur(nom, O_RDONLY, TAILLE_MAX_LISTE);
    if (fd < 0)
        return;  // no list of the program's: nothing to change
    ::close(fd);
    if (restantes.empty()) {
        (void)::unlink(nom.c_str());
        return;
    }
    std::string texte;
    for (const CString& image : restantes)
        texte += image.ToUtf8() + "\n";
    try {
        atomic_write(chemin, texte, CFile::modeNoFollow);
    } catch (const CException&) {
        // The former list stays: it names more than is left, never less.
    }
}
