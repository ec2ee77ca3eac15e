#include "model/session/stockage_session.h"
#include "platform/core/audit_unit_hold.h"

#include "model/echantillons/empreinte_session.h"
#include "model/echantillons/session_non_lue.h"
#include "model/fichiers/copie_fichier.h"
#include "model/session/copies_de_cote.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name beside `original` for its former file: hidden, never one of the
// temporaries a writer cleans up, and free.
std::string nom_de_cote(const std::string& original)
{
    static std::atomic<unsigned> compteur{0};
    const size_t barre = original.rfind('/');
    const std::string dossier = barre == std::string::npos ? std::string() : original.substr(0, barre + 1);
    const std::string nom = barre == std::string::npos ? original : original.substr(barre + 1);
    for (;;) {
        const std::string essai =
            dossier + "." + nom + ".before-save." + std::to_string(::getpid()) + "-" + std::to_string(compteur++);
        // Taken only when something is there: a name the system refuses
        // (too long) is returned, and setting aside under it fails and is told.
        struct stat etat {};
        if (::lstat(essai.c_str(), &etat) != 0)
            return essai;
    }
}

bool fichier_regulier(const std::string& chemin)
{
    struct stat etat {};
    return ::lstat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// "File not written": told once the trail's unit is released, since a
// save's undo runs inside it.
void signale_non_ecrit(const CString& fichier, const CString& cause)
{
    after_audit_unit([fichier, cause] { message_box(IDS_FICHIER_NON_ECRIT, MB_ICONERROR, {fichier, cause}); });
}

// Removes the regular file the program made at `chemin` (never a link).
void retire_fichier(const std::string& chemin)
{
    if (fichier_regulier(chemin))
        (void)remove_replaceable(chemin, OwnLink::keep);
}

} // namespace

// ---- the former file kept aside

CopieDeCote::~CopieDeCote()
{
    if (!m_gardee)
        lache();
}

bool CopieDeCote::met_de_cote(const std::string& original)
{
    m_original = original;
    if (!fichier_regulier(original))
        return true;
    const std::string copie = nom_de_cote(original);
    // Listed first: a stop from here on leaves a copy the next start knows.
    note_copie_de_cote(copie);
    // A second name for the former file: free, and the file itself is
    // never touched (every write replaces its name).
    if (::link(original.c_str(), copie.c_str()) != 0 &&
        !copie_fichier(CString::FromUtf8(original), CString::FromUtf8(copie), false)) {
        const int erreur = errno ? errno : EIO;
        oublie_copie_de_cote(copie);
        // The save's failure: told once the trail is released.
        signale_non_ecrit(CString::FromUtf8(copie), CString::FromUtf8(std::strerror(erreur)));
        return false;
    }
    m_copie = copie;
    return true;
}

bool CopieDeCote::remet()
{
    if (m_copie.empty())
        return true;
    if (::rename(m_copie.c_str(), m_original.c_str()) == 0) {
        oublie_copie_de_cote(m_copie);
        m_copie.clear();
        return true;
    }
    const int erreur = errno;
    // The former file could not be put back under its name: it is kept
    // where it was set aside, never removed (nor by a later start: no
    // longer listed), and the user told where.
    oublie_copie_de_cote(m_copie);
    signale_non_ecrit(CString::FromUtf8(m_original),
                      CString::FromUtf8(std::strerror(erreur)) + u"; " + CString::FromUtf8(m_copie));
    m_gardee = true;
    return false;
}

void CopieDeCote::lache()
{
    if (m_copie.empty() || m_gardee)
        return;
    retire_fichier(m_copie);
    oublie_copie_de_cote(m_copie);
    m_copie.clear();
}

// ---- a whole save

ModificationFichierSession::ModificationFichierSession(CString chemin, std::function<bool()> ecrit,
                                                       std::vector<AuditLine> lignes)
    : m_chemin(std::move(chemin)), m_ecrit(std::move(ecrit)), m_lignes(std::move(lignes))
{
}

bool ModificationFichierSession::applique()
{
    // The file the write will replace, by the same rule: a name refused
    // here is refused by the write itself, which tells why.
    std::string cible;
    if (check_replaceable(to_fs_path(m_chemin).string(), cible) == 0) {
        m_cible = cible;
        if (!m_fichier.met_de_cote(cible))
            return false;
        const std::string empreinte = to_fs_path(chemin_empreinte(m_chemin)).string();
        struct stat etat {};
        m_empreinte_absente = ::lstat(empreinte.c_str(), &etat) != 0 && errno == ENOENT;
        if (!m_empreinte.met_de_cote(empreinte)) {
            m_fichier.lache();
            return false;
        }
    }
    m_ecrit_fait = m_ecrit();
    if (!m_ecrit_fait) {
        m_fichier.lache();
        m_empreinte.lache();
    }
    return m_ecrit_fait;
}

