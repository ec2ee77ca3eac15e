#include "model/fichiers/images_notees.h"

#include "model/fichiers/liste_utilisateur.h"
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

// The list open as `fd` is the program's: a regular file of this user's
// that no one else may write.
bool liste_du_programme(int fd, const std::string& chemin)
{
    struct stat etat {};
    return written_only_by_this_user(fd, chemin) && ::fstat(fd, &etat) == 0 && etat.st_size <= TAILLE_MAX_LISTE;
}

int ouvre_liste(const std::string& chemin, int drapeaux)
{
    return ::open(chemin.c_str(), drapeaux | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
}

} // namespace

CString chemin_images_notees(const CString& dossier) { return chemin_liste_utilisateur(dossier, PREFIXE); }

bool est_nom_liste_images(const std::string& nom) { return est_nom_liste_utilisateur(nom, PREFIXE); }

void note_image_ecrite(const CString& image)
{
    const int barre = image.ReverseFind(u'/');
    if (image.IsEmpty() || barre < 0)
        return;
    const std::string liste = chemin_images_notees(image.Left(barre)).ToUtf8();
    const int fd = ouvre_liste(liste, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return;
    if (liste_du_programme(fd, liste))
        (void)write_all(fd, image.ToUtf8() + "\n");
    ::close(fd);
}

std::vector<CString> images_notees(const CString& dossier)
{
    std::vector<CString> images;
    const std::string liste = chemin_images_notees(dossier).ToUtf8();
    const int fd = ouvre_liste(liste, O_RDONLY);
    if (fd < 0)
        return images;
    std::string texte;
    if (liste_du_programme(fd, liste)) {
        char bloc[65536];
        for (;;) {
            const ssize_t n = ::read(fd, bloc, sizeof bloc);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            texte.append(bloc, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    std::set<std::string> vues;
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos)
            break;  // a line cut short by a crash names nothing
        const std::string ligne = texte.substr(debut, fin - debut);
        debut = fin + 1;
        if (!ligne.empty() && ligne.front() == '/' && vues.insert(ligne).second)
            images.push_back(CString::FromUtf8(ligne));
    }
    return images;
}

void reecrit_images_notees(const CString& dossier, const std::vector<CString>& restantes)
{
    const CString chemin = chemin_images_notees(dossier);
    const std::string nom = chemin.ToUtf8();
    const int fd = ouvre_liste(nom, O_RDONLY);
    if (fd < 0)
        return;  // no list of the program's: nothing to change
    const bool du_programme = liste_du_programme(fd, nom);
    ::close(fd);
    if (!du_programme)
        return;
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
