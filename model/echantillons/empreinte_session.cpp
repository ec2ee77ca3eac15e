#include "model/echantillons/empreinte_session.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "model/echantillons/fichier_session.h"
#include "platform/core/file_lock.h"
#include "security/audit/sha256_fichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Two forms. The first: the session's length and the SHA-256 of its bytes.
// The second, written after an append or the rewrite of the last record:
// the same, but with the 4 bytes of the session's record count (which every
// append changes, near the start of the file) stated apart, in hexadecimal,
// and read as zeros by the SHA-256; so that the digest of the bytes before
// the appended record, kept in memory, is brought up to date from the
// appended bytes alone. Every byte of the file is held either way.
constexpr std::string_view EN_TETE = "ZENT session digest 1\n";
constexpr std::string_view EN_TETE_COMPTE = "ZENT session digest 2\n";
constexpr std::size_t TAILLE_MAX_EMPREINTE = 4096;
constexpr std::size_t OCTETS_COMPTE = 4;

struct Empreinte {
    unsigned long long longueur = 0;
    std::string sha256;
    // Second form: where the record count stands, and its bytes.
    std::optional<unsigned long long> position_compte;
    std::string octets_compte;  // 8 hex digits
};

std::string hex(std::span<const std::uint8_t> octets)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string t;
    for (const std::uint8_t o : octets) {
        t += HEX[o >> 4];
        t += HEX[o & 15];
    }
    return t;
}

std::string texte_empreinte(unsigned long long longueur, const std::string& sha)
{
    return std::string(EN_TETE) + "length " + std::to_string(longueur) + "\nsha256 " + sha + "\n";
}

std::string texte_empreinte_compte(unsigned long long longueur, unsigned long long position,
                                   std::span<const std::uint8_t> compte, const std::string& sha)
{
    return std::string(EN_TETE_COMPTE) + "length " + std::to_string(longueur) + "\ncount " +
           std::to_string(position) + " " + hex(compte) + "\nsha256 " + sha + "\n";
}

// A number then `fin`, at the start of `t`; `t` moves past them.
bool nombre(std::string_view& t, char fin, unsigned long long& n)
{
    const size_t f = t.find(fin);
    if (f == std::string_view::npos || f == 0)
        return false;
    const auto [p, erreur] = std::from_chars(t.data(), t.data() + f, n);
    if (erreur != std::errc() || p != t.data() + f)
        return false;
    t.remove_prefix(f + 1);
    return true;
}

bool prefixe(std::string_view& t, std::string_view mot)
{
    if (t.substr(0, mot.size()) != mot)
        return false;
    t.remove_prefix(mot.size());
    return true;
}

