#include "model/session/copies_de_cote.h"

#include "model/fichiers/liste_utilisateur.h"
#include "platform/core/file.h"
#include "platform/core/process_stamp.h"
#include "platform/core/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view PREFIXE = ".set-aside.";
// No list of the program's comes near this: a line a save at work.
constexpr off_t TAILLE_MAX_LISTE = off_t{4} << 20;

std::mutex& verrou_dossier()
{
    static std::mutex m;
    return m;
}

CString& dossier_courant()
{
    static CString d;
    return d;
}

CString dossier()
{
    std::lock_guard<std::mutex> l(verrou_dossier());
    return dossier_courant();
}

using Ligne = CopieDeCoteNotee;

// The list of `dossier`, open and locked against the other programs of the
// same user; -1 when there is none of the program's (or, with `cree`, none
// could be made).
int ouvre_liste(const CString& dossier, bool cree)
{
    const std::string chemin = chemin_liste_copies_de_cote(dossier).ToUtf8();
    const int fd = ouvre_liste_utilisateur(chemin, O_RDWR | (cree ? O_CREAT : 0), TAILLE_MAX_LISTE);
    // Held only while a line is added or the list rewritten.
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<Ligne> lit_lignes(int fd) { return copies_de_cote_de_texte(texte_liste_utilisateur(fd)); }

// The list now holds `lignes` only, in place (the lock is on the file).
void reecrit_lignes(int fd, const std::vector<Ligne>& lignes)
{
    std::string texte;
    for (const Ligne& l : lignes)
        texte += l.processus + "\t" + l.copie + "\n";
    if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0)
        (void)write_all(fd, texte);
}

} // namespace

void definit_dossier_copies_de_cote(const CString& dossier)
{
    std::lock_guard<std::mutex> l(verrou_dossier());
    dossier_courant() = dossier;
}

CString chemin_liste_copies_de_cote(const CString& dossier) { return chemin_liste_utilisateur(dossier, PREFIXE); }

bool est_nom_liste_copies_de_cote(const std::string& nom) { return est_nom_liste_utilisateur(nom, PREFIXE); }

void note_copie_de_cote(const std::string& copie)
{
    const CString d = dossier();
    if (d.IsEmpty() || copie.find('\n') != std::string::npos)
        return;
    const int fd = ouvre_liste(d, true);
    if (fd < 0)
        return;
    if (::lseek(fd, 0, SEEK_END) >= 0)
        (void)write_all(fd, current_process_stamp() + "\t" + copie + "\n");
    ::close(fd);
}

void oublie_copie_de_cote(const std::string& copie)
{
    const CString d = dossier();
    if (d.IsEmpty())
        return;
    const int fd = ouvre_liste(d, false);
    if (fd < 0)
        return;
    std::vector<Ligne> lignes = lit_lignes(fd);
    const auto fin = std::remove_if(lignes.begin(), lignes.end(), [&](const Ligne& l) { return l.copie == copie; });
    if (fin != lignes.end()) {
        lignes.erase(fin, lignes.end());
        reecrit_lignes(fd, lignes);
    }
    ::close(fd);
}

std::vector<CopieDeCoteNotee> copies_de_cote_notees(const CString& dossier)
{
    std::vector<CopieDeCoteNotee> notees;
    const int fd = ouvre_liste(dossier, false);
    if (fd < 0)
        return notees;
    notees = lit_lignes(fd);
    ::close(fd);
    return notees;
}

std::vector<CopieDeCoteNotee> copies_de_cote_de_texte(std::string_view texte)
{
    std::vector<CopieDeCoteNotee> lignes;
    for (const std::string& ligne : lignes_entieres(texte)) {
        const size_t tab = ligne.find('\t');
        if (tab != std::string::npos && tab + 1 < ligne.size() && ligne[tab + 1] == '/')
            lignes.push_back({ligne.substr(0, tab), ligne.substr(tab + 1)});
    }
    return lignes;
}

int efface_copies_de_cote_laissees(const CString& dossier)
{
    const int fd = ouvre_liste(dossier, false);
    if (fd < 0)
        return 0;
    int effacees = 0;
    std::vector<Ligne> restantes;
    for (const Ligne& l : lit_lignes(fd)) {
        if (process_stamp_alive(l.processus)) {
            restantes.push_back(l);
            continue;
        }
        // Only the regular file of this user's at that name: a link, a
        // folder or another user's file put there since is left as it is.
        struct stat etat {};
        if (::lstat(l.copie.c_str(), &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_uid == ::geteuid() &&
            remove_replaceable(l.copie, OwnLink::keep) == 0)
            ++effacees;
    }
    reecrit_lignes(fd, restantes);
    ::close(fd);
    return effacees;
}
