/*
 * Names, opens and reads a list that belongs to one user. A reader opens it, takes its text,
 * closes the descriptor and then cuts the text into lines; the descriptor belongs to the caller
 * once the opening has succeeded.
 */
#include "model/fichiers/liste_utilisateur.h"

#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CString chemin_liste_utilisateur(const CString& dossier, std::string_view prefixe)
{
    return join_path(dossier, CString::FromUtf8(std::string(prefixe) + std::to_string(::geteuid())));
}

bool est_nom_liste_utilisateur(const std::string& nom, std::string_view prefixe)
{
    if (!nom.starts_with(prefixe) || nom.size() == prefixe.size())
        return false;
    return std::all_of(nom.begin() + static_cast<std::ptrdiff_t>(prefixe.size()), nom.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int ouvre_liste_utilisateur(const std::string& chemin, int drapeaux, off_t taille_max)
{
    // The mode 0600 matters only when the caller passes O_CREAT and the file is new.
    const int fd = ::open(chemin.c_str(), drapeaux | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat etat {};
    // The checks come after the opening, on the descriptor. A refusal closes it here, so a caller
    // that gets -1 has nothing to close.
    if (!written_only_by_this_user(fd, chemin) || ::fstat(fd, &etat) != 0 || etat.st_size > taille_max) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string texte_liste_utilisateur(int fd)
{
    std::string texte;
    char bloc[65536];
    for (off_t position = 0;;) {
        // pread keeps its own position, so the text starts at byte 0 wherever the descriptor's
        // offset stands.
        const ssize_t n = ::pread(fd, bloc, sizeof bloc, position);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        texte.append(bloc, static_cast<size_t>(n));
        position += n;
    }
    return texte;
}

std::vector<std::string> lignes_entieres(std::string_view texte)
{
    std::vector<std::string> lignes;
    // "a\nb\nc" gives "a" and "b". An empty line is kept as an empty string, which callers must
    // expect.
    for (size_t debut = 0; debut < texte.size();) {
        const size_t fin = texte.find('\n', debut);
        if (fin == std::string_view::npos)
            break;
        lignes.emplace_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return lignes;
}