bool hexadecimal(std::string_view t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A digest file's content: nothing when it is not the program's
// (`du_programme` false) or does not read.
std::optional<Empreinte> analyse_empreinte(std::string_view octets, bool& du_programme)
{
    const bool compte = octets.substr(0, EN_TETE_COMPTE.size()) == EN_TETE_COMPTE;
    du_programme = compte || octets.substr(0, EN_TETE.size()) == EN_TETE;
    if (!du_programme)
        return std::nullopt;
    // "length <n>\n", for the second form "count <offset> <8 hex digits>\n",
    // then "sha256 <64 hex digits>\n", nothing more.
    std::string_view reste = octets.substr(EN_TETE.size());
    Empreinte e;
    if (!prefixe(reste, "length ") || !nombre(reste, '\n', e.longueur))
        return std::nullopt;
    if (compte) {
        unsigned long long position = 0;
        if (!prefixe(reste, "count ") || !nombre(reste, ' ', position) || reste.size() < 2 * OCTETS_COMPTE + 1 ||
            reste[2 * OCTETS_COMPTE] != '\n' || !hexadecimal(reste.substr(0, 2 * OCTETS_COMPTE)) ||
            position > e.longueur || e.longueur - position < OCTETS_COMPTE)
            return std::nullopt;
        e.position_compte = position;
        e.octets_compte = std::string(reste.substr(0, 2 * OCTETS_COMPTE));
        reste.remove_prefix(2 * OCTETS_COMPTE + 1);
    }
    if (reste.size() != 7 + 64 + 1 || !prefixe(reste, "sha256 ") || reste.back() != '\n' ||
        !hexadecimal(reste.substr(0, 64)))
        return std::nullopt;
    e.sha256 = std::string(reste.substr(0, 64));
    return e;
}

// Adds the bytes [debut, fin) of the open file to `sha`, the record count's
// bytes (when `position_compte` is given) read as zeros; `point`, when
// given and within the range, receives the state at offset `a`.
// With `interruptible`, an end of the program asked meanwhile (a signal)
// stops the hashing at once: a check never holds the program's end.
bool hache_fichier(int fd, std::uint64_t debut, std::uint64_t fin, std::optional<std::uint64_t> position_compte,
                   Sha256Progressif& sha, std::optional<std::uint64_t> a = std::nullopt,
                   Sha256Progressif* point = nullptr, bool interruptible = false,
                   AvancementVerification* avancement = nullptr)
{
    std::vector<std::uint8_t> bloc(1 << 20);
    std::uint64_t ici = debut;
    if (point && a && *a == ici)
        *point = sha;
    while (ici < fin) {
        if (interruptible && (end_requested() || (avancement && avancement->annulee)))
            return false;
        std::uint64_t n = std::min<std::uint64_t>(bloc.size(), fin - ici);
        // Stop at the kept point, to keep the state there.
        if (point && a && *a > ici && *a < ici + n)
            n = *a - ici;
        const ssize_t lu = ::pread(fd, bloc.data(), static_cast<size_t>(n), static_cast<off_t>(ici));
        if (lu < 0 && errno == EINTR)
            continue;
        if (lu <= 0)
            return false;
        const std::uint64_t m = static_cast<std::uint64_t>(lu);
        if (position_compte)
            for (std::uint64_t k = std::max(*position_compte, ici); k < std::min(*position_compte + OCTETS_COMPTE, ici + m);
                 ++k)
                bloc[static_cast<size_t>(k - ici)] = 0;
        if (!sha.ajoute(std::span(bloc.data(), static_cast<size_t>(m))))
            return false;
        ici += m;
        if (avancement)
            avancement->fait = ici - debut;
        if (point && a && *a == ici)
            *point = sha;
    }
    return true;
}

// The bytes the holes of the open file of `longueur` bytes hold together,
// as the file system tells them (0 where it keeps no holes or cannot say);
// counted no further than `assez`.
std::uint64_t octets_en_trous(int fd, std::uint64_t longueur, std::uint64_t assez)
{
    std::uint64_t total = 0;
    off_t ici = 0;
    while (static_cast<std::uint64_t>(ici) < longueur && total <= assez) {
        const off_t trou = ::lseek(fd, ici, SEEK_HOLE);
        if (trou < 0 || static_cast<std::uint64_t>(trou) >= longueur)
            break;
        const off_t donnees = ::lseek(fd, trou, SEEK_DATA);
        const std::uint64_t fin =
            donnees < 0 ? longueur : std::min<std::uint64_t>(static_cast<std::uint64_t>(donnees), longueur);
        total += fin - static_cast<std::uint64_t>(trou);
        if (donnees < 0)
            break;
        ici = donnees;
    }
    return total;
}

// Holes that together hold more zeros than any session of the program's:
// however they are split, they are no part of one.
bool trous_etrangers(int fd, std::uint64_t longueur)
{
    return octets_en_trous(fd, longueur, OCTETS_ZEROS_MAX_SESSION) > OCTETS_ZEROS_MAX_SESSION;
}

// What stands at the digest file's name.
enum class Presence { aucune, programme, autre };

// The digest file's content: nothing when absent, unreadable or not the
// program's. `presence`: nothing at the name, a regular file in the
// program's form (which may not read), or anything else. A link is not
// followed: whatever it leads to is not this session's digest.
std::optional<Empreinte> lit_empreinte(const CString& session, Presence& presence)
{
    const std::string chemin = chemin_empreinte(session).ToUtf8();
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) != 0) {
        presence = errno == ENOENT ? Presence::aucune : Presence::autre;
        return std::nullopt;
    }
    presence = Presence::autre;
    if (!S_ISREG(etat.st_mode))
        return std::nullopt;
    std::string octets;
    int erreur = 0;
    if (!read_regular_file(chemin, octets, erreur, TAILLE_MAX_EMPREINTE, O_NOFOLLOW))
        return std::nullopt;
    bool du_programme = false;
    std::optional<Empreinte> e = analyse_empreinte(octets, du_programme);
    if (du_programme)
        presence = Presence::programme;
    return e;
}