void ModificationFichierSession::annule()
{
    if (!m_ecrit_fait)
        return;
    m_ecrit_fait = false;
    if (m_cible.empty())
        return;
    if (m_fichier.present())
        (void)m_fichier.remet();
    else
        retire_fichier(m_cible);
    if (m_empreinte.present())
        (void)m_empreinte.remet();
    else if (m_empreinte_absente)
        retire_fichier(to_fs_path(chemin_empreinte(m_chemin)).string());
}

bool ModificationFichierSession::valide()
{
    m_fichier.lache();
    m_empreinte.lache();
    return true;
}

IssueModification ecrit_fichier_trace(AuditSink& audit, const CString& chemin, std::function<bool()> ecrit,
                                      std::vector<AuditLine> lignes)
{
    ModificationFichierSession fichier(chemin, std::move(ecrit), std::move(lignes));
    return applique_modification(audit, fichier);
}

// ---- an append

namespace {

std::optional<OrigineImage> identite(const std::string& chemin)
{
    OrigineImage o;
    if (!identite_session(chemin, o))
        return std::nullopt;
    return o;
}

} // namespace

ModificationAjoutSession::ModificationAjoutSession(CString chemin, std::uint64_t debut, std::uint64_t position_compte,
                                                   std::function<bool()> ecrit, std::function<void(bool)> remet,
                                                   std::vector<AuditLine> lignes)
    : m_chemin(std::move(chemin)), m_debut(debut), m_position_compte(position_compte), m_ecrit(std::move(ecrit)),
      m_remet(std::move(remet)), m_lignes(std::move(lignes))
{
}

bool ModificationAjoutSession::applique()
{
    // What the cut-back puts back: the file as it is now, whatever the
    // session believes.
    const int fd = open_regular(to_fs_path(m_chemin).string(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat etat {};
        m_etat_lu = ::fstat(fd, &etat) == 0 &&
                    m_position_compte + sizeof m_compte <= static_cast<std::uint64_t>(etat.st_size) &&
                    ::pread(fd, m_compte, sizeof m_compte, static_cast<off_t>(m_position_compte)) ==
                        static_cast<ssize_t>(sizeof m_compte);
        m_longueur = static_cast<std::uint64_t>(etat.st_size);
        ::close(fd);
    }
    const std::string chemin = to_fs_path(m_chemin).string();
    m_avant_ecriture = identite(chemin);
    m_ajoute = m_ecrit();
    if (m_ajoute)
        m_apres_ecriture = identite(chemin);
    if (!m_ajoute && m_remet)
        m_remet(coupe());
    return m_ajoute;
}

void ModificationAjoutSession::annule()
{
    if (!m_ajoute)
        return;
    m_ajoute = false;
    const bool coupee = coupe();
    if (m_remet)
        m_remet(coupee);
}

bool ModificationAjoutSession::valide()
{
    note_session_ajoutee(m_chemin, m_debut, m_position_compte);
    return true;
}

bool ModificationAjoutSession::coupe()
{
    if (!m_etat_lu)
        return false;
    const int fd = open_regular(to_fs_path(m_chemin).string(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat etat {};
    std::uint8_t compte[sizeof m_compte] = {};
    bool fait = ::fstat(fd, &etat) == 0 &&
                ::pread(fd, compte, sizeof compte, static_cast<off_t>(m_position_compte)) ==
                    static_cast<ssize_t>(sizeof compte);
    if (fait && (static_cast<std::uint64_t>(etat.st_size) != m_longueur || std::memcmp(compte, m_compte, sizeof compte) != 0)) {
        // The count first: from then on a reader no longer looks past the
        // former records, whatever the cut does.
        fait = ::pwrite(fd, m_compte, sizeof m_compte, static_cast<off_t>(m_position_compte)) ==
                   static_cast<ssize_t>(sizeof m_compte) &&
               ::fsync(fd) == 0 && ::ftruncate(fd, static_cast<off_t>(m_longueur)) == 0 && ::fsync(fd) == 0;
    }
    ::close(fd);
    if (fait && m_reporte)
        if (const std::optional<OrigineImage> maintenant = identite(to_fs_path(m_chemin).string()))
            for (const std::optional<OrigineImage>& de : {m_avant_ecriture, m_apres_ecriture})
                if (de)
                    m_reporte(*de, *maintenant, m_debut);
    return fait;
}
