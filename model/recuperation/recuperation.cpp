#include "model/recuperation/recuperation.h"

#include "model/compteur/session_compteur.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/fichiers/images_notees.h"
#include "platform/core/archive.h"

#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/identity.h"
#include "platform/core/process_stamp.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A list larger than this is not a list the program wrote.
constexpr std::uint64_t TAILLE_MAX_LISTE = 1 << 20;

std::vector<std::string> champs(const std::string& ligne)
{
    std::vector<std::string> out(1);
    for (char c : ligne) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

bool existe_fichier(const CString& chemin)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(to_fs_path(chemin), ec);
}

// The lock of the list, beside it: ".<list>.lock".
std::string verrou_liste(const CString& liste)
{
    const std::filesystem::path p = to_fs_path(liste);
    return (p.parent_path() / ("." + p.filename().string() + ".lock")).string();
}

// A list of this user's stands at the name: only then is a lock taken
// beside it (none is left in a shared folder for a list that is not there,
// nor for another member's file at its name).
bool liste_presente(const CString& chemin)
{
    struct stat etat {};
    return ::lstat(chemin.ToUtf8().c_str(), &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_uid == ::geteuid();
}

// Whether the file at `chemin` belongs to this process's user; nothing when
// there is no file.
std::optional<bool> fichier_a_moi(const CString& chemin)
{
    struct stat etat {};
    if (chemin.IsEmpty() || ::lstat(chemin.ToUtf8().c_str(), &etat) != 0)
        return std::nullopt;
    return etat.st_uid == ::geteuid();
}

// The id of the program's user (a user without a name in the system's
// database is named by its id).
uid_t uid_utilisateur()
{
    const std::string nom = identity().user_name().ToUtf8();
    std::vector<char> tampon(16384);
    passwd pw{};
    passwd* trouve = nullptr;
    if (::getpwnam_r(nom.c_str(), &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve)
        return trouve->pw_uid;
    if (!nom.empty() && std::all_of(nom.begin(), nom.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        nom.size() < 10)
        return static_cast<uid_t>(std::stoul(nom));
    return ::geteuid();
}

// Why `chemin` is no regular file of this user's with a name the program
// gives, in words; empty when it is one.
CString refus_fichier(const CString& chemin, bool (*nom_du_programme)(const CString&), uid_t proprietaire)
{
    const std::filesystem::path p = to_fs_path(chemin);
    if (!p.is_absolute() || p.filename().empty() || p.lexically_normal() != p)
        return u"is not a full path";
    if (!nom_du_programme(from_fs_path(p.filename())))
        return u"is no name the program gives";
    struct stat etat {};
    if (::lstat(p.c_str(), &etat) != 0)
        return {};  // nothing there to act on
    if (!S_ISREG(etat.st_mode)) {
        const std::string genre = name_kind_refusal(p.string());
        return CString::FromUtf8(genre.empty() ? std::string("is not a regular file") : genre);
    }
    if (etat.st_uid != proprietaire)
        return u"belongs to another user";
    return {};
}

bool dans_lieu(const CString& chemin, const std::vector<CString>& lieux)
{
    const std::filesystem::path parent = to_fs_path(chemin).parent_path();
    return std::any_of(lieux.begin(), lieux.end(), [&](const CString& lieu) {
        return !lieu.IsEmpty() && to_fs_path(lieu).lexically_normal() == parent.lexically_normal();
    });
}

bool nom_copie(const CString& nom) { return nom.GetLength() > 9 && nom.Right(9) == CString(u".recovery"); }

bool nom_image(const CString& nom) { return a_forme_image_travail(nom); }

// The file at `chemin` (never through a link) begins as every session file
// the program writes: its header, read from its first bytes alone.
bool commence_par_entete(const std::string& chemin)
{
    std::vector<std::uint8_t> debut(256);
    const int fd = open_regular(chemin, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return false;
    ssize_t lus = 0;
    do
        lus = ::read(fd, debut.data(), debut.size());
    while (lus < 0 && errno == EINTR);
    ::close(fd);
    if (lus <= 0)
        return false;
    debut.resize(static_cast<size_t>(lus));
    try {
        CMemFile octets(std::move(debut));
        CArchive ar(&octets, CArchive::load);
        CString entete;
        ar >> entete;
        return entete.view().starts_with(CSession_compteur::MAGIE);
    } catch (const CException&) {
        return false;
    }
}

// What the name of a copy was made from (reserve_copie_recuperation): the
// full path of "<name>.recovery" or "<name> (n).recovery" without its end.
CString base_nom_copie(const CString& copie)
{
    CString base = copie.Left(copie.GetLength() - 9);
    const int ouvrante = base.ReverseFind(u'(');
    if (ouvrante > 0 && base.Right(1) == CString(u")") && base.Mid(ouvrante - 1, 1) == CString(u" ")) {
        const CString n = base.Mid(ouvrante + 1, base.GetLength() - ouvrante - 2);
        if (!n.IsEmpty() && std::all_of(n.view().begin(), n.view().end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            base = base.Left(ouvrante - 1);
    }
    return base;
}

// A line of a list others could write, reduced to what no one but this
// user could have forged: a session copy of this user's, given back the
// session its name was made from when that one is beside it, else the name
// as its title. Nothing for a loss or any other line.
std::optional<CopieRecuperation> copie_d_une_ancienne_liste(const CopieRecuperation& ligne)
{
    if (ligne.perte() || !refus_fichier(ligne.copie, &nom_copie, uid_utilisateur()).IsEmpty() ||
        !commence_par_entete(ligne.copie.ToUtf8()))
        return std::nullopt;
    const CString base = base_nom_copie(ligne.copie);
    CopieRecuperation copie{ligne.compteur, CString(), base.Mid(base.ReverseFind(u'/') + 1), ligne.copie, {},
                            ligne.auteur};
    struct stat etat {};
    if (est_fichier_session(base, ligne.compteur) && ::lstat(base.ToUtf8().c_str(), &etat) == 0)
        copie.session = base;
    return copie;
}

} // namespace

CString chemin_liste_recuperation(const CString& dossier, bool donnees)
{
    return join_path(dossier, CString::FromUtf8(std::string(donnees ? "recovery." : "zent-recovery.") +
                                                std::to_string(::geteuid()) + ".lst"));
}

CString chemin_ancienne_liste_recuperation(const CString& dossier, bool donnees)
{
    return join_path(dossier, donnees ? u"recovery.lst" : u"zent-recovery.lst");
}

bool est_nom_liste_recuperation(const std::string& nom)
{
    for (const std::string_view debut : {"recovery.", "zent-recovery."}) {
        if (nom.size() <= debut.size() + 4 || !nom.starts_with(debut) || !nom.ends_with(".lst"))
            continue;
        const std::string_view uid(nom.data() + debut.size(), nom.size() - debut.size() - 4);
        if (std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return nom == "recovery.lst" || nom == "zent-recovery.lst";
}

CListe_recuperation CListe_recuperation::ancienne(CString chemin)
{
    CListe_recuperation liste(std::move(chemin));
    liste.m_ancienne = true;
    return liste;
}

bool est_fichier_session(const CString& chemin, bool compteur)
{
    const std::filesystem::path p = to_fs_path(chemin);
    std::string extension = p.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (!p.is_absolute() || p.lexically_normal() != p || extension != (compteur ? ".sca" : ".bio"))
        return false;
    struct stat etat {};
    if (::lstat(p.c_str(), &etat) != 0)
        return errno == ENOENT;  // a session since removed: saved as a new file
    return S_ISREG(etat.st_mode) && commence_par_entete(p.string());
}

RefusEntree refus_entree_recuperation(const CopieRecuperation& copie, const std::vector<CString>& lieux)
{
    const auto refus = [](const CString& chemin, const CString& cause) { return RefusEntree{chemin, cause}; };
    // "Yes" gives the session back its name: only a session file's.
    if (!copie.session.IsEmpty() && !est_fichier_session(copie.session, copie.compteur))
        return refus(copie.session, u"is no session file of its mode");
    if (!copie.perte()) {
        if (const CString cause = refus_fichier(copie.copie, &nom_copie, uid_utilisateur()); !cause.IsEmpty())
            return refus(copie.copie, cause);
        // A copy goes beside its session or into a session folder of the
        // configuration of its day, which may have changed since: it is
        // known by its name, its kind and its owner wherever it is.
    }
    for (const CString& image : copie.images) {
        if (const CString cause = refus_fichier(image, &nom_image, uid_utilisateur()); !cause.IsEmpty())
            return refus(image, cause);
        if (!dans_lieu(image, lieux))
            return refus(image, u"is outside the places of the working pictures");
        const std::vector<CString> notees = images_notees(from_fs_path(to_fs_path(image).parent_path()));
        if (std::find(notees.begin(), notees.end(), image) == notees.end())
            return refus(image, u"was not written by the program");
    }
    return {};
}

CString chemin_reserve_recuperation(const CString& liste, const CString& utilisateur)
{
    const std::filesystem::path p = to_fs_path(liste);
    std::string nom = utilisateur.ToUtf8();
    for (char& c : nom)
        if (c == '/' || c == '\0')
            c = '-';
    return from_fs_path(p.parent_path() / ("." + p.filename().string() + "." + nom + ".reserve"));
}

bool reserve_place_recuperation(const CString& reserve)
{
    const std::string chemin = reserve.ToUtf8();
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) == 0)
        return S_ISREG(etat.st_mode) && etat.st_uid == ::geteuid() && etat.st_size >= TAILLE_RESERVE_RECUPERATION;
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // This user's alone, as the list beside it: no one else may empty it.
    const bool faite = ::posix_fallocate(fd, 0, TAILLE_RESERVE_RECUPERATION) == 0 && ::fsync(fd) == 0 &&
                       ::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP) == 0;
    ::close(fd);
    if (!faite)
        ::unlink(chemin.c_str());
    return faite;
}

bool libere_place_recuperation(const CString& reserve)
{
    if (!refus_fichier(reserve, [](const CString& nom) { return nom.Right(8) == CString(u".reserve"); }, ::geteuid())
             .IsEmpty())
        return false;
    struct stat etat {};
    if (::lstat(reserve.ToUtf8().c_str(), &etat) != 0)
        return false;
    return ::unlink(reserve.ToUtf8().c_str()) == 0;
}

bool disque_plein_recuperation(const CString& reserve)
{
    struct statvfs disque {};
    const std::string dossier = to_fs_path(reserve).parent_path().string();
    if (::statvfs(dossier.c_str(), &disque) != 0)
        return false;
    return static_cast<unsigned long long>(disque.f_bavail) * disque.f_frsize <
           static_cast<unsigned long long>(TAILLE_RESERVE_RECUPERATION);
}

AuteurCopie auteur_courant()
{
    return {identity().user_name(), identity().machine_name(), current_process_stamp()};
}

DroitCopie droit_copie(const CopieRecuperation& copie, const AuteurCopie& moi)
{
    if (copie.auteur.utilisateur.IsEmpty()) {
        std::optional<bool> a_moi = fichier_a_moi(copie.copie);
        if (!a_moi && !copie.images.empty())
            a_moi = fichier_a_moi(copie.images.front());
        return a_moi.value_or(true) ? DroitCopie::proposer : DroitCopie::autre_auteur;
    }
    if (copie.auteur.utilisateur != moi.utilisateur || copie.auteur.machine != moi.machine)
        return DroitCopie::autre_auteur;
    if (copie.auteur.processus == moi.processus || process_stamp_alive(copie.auteur.processus))
        return DroitCopie::autre_programme;
    return DroitCopie::proposer;
}

CString reserve_copie_recuperation(const CString& chemin)
{
    const CString suffixe = u".recovery";
    const CString base = chemin.Right(suffixe.GetLength()) == suffixe ? chemin.Left(chemin.GetLength() - suffixe.GetLength())
                                                                      : chemin;
    for (int n = 1; n < 1000; ++n) {
        const CString essai = n == 1 ? chemin : base + CString::Formatted(u" (%d)", n) + suffixe;
        // This user's alone to write, even in a shared folder.
        const int fd = ::open(essai.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
        if (fd >= 0) {
            (void)::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP);
            ::close(fd);
            return essai;
        }
        if (errno != EEXIST)
            return CString();
    }
    return CString();
}

ReglagesRecuperation reglages_recuperation(bool sauvegarde_automatique)
{
    return {true, sauvegarde_automatique ? INTERVALLE_RECUPERATION_MS : INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS};
}

CString chemin_copie_recuperation(const CString& session, const CString& titre, const CString& dossier)
{
    if (!session.IsEmpty())
        return session + u".recovery";
    CString nom = titre.IsEmpty() ? CString(u"session") : titre;
    nom.Replace(u'/', u'_');
    return join_path(dossier, nom + u".recovery");
}

std::vector<CopieRecuperation> copies_liste_recuperation(std::string_view texte, bool douteuse)
{
    std::vector<CopieRecuperation> out;
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string_view::npos)
            fin = texte.size();
        auto c = champs(std::string(texte.substr(debut, fin - debut)));
        debut = fin + 1;
        // A copy whose trail line is owed.
        const bool ligne_due = !c[0].empty() && c[0].back() == '!';
        if (ligne_due)
            c[0].pop_back();
        // The owner, when the line has one, comes before the session.
        AuteurCopie auteur;
        if (c.size() >= 4 && (c[0] == "C+" || c[0] == "A+")) {
            auteur = {CString::FromUtf8(c[1]), CString::FromUtf8(c[2]), c[3]};
            c.erase(c.begin() + 1, c.begin() + 4);
            c[0].pop_back();
            if (auteur.utilisateur.IsEmpty())
                continue;
        }
        // A copy's line has four fields; a loss has no copy, and its kept
        // pictures follow.
        if (c.size() < 4 || (c[0] != "C" && c[0] != "A") || (c.size() > 4 && !c[3].empty()))
            continue;
        CopieRecuperation copie{c[0] == "C", CString::FromUtf8(c[1]), CString::FromUtf8(c[2]), CString::FromUtf8(c[3]),
                                {}, auteur, ligne_due && !c[3].empty()};
        for (size_t i = 4; i < c.size(); ++i)
            if (!c[i].empty())
                copie.images.push_back(CString::FromUtf8(c[i]));
        if (copie.perte() && copie.session.IsEmpty() && copie.titre.IsEmpty())
            continue;
        if (douteuse) {
            if (std::optional<CopieRecuperation> sure = copie_d_une_ancienne_liste(copie))
                out.push_back(std::move(*sure));
            continue;
        }
        out.push_back(std::move(copie));
    }
    return out;
}

std::vector<CopieRecuperation> CListe_recuperation::lit_tout(bool* du_programme) const
{
    std::string texte;
    bool douteuse = false;
    if (du_programme) {
        // Nothing at the name: the list this program will make.
        struct stat etat {};
        *du_programme = ::lstat(m_chemin.ToUtf8().c_str(), &etat) != 0 && errno == ENOENT;
    }
    try {
        CFile fichier;
        if (!fichier.Open(m_chemin, CFile::modeRead | CFile::shareDenyWrite | CFile::modeNoFollow))
            return {};
        // Only a list this user's program wrote, which no one else could
        // have written a line of, names its copies: any other names nothing,
        // but for the copies of this user's that an earlier version's list
        // names.
        const bool a_moi = written_only_by_this_user(fichier.m_hFile, m_chemin.ToUtf8());
        if (!a_moi && !m_ancienne)
            return {};
        if (du_programme)
            *du_programme = a_moi;
        douteuse = !a_moi;
        const std::uint64_t taille = fichier.GetLength();
        if (taille > TAILLE_MAX_LISTE)
            return {};
        texte.resize(static_cast<size_t>(taille));
        texte.resize(fichier.Read(texte.data(), static_cast<UINT>(taille)));
    } catch (const CException&) {
        return {};
    }
    return copies_liste_recuperation(texte, douteuse);
}

std::vector<CopieRecuperation> CListe_recuperation::lit(bool* du_programme) const
{
    std::vector<CopieRecuperation> out;
    for (CopieRecuperation& c : lit_tout(du_programme))
        if (c.perte() || existe_fichier(c.copie))
            out.push_back(std::move(c));
    return out;
}

std::string texte_liste_recuperation(const std::vector<CopieRecuperation>& copies)
{
    std::string texte;
    for (const CopieRecuperation& c : copies) {
        // A tab or a line end in a title would split the line.
        auto propre = [](CString t) {
            t.Replace(u'\t', u' ');
            t.Replace(u'\n', u' ');
            t.Replace(u'\r', u' ');
            return t.ToUtf8();
        };
        texte += c.compteur ? "C" : "A";
        if (!c.auteur.utilisateur.IsEmpty())
            texte += "+";
        if (c.ligne_due && !c.perte())
            texte += "!";
        if (!c.auteur.utilisateur.IsEmpty())
            texte += "\t" + propre(c.auteur.utilisateur) + '\t' + propre(c.auteur.machine) + '\t' +
                     propre(CString::FromUtf8(c.auteur.processus));
        texte += '\t' + propre(c.session) + '\t' + propre(c.titre) + '\t' +
                 propre(c.copie);
        for (const CString& image : c.images)
            texte += '\t' + propre(image);
        texte += '\n';
    }
    return texte;
}

void CListe_recuperation::ecrit(const std::vector<CopieRecuperation>& copies) const
{
    // An empty list goes; where it cannot (a link to the list), it is
    // emptied through the rule of every write. Anything else at the name (a
    // device, a pipe) stays as it is.
    if (copies.empty() && remove_replaceable(m_chemin.ToUtf8(), OwnLink::keep) == 0)
        return;
    atomic_write(m_chemin, texte_liste_recuperation(copies), CFile::modeNoFollow | CFile::modeOwnFile);
}

void CListe_recuperation::note(const CopieRecuperation& copie) const
{
    const FileLock verrou(verrou_liste(m_chemin));
    if (!verrou.locked())
        throw CFileException(CFileException::sharingViolation, -1, m_chemin);
    bool du_programme = false;
    std::vector<CopieRecuperation> copies = lit(&du_programme);
    // Another's list, or one others may write, is never written over; nor
    // is a list of the earlier versions.
    if (!du_programme || m_ancienne)
        throw CFileException(CFileException::accessDenied, EACCES, m_chemin);
    std::erase_if(copies, [&](const CopieRecuperation& c) {
        return copie.perte() ? c == copie : c.copie == copie.copie;
    });
    copies.push_back(copie);
    ecrit(copies);
}

bool CListe_recuperation::retire(const CString& copie) const
{
    // Without the lock the copy still goes; its line is skipped at the next
    // reading.
    std::optional<FileLock> verrou;
    if (liste_presente(m_chemin))
        verrou.emplace(verrou_liste(m_chemin));
    bool du_programme = false;
    std::vector<CopieRecuperation> copies = lit(&du_programme);
    // Only a copy the program could have written goes: a file of this
    // user's with a copy's name; a link and the file it leads to stay. A
    // copy already gone (removed through another list naming it) leaves
    // this list too.
    struct stat etat {};
    const bool partie = ::lstat(copie.ToUtf8().c_str(), &etat) != 0 && errno == ENOENT;
    if (!partie && (!refus_fichier(copie, &nom_copie, uid_utilisateur()).IsEmpty() ||
                    remove_replaceable(copie.ToUtf8(), OwnLink::keep) != 0))
        return false;
    if (!verrou || !verrou->locked() || !du_programme)
        return true;
    // A list that never held it is not written.
    if (std::none_of(copies.begin(), copies.end(), [&](const CopieRecuperation& c) { return c.copie == copie; }))
        return true;
    std::erase_if(copies, [&](const CopieRecuperation& c) { return c.copie == copie; });
    try {
        ecrit(copies);
    } catch (const CException&) {
        // The copy is gone: its line is skipped at the next reading.
    }
    return true;
}

std::vector<CopieRecuperation> CListe_recuperation::manquantes() const
{
    std::vector<CopieRecuperation> out;
    if (m_ancienne)
        return out;
    bool du_programme = false;
    for (CopieRecuperation& c : lit_tout(&du_programme)) {
        struct stat etat {};
        if (du_programme && !c.perte() && ::lstat(c.copie.ToUtf8().c_str(), &etat) != 0 && errno == ENOENT)
            out.push_back(std::move(c));
    }
    return out;
}

void CListe_recuperation::oublie_manquantes() const
{
    if (!liste_presente(m_chemin))
        return;
    const FileLock verrou(verrou_liste(m_chemin));
    if (!verrou.locked() || m_ancienne)
        return;
    bool du_programme = false;
    const std::vector<CopieRecuperation> copies = lit(&du_programme);
    if (!du_programme)
        return;
    try {
        ecrit(copies);
    } catch (const CException&) {
        // Told again at the next start.
    }
}

void CListe_recuperation::oublie_perte(const CopieRecuperation& perte) const
{
    if (!liste_presente(m_chemin))
        return;
    const FileLock verrou(verrou_liste(m_chemin));
    if (!verrou.locked())
        return;
    bool du_programme = false;
    std::vector<CopieRecuperation> copies = lit(&du_programme);
    if (!du_programme || std::erase(copies, perte) == 0)
        return;
    try {
        ecrit(copies);
    } catch (const CException&) {
        // Told again at the next start.
    }
}