std::optional<unsigned long long> longueur_fichier(const CString& chemin)
{
    struct stat st {};
    if (::stat(chemin.ToUtf8().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<unsigned long long>(st.st_size);
}

// What the program hashed of each session file it appended to in this run:
// the state of the digest at the start of the last record written and at
// the end of the file, with the file's identity and length then. The next
// append or rewrite of the last record starts at one of those points and
// hashes only the bytes it wrote.
struct Suivi {
    dev_t appareil = 0;
    ino_t inode = 0;
    std::uint64_t longueur = 0;
    std::uint64_t position_compte = 0;
    std::map<std::uint64_t, Sha256Progressif> points;
};

std::mutex& verrou_suivis()
{
    static std::mutex m;
    return m;
}

std::map<std::string, Suivi>& suivis()
{
    static std::map<std::string, Suivi> s;
    return s;
}

std::string cle_suivi(const CString& session)
{
    std::error_code erreur;
    const std::filesystem::path p = std::filesystem::weakly_canonical(to_fs_path(session), erreur);
    return erreur ? session.ToUtf8() : p.string();
}

void oublie_suivi(const CString& session)
{
    std::lock_guard<std::mutex> l(verrou_suivis());
    suivis().erase(cle_suivi(session));
}

// No digest file at that name, or the program's: it may be written.
bool empreinte_remplacable(const CString& session)
{
    Presence presence = Presence::autre;
    (void)lit_empreinte(session, presence);
    return presence != Presence::autre;
}

// Writes the digest file: a link that takes its name meanwhile is replaced
// itself, never written through.
void ecrit_empreinte(const CString& chemin, const std::string& texte)
{
    atomic_write(chemin, texte, CFile::modeNoFollow);
}

// Removes the program's own digest file (never a link, nor what it leads
// to).
void retire_empreinte(const CString& chemin)
{
    struct stat etat {};
    if (::lstat(chemin.ToUtf8().c_str(), &etat) == 0 && S_ISREG(etat.st_mode))
        (void)remove_replaceable(chemin.ToUtf8(), OwnLink::keep);
}

} // namespace

CString chemin_empreinte(const CString& session) { return session + u".digest"; }

bool session_creuse(const CString& session)
{
    const int fd = open_regular(session.ToUtf8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool creuse = ::fstat(fd, &st) == 0 && trous_etrangers(fd, static_cast<std::uint64_t>(st.st_size));
    ::close(fd);
    return creuse;
}

EtatEmpreinte verifie_empreinte_session(const CString& session, AvancementVerification* avancement)
{
    Presence presence = Presence::aucune;
    const std::optional<Empreinte> e = lit_empreinte(session, presence);
    if (!e)
        // A digest file of the program's that no longer reads is a change too.
        return presence == Presence::aucune     ? EtatEmpreinte::absente
               : presence == Presence::programme ? EtatEmpreinte::changee
                                                 : EtatEmpreinte::etrangere;
    const std::optional<unsigned long long> longueur = longueur_fichier(session);
    // Only a length the program can write is hashed: no session of its
    // comes near the bound, so a longer one changed, whatever its digest says.
    if (!longueur || *longueur != e->longueur || *longueur > OCTETS_MAX_SESSION)
        return EtatEmpreinte::changee;
    const int fd = open_regular(session.ToUtf8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return EtatEmpreinte::changee;
    // Holes holding more zeros than any session of the program's (a sparse
    // tail added to it, or many holes) are told at once: hashing them would
    // take minutes.
    if (trous_etrangers(fd, *longueur)) {
        ::close(fd);
        return EtatEmpreinte::changee;
    }
    std::uint8_t compte[OCTETS_COMPTE] = {};
    Sha256Progressif sha;
    if (avancement)
        avancement->total = *longueur;
    const bool lu = (!e->position_compte || ::pread(fd, compte, OCTETS_COMPTE, static_cast<off_t>(*e->position_compte)) ==
                                                static_cast<ssize_t>(OCTETS_COMPTE)) &&
                    hache_fichier(fd, 0, *longueur, e->position_compte, sha, std::nullopt, nullptr, true, avancement);
    ::close(fd);
    const bool compte_conforme = !e->position_compte || hex(compte) == e->octets_compte;
    return lu && compte_conforme && sha.valeur() == e->sha256 ? EtatEmpreinte::conforme : EtatEmpreinte::changee;
}

EtatEmpreinte verifie_empreinte_session(std::span<const std::uint8_t> session, std::string_view empreinte)
{
    bool du_programme = false;
    const std::optional<Empreinte> e = analyse_empreinte(empreinte, du_programme);
    if (!e)
        return du_programme ? EtatEmpreinte::changee
                            : empreinte.empty() ? EtatEmpreinte::absente : EtatEmpreinte::etrangere;
    if (session.size() != e->longueur)
        return EtatEmpreinte::changee;
    if (!e->position_compte)
        return sha256_octets(session) == e->sha256 ? EtatEmpreinte::conforme : EtatEmpreinte::changee;
    const size_t p = static_cast<size_t>(*e->position_compte);
    const std::uint8_t zeros[OCTETS_COMPTE] = {};
    Sha256Progressif sha;
    sha.ajoute(session.subspan(0, p));
    sha.ajoute(zeros);
    sha.ajoute(session.subspan(p + OCTETS_COMPTE));
    return hex(session.subspan(p, OCTETS_COMPTE)) == e->octets_compte && sha.valeur() == e->sha256
               ? EtatEmpreinte::conforme
               : EtatEmpreinte::changee;
}

std::string texte_empreinte_session(std::span<const std::uint8_t> session)
{
    return texte_empreinte(session.size(), sha256_octets(session));
}

void note_empreinte_session(const CString& session)
{
    oublie_suivi(session);
    const CString chemin = chemin_empreinte(session);
    if (!empreinte_remplacable(session))
        return;  // someone else's file, or a link, at that name
    try {
        const std::optional<unsigned long long> longueur = longueur_fichier(session);
        const std::optional<std::string> sha = sha256_fichier(session.ToUtf8());
        if (longueur && sha) {
            ecrit_empreinte(chemin, texte_empreinte(*longueur, *sha));
            return;
        }
    } catch (const CException&) {
    }
    retire_empreinte(chemin);
}

void note_empreinte_session_ajout(const CString& session, std::uint64_t debut, std::uint64_t position_compte)
{
    const CString chemin = chemin_empreinte(session);
    if (!empreinte_remplacable(session))
        return;  // someone else's file at that name
    const std::string cle = cle_suivi(session);
    std::lock_guard<std::mutex> l(verrou_suivis());
    const int fd = open_regular(session.ToUtf8(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    bool fait = false;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && position_compte + OCTETS_COMPTE <= debut &&
        debut <= static_cast<std::uint64_t>(st.st_size)) {
        const std::uint64_t longueur = static_cast<std::uint64_t>(st.st_size);
        Suivi suivi;
        suivi.appareil = st.st_dev;
        suivi.inode = st.st_ino;
        suivi.longueur = longueur;
        suivi.position_compte = position_compte;
        Sha256Progressif sha;
        Sha256Progressif au_debut;
        bool lu = false;
        const auto ancien = suivis().find(cle);
        if (ancien != suivis().end() && ancien->second.appareil == st.st_dev && ancien->second.inode == st.st_ino &&
            ancien->second.position_compte == position_compte && ancien->second.points.count(debut) != 0) {
            // Only what was written since the kept point.
            au_debut = ancien->second.points.at(debut);
            sha = au_debut;
            lu = hache_fichier(fd, debut, longueur, std::nullopt, sha);
        } else {
            // Once per run and file: the whole file, the state at the start
            // of the record just written kept on the way.
            lu = hache_fichier(fd, 0, longueur, position_compte, sha, debut, &au_debut);
        }
        std::uint8_t compte[OCTETS_COMPTE] = {};
        lu = lu && ::pread(fd, compte, OCTETS_COMPTE, static_cast<off_t>(position_compte)) ==
                       static_cast<ssize_t>(OCTETS_COMPTE);
        const std::string valeur = lu ? sha.valeur() : std::string();
        if (!valeur.empty()) {
            try {
                ecrit_empreinte(chemin, texte_empreinte_compte(longueur, position_compte, compte, valeur));
                suivi.points.emplace(debut, au_debut);
                suivi.points.emplace(longueur, sha);
                suivis()[cle] = std::move(suivi);
                fait = true;
            } catch (const CException&) {
            }
        }
    }
    if (fd >= 0)
        ::close(fd);
    if (!fait) {
        suivis().erase(cle);
        retire_empreinte(chemin);
    }
}

void deplace_empreinte_session(const CString& de, const CString& vers)
{
    oublie_suivi(de);
    Presence presence = Presence::aucune;
    (void)lit_empreinte(de, presence);
    if (presence != Presence::programme)
        return;
    // The new name's digest describes the file now there.
    note_empreinte_session(vers);
    retire_empreinte(chemin_empreinte(de));
}
