#include "model/echantillons/empreinte_session.h"

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/regular_file.h"
#include "security/audit/sha256_fichier.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr std::string_view EN_TETE = "ZENT session digest 1\n";
constexpr std::size_t TAILLE_MAX_EMPREINTE = 4096;

struct Empreinte {
    unsigned long long longueur = 0;
    std::string sha256;
};

std::string texte_empreinte(unsigned long long longueur, const std::string& sha)
{
    return std::string(EN_TETE) + "length " + std::to_string(longueur) + "\nsha256 " + sha + "\n";
}

// A digest file's content: nothing when it is not the program's
// (`du_programme` false) or does not read.
std::optional<Empreinte> analyse_empreinte(std::string_view octets, bool& du_programme)
{
    du_programme = octets.substr(0, EN_TETE.size()) == EN_TETE;
    if (!du_programme)
        return std::nullopt;
    // "length <n>\nsha256 <64 hex digits>\n", nothing more.
    const std::string_view reste = octets.substr(EN_TETE.size());
    constexpr std::string_view LONGUEUR = "length ", SHA = "sha256 ";
    const size_t fin_longueur = reste.find('\n');
    if (reste.substr(0, LONGUEUR.size()) != LONGUEUR || fin_longueur == std::string_view::npos)
        return std::nullopt;
    Empreinte e;
    const char* debut = reste.data() + LONGUEUR.size();
    const char* fin = reste.data() + fin_longueur;
    const auto [p, erreur] = std::from_chars(debut, fin, e.longueur);
    if (erreur != std::errc() || p != fin || debut == fin)
        return std::nullopt;
    const std::string_view ligne_sha = reste.substr(fin_longueur + 1);
    if (ligne_sha.size() != SHA.size() + 64 + 1 || ligne_sha.substr(0, SHA.size()) != SHA || ligne_sha.back() != '\n')
        return std::nullopt;
    e.sha256 = std::string(ligne_sha.substr(SHA.size(), 64));
    return e;
}

// The digest file's content: nothing when absent, unreadable or not the
// program's.
std::optional<Empreinte> lit_empreinte(const CString& session, bool& du_programme)
{
    du_programme = false;
    std::string octets;
    int erreur = 0;
    if (!read_regular_file(chemin_empreinte(session), octets, erreur, TAILLE_MAX_EMPREINTE))
        return std::nullopt;
    return analyse_empreinte(octets, du_programme);
}

std::optional<unsigned long long> longueur_fichier(const CString& chemin)
{
    struct stat st {};
    if (::stat(chemin.ToUtf8().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<unsigned long long>(st.st_size);
}

} // namespace

CString chemin_empreinte(const CString& session) { return session + u".digest"; }

EtatEmpreinte verifie_empreinte_session(const CString& session)
{
    bool du_programme = false;
    const std::optional<Empreinte> e = lit_empreinte(session, du_programme);
    if (!e)
        // A digest file of the program's that no longer reads is a change too.
        return du_programme ? EtatEmpreinte::changee : EtatEmpreinte::absente;
    const std::optional<unsigned long long> longueur = longueur_fichier(session);
    if (!longueur || *longueur != e->longueur)
        return EtatEmpreinte::changee;
    const std::optional<std::string> sha = sha256_fichier(session.ToUtf8());
    return sha && *sha == e->sha256 ? EtatEmpreinte::conforme : EtatEmpreinte::changee;
}

EtatEmpreinte verifie_empreinte_session(std::span<const std::uint8_t> session, std::string_view empreinte)
{
    bool du_programme = false;
    const std::optional<Empreinte> e = analyse_empreinte(empreinte, du_programme);
    if (!e)
        return du_programme ? EtatEmpreinte::changee : EtatEmpreinte::absente;
    return session.size() == e->longueur && sha256_octets(session) == e->sha256 ? EtatEmpreinte::conforme
                                                                               : EtatEmpreinte::changee;
}

std::string texte_empreinte_session(std::span<const std::uint8_t> session)
{
    return texte_empreinte(session.size(), sha256_octets(session));
}

void note_empreinte_session(const CString& session)
{
    const CString chemin = chemin_empreinte(session);
    bool du_programme = false;
    (void)lit_empreinte(session, du_programme);
    if (!du_programme && longueur_fichier(chemin))
        return;  // someone else's file at that name
    try {
        const std::optional<unsigned long long> longueur = longueur_fichier(session);
        const std::optional<std::string> sha = sha256_fichier(session.ToUtf8());
        if (longueur && sha) {
            atomic_write(chemin, texte_empreinte(*longueur, *sha));
            return;
        }
    } catch (const CException&) {
    }
    (void)remove_replaceable(chemin.ToUtf8(), OwnLink::remove);
}

void deplace_empreinte_session(const CString& de, const CString& vers)
{
    bool du_programme = false;
    (void)lit_empreinte(de, du_programme);
    if (!du_programme)
        return;
    // The new name's digest describes the file now there.
    note_empreinte_session(vers);
    (void)remove_replaceable(chemin_empreinte(de).ToUtf8(), OwnLink::remove);
}
