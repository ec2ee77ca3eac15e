#include "security/audit/audit_trail.h"
#include "platform/core/audit_unit_hold.h"
#include "security/audit/copie_audit_trail.h"
#include "platform/core/regular_file.h"

#include "platform/core/clock_time.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/timestamp.h"
#include "platform/core/shared_access.h"
#include "platform/core/trace.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const char16_t* const CAuditTrail::k_ligne_produit = u"velmorantics ZENT software";
const char16_t* const CAuditTrail::k_nom_trail = u"zent_audit_trail.log";

namespace {

constexpr off_t k_position_empreinte = 2; // just after the byte order mark
constexpr size_t k_longueur_empreinte = 32;

std::string os(const CString& chemin) { return chemin.ToUtf8(); }

bool lit_octets(const std::string& chemin, std::string& octets)
{
    int erreur = 0;
    if (read_regular_file(chemin, octets, erreur))
        return true;
    errno = erreur;
    return false;
}

// The file's text without its byte order mark, with CR LF read back as LF
// (what a text-mode read gives).
std::u16string texte_de(std::string_view octets)
{
    const std::u16string brut = from_utf16le(octets);
    const size_t debut = (!brut.empty() && brut[0] == 0xFEFF) ? 1 : 0;
    std::u16string texte;
    texte.reserve(brut.size());
    for (size_t i = debut; i < brut.size(); ++i) {
        if (brut[i] == u'\r' && i + 1 < brut.size() && brut[i + 1] == u'\n')
            continue;
        texte += brut[i];
    }
    return texte;
}

// A line as the text-mode line reader gives it: at most `limite` characters,
// stopping after a line feed. Returns false at the end of the text.
bool lit_ligne(const std::u16string& texte, size_t& position, size_t limite, std::u16string& ligne)
{
    if (position >= texte.size())
        return false;
    size_t fin = position;
    while (fin < texte.size() && fin - position < limite) {
        if (texte[fin++] == u'\n')
            break;
    }
    ligne.assign(texte, position, fin - position);
    position = fin;
    return true;
}

std::string octets_ligne(const CString& ligne_avec_lf)
{
    // Text mode writes each LF as CR LF.
    CString t = ligne_avec_lf;
    t.Replace(CString(u"\n"), CString(u"\r\n"));
    return to_utf16le(t.view());
}

bool ecrit_tout(int fd, const std::string& octets) { return write_all(fd, octets); }

// Whether the file has the exact form the writer extends (see
// forme_extensible_audit_trail).
bool forme_extensible(const std::string& chemin)
{
    std::string octets;
    return lit_octets(chemin, octets) && forme_extensible_audit_trail(octets);
}

} // namespace

// Any other form than the writer's (no mark, LF alone) would be damaged by
// the in-place rewrite of the digest at byte 2, so it is treated as an
// altered trail, never appended to.
bool forme_extensible_audit_trail(std::string_view octets)
{
    if (octets.size() < 2 || octets.size() % 2 != 0 || static_cast<unsigned char>(octets[0]) != 0xFF ||
        static_cast<unsigned char>(octets[1]) != 0xFE)
        return false;
    const std::u16string texte = from_utf16le(octets.substr(2));
    if (texte.size() < k_longueur_empreinte + 2 || texte[k_longueur_empreinte] != u'\r' ||
        texte[k_longueur_empreinte + 1] != u'\n' || texte.back() != u'\n')
        return false;
    for (size_t i = 0; i < texte.size(); ++i) {
        const bool cr_lf = texte[i] == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n';
        if (cr_lf)
            ++i;
        else if (texte[i] == u'\r' || texte[i] == u'\n')
            return false;
    }
    return true;
}

CString empreinte_stockee_audit_trail(std::string_view octets)
{
    const std::u16string texte = texte_de(octets);
    size_t position = 0;
    std::u16string ligne;
    if (!lit_ligne(texte, position, k_longueur_empreinte + 1, ligne))
        return CString();
    ligne.pop_back(); // the line feed, or the 33rd character of an overlong line
    return CString(ligne);
}

void hache_lignes_audit_trail(std::string_view octets, Cmd5Hash& hash)
{
    hash.Reset();
    const std::u16string texte = texte_de(octets);
    size_t position = 0;
    std::u16string ligne;
    lit_ligne(texte, position, k_longueur_empreinte + 1, ligne); // the digest line
    while (lit_ligne(texte, position, texte.size(), ligne)) {
        if (!ligne.empty() && ligne.back() == u'\n')
            ligne.pop_back();
        hash.AddData(CString(ligne));
    }
}

bool audit_trail_altere(std::string_view octets, Cmd5Hash& hash)
{
    hache_lignes_audit_trail(octets, hash);
    return empreinte_stockee_audit_trail(octets) != hash.GetHashString() || !forme_extensible_audit_trail(octets);
}

namespace {

bool ecrit_a(int fd, off_t position, const std::string& octets)
{
    return ::lseek(fd, position, SEEK_SET) == position && ecrit_tout(fd, octets);
}

// Writes a whole file under a temporary name in the same folder, then gives
// it `nom`; with `remplace` false an existing file is never replaced.
bool ecrit_fichier_entier(const std::string& nom, const std::string& octets, bool remplace)
{
    // Only a regular file is replaced, under the rule of every shared file:
    // a folder, device, pipe, socket or dangling link at the name is refused,
    // and so is any link where others can write the folder.
    std::string cible = nom;
    if (remplace) {
        if (const int refus = check_replaceable(nom, cible)) {
            errno = refus;
            return false;
        }
    }
    std::string temporaire;
    const int fd = open_temporary_beside(cible, temporaire);
    if (fd < 0)
        return false;
    (void)::fchmod(fd, 0660);
    bool ok = ecrit_tout(fd, octets) && ::fsync(fd) == 0;
    if (ok) {
        if (remplace) {
            const int refus = check_replace_target(cible);
            ok = refus == 0 && ::rename(temporaire.c_str(), cible.c_str()) == 0;
            if (refus)
                errno = refus;
        }
        else
            ok = ::link(temporaire.c_str(), cible.c_str()) == 0; // fails when cible exists
    }
    const int erreur = errno;
    ::unlink(temporaire.c_str());
    ok = (::close(fd) == 0) && ok;
    errno = erreur;
    return ok;
}

// What an append is about to do, written first beside the trail: where the
// entry starts, the digests before and after, and the entry's bytes, with a
// digest of all that. An append cut short (a kill, a power cut) is finished
// from it under the next holder of the lock, so the digest line never covers
// an entry that is not on disk, nor is an entry left outside it.
struct AjoutPrevu {
    long long debut = 0;
    std::string ancienne; // digest lines as written (UTF-16LE with CR LF)
    std::string nouvelle;
    std::string entree;
};

std::string empreinte_octets(const std::string& octets)
{
    Cmd5Hash h;
    h.AddBytes(octets.data(), octets.size());
    return h.GetHashString().ToUtf8();
}

std::string texte_ajout_prevu(const AjoutPrevu& a)
{
    const std::string corps = std::to_string(a.debut) + "\n" + std::to_string(a.ancienne.size()) + "\n" +
                              std::to_string(a.nouvelle.size()) + "\n" + a.ancienne + a.nouvelle + a.entree;
    return empreinte_octets(corps) + "\n" + corps;
}

// False for anything but a whole record (one cut short by a kill included).
bool lit_ajout_prevu(const std::string& texte, AjoutPrevu& a)
{
    if (texte.size() < 33 || texte[32] != '\n')
        return false;
    size_t position = 33;
    long long nombres[3] = {};
    for (long long& n : nombres) {
        const size_t fin = texte.find('\n', position);
        if (fin == std::string::npos || fin == position || fin - position > 15)
            return false;
        for (size_t i = position; i < fin; ++i)
            if (texte[i] < '0' || texte[i] > '9')
                return false;
        n = std::stoll(texte.substr(position, fin - position));
        position = fin + 1;
    }
    const auto ancienne = static_cast<size_t>(nombres[1]), nouvelle = static_cast<size_t>(nombres[2]);
    if (ancienne + nouvelle > texte.size() - position)
        return false;
    a.debut = nombres[0];
    a.ancienne = texte.substr(position, ancienne);
    a.nouvelle = texte.substr(position + ancienne, nouvelle);
    a.entree = texte.substr(position + ancienne + nouvelle);
    return texte_ajout_prevu(a) == texte;
}

// Why the trail could not be written, in the user's terms.
CString cause_echec(int erreur, const CString& dossier)
{
    switch (erreur) {
    case ENOSPC:
    case EDQUOT:
        return CString::Formatted(u"The disk of %s is full.", dossier);
    case EACCES:
    case EPERM:
        return CString::Formatted(u"You have no right to write in %s.", dossier);
    case EROFS:
        return CString::Formatted(u"The disk of %s is read-only.", dossier);
    default:
        return CString::Formatted(u"%s (%s)", CString::FromUtf8(std::strerror(erreur)), dossier);
    }
}

// The lock that could not be taken, named with the cause.
CString refus_verrou(const CString& chemin, const FileLock& verrou)
{
    return CString::Formatted(u"The lock %s cannot be used: %s.", chemin, CString::FromUtf8(verrou.refusal()));
}

// A test's cut at this step: false, with errno set, for a write made to fail.
bool coupure(int etape)
{
    const int erreur = CAuditTrail::s_coupure ? CAuditTrail::s_coupure(etape) : 0;
    if (erreur)
        errno = erreur;
    return erreur == 0;
}

// Writes `octets` at `position` in two halves, with a test's cut between.
bool ecrit_en_deux_temps(int fd, off_t position, const std::string& octets, int etape)
{
    const size_t moitie = octets.size() / 2;
    return ecrit_a(fd, position, octets.substr(0, moitie)) && coupure(etape) && ecrit_tout(fd, octets.substr(moitie));
}

// 0 when the name is free or a regular file the rule lets the program
// replace; else the refusal's errno.
int nom_refuse(const CString& chemin)
{
    std::string cible;
    return check_replaceable(os(chemin), cible);
}

// The record goes once its append is done: one left behind would be
// completed again at the next start, cutting the trail back to its place.
// A link the owner left at its name goes with it (never the file it leads
// to); what else has its name (a device, a link planted in the shared
// folder) is not the program's to delete.
void efface_ajout_prevu(const std::string& chemin) { (void)remove_replaceable(chemin, OwnLink::remove); }

bool ecrit_ajout_prevu(const std::string& chemin, const AjoutPrevu& ajout)
{
    const int fd = open_regular(chemin, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0660);
    if (fd < 0)
        return false;
    bool ok = ecrit_en_deux_temps(fd, 0, texte_ajout_prevu(ajout), 1) && (::fdatasync(fd) == 0 || errno == EINVAL);
    const int erreur = errno;
    ok = ::close(fd) == 0 && ok;
    errno = erreur;
    return ok && coupure(2);
}

std::tm heure_locale(FileTime t) { return local_calendar(std::chrono::system_clock::to_time_t(t)); }

CString deux_chiffres(int v) { return CString::Formatted(v < 10 ? u"0%d" : u"%d", v); }

// "name.log" → "name_2.log", "name_3.log", ... for archives that must not
// replace an existing file.
CString nom_avec_suffixe(const CString& chemin, int n)
{
    if (n <= 1)
        return chemin;
    return chemin.Left(chemin.GetLength() - 4) + CString::Formatted(u"_%d", n) + chemin.Right(4);
}

bool finit_par_log(const std::string& nom)
{
    if (nom.size() < 4)
        return false;
    std::string ext = nom.substr(nom.size() - 4);
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".log";
}

} // namespace

CAuditTrail::CAuditTrail(CString dossier, CString sauvegarde, AuditTrailHost& hote)
    : m_dossier(std::move(dossier)), m_sauvegarde(std::move(sauvegarde)), m_hote(hote)
{
    m_chemin_audit_trail = chemin_dans_dossier(k_nom_trail);
}

CString CAuditTrail::chemin_dans_dossier(const CString& nom) const { return m_dossier + u"/" + nom; }

// A lock beside the trail serialises the copies of the program that two users
// run at once, so neither takes the other's entry for tampering.
CString CAuditTrail::chemin_verrou() const { return chemin_dans_dossier(u".zent_audit_trail.lock"); }

CString CAuditTrail::chemin_ajout_prevu() const { return chemin_dans_dossier(u".zent_audit_trail.pending"); }

int (*CAuditTrail::s_coupure)(int etape) = nullptr;

// Said once, with its cause: every audited action of a full disk would
// otherwise stop on its own box. Said again once a write went through, and
// never while such a box is open.
void CAuditTrail::signale_echec_ecriture(int erreur, const CString& detail)
{
    debug_output(u"Failing write to audit-trail\n");
    // A program that is ending shows no box.
    if (!m_hote.fenetre_principale_existe() || m_echec_signale || m_boite_echec_ouverte || end_requested())
        return;
    m_echec_signale = true;
    m_boite_echec_ouverte = true;
    message_box(CString(u"Failing write to audit-trail") + u"\n\n" +
                    (detail.IsEmpty() ? cause_echec(erreur, m_dossier) : detail),
                MB_ICONERROR);
    m_boite_echec_ouverte = false;
}

void CAuditTrail::signale_corruption()
{
    message_box(IDS_AUDIT_TRAIL_CORROMPU, MB_ICONEXCLAMATION);
}

// A trail that cannot be archived is kept: replacing it would lose evidence.
void CAuditTrail::signale_echec_archive()
{
    message_box(CString::Formatted(u"The audit trail could not be archived in %s. It is kept as it is.", m_dossier),
                MB_ICONERROR);
}

// A corrupted trail that could not be archived is kept as the evidence it
// is; nothing is traced on it, and the entries that follow close the program
// without saying it again.
void CAuditTrail::signale_corruption_non_archivee()
{
    m_trail_refuse = true;
    message_box(IDS_AUDIT_TRAIL_CORROMPU_NON_ARCHIVE, MB_ICONERROR, {m_chemin_audit_trail, m_dossier});
}

bool CAuditTrail::ajoute_audit_trail(CString user, CString message)
{
    return ajoute_lignes({AuditLine{std::move(user), std::move(message)}}, false);
}

bool CAuditTrail::ajoute_lignes(std::vector<AuditLine> lignes, bool pour_unite)
{
    // A line bears the time of its event, not of the end of a wait for the
    // lock or of a box.
    const CHorodatage maintenant;
    // An entry is one line whatever the caller passes: a line break inside a
    // name or message would make the next start-up see a corrupted trail.
    for (AuditLine& l : lignes) {
        for (CString* t : {&l.user, &l.message}) {
            t->Replace(u'\r', u' ');
            t->Replace(u'\n', u' ');
        }
    }
    if (m_trail_refuse) {
        if (m_hote.fenetre_principale_existe())
            m_hote.demande_fermeture();
        return false;
    }
    if (lignes.empty())
        return true;
    // Under a unit, the change the line belongs to is refused: told each
    // time, once the unit has let the trail go (no box while it is held).
    const auto refuse = [&](const CString& fichier, const CString& cause) {
        debug_output(u"Failing write to audit-trail\n");
        m_refus_unite.emplace(fichier, cause);
        return false;
    };

    // Under a unit the lock is already held: taking it again from another
    // open file of this process would wait on ourselves.
    std::optional<FileLock> verrou;
    if (m_unites_ouvertes == 0) {
        std::error_code ec;
        fs::create_directories(os(m_dossier), ec);
        verrou.emplace(os(chemin_verrou()));
        if (!verrou->locked()) {
            // Another copy may be appending: the entry is not written blind.
            const int erreur = errno;
            if (pour_unite)
                return refuse(chemin_verrou(), CString::FromUtf8(verrou->refusal()));
            signale_echec_ecriture(erreur, refus_verrou(chemin_verrou(), *verrou));
            return false;
        }
    }
    acheve_ajout_interrompu();
    if (const int refus = nom_refuse(m_chemin_audit_trail)) {
        if (pour_unite)
            return refuse(m_chemin_audit_trail, CString::FromUtf8(std::strerror(refus)));
        signale_echec_ecriture(refus);
        return false;
    }

    const CString stockee = lit_hash_audit_trail(m_chemin_audit_trail);
    if (stockee != m_hash.GetHashString() || fichier_change()) {
        const CString recalculee = calcule_hash_audit_trail(m_chemin_audit_trail);
        retient_etat_fichier();
        if (recalculee != stockee || !forme_extensible(os(m_chemin_audit_trail))) {
            if (m_hote.fenetre_principale_existe()) {
                signale_corruption();
                m_hote.demande_fermeture();
            }
            return false;
        }
    }
    const CString ancienne = m_hash.GetHashString() + u"\n";
    CString entree;
    for (const AuditLine& l : lignes) {
        const CString ligne =
            maintenant.date_texte() + u" - " + maintenant.heure_texte() + u" - " + l.user + u" - " + l.message;
        m_hash.AddData(ligne);
        entree += ligne + u"\n";
    }
    const CString nouvelle = m_hash.GetHashString() + u"\n";
    const bool ecrit = ecrit_ligne_audit_trail(nouvelle, ancienne, entree);
    retient_etat_fichier();
    if (ecrit) {
        m_echec_signale = false;
        return true;
    }
    if (pour_unite)
        return refuse(m_chemin_audit_trail, CString::FromUtf8(std::strerror(m_erreur)));
    signale_echec_ecriture(m_erreur);
    return false;
}

void CAuditTrail::signale_ajout_prevu_refuse(const std::string& prevu, int erreur)
{
    if (m_ajout_prevu_signale || !m_hote.fenetre_principale_existe() || end_requested())
        return;
    m_ajout_prevu_signale = true;
    const std::string genre = name_kind_refusal(prevu);
    message_box(IDS_FICHIER_NON_ECRIT, MB_ICONWARNING,
                {CString::FromUtf8(prevu), CString::FromUtf8(genre.empty() ? std::strerror(erreur) : genre)});
}

bool CAuditTrail::ecriture_possible(CString& fichier, CString& cause) const
{
    const auto refuse = [&](const CString& nom, const std::string& pourquoi) {
        fichier = nom;
        cause = CString::FromUtf8(pourquoi);
        return false;
    };
    std::string genre = name_kind_refusal(os(m_dossier));
    if (!genre.empty() && !fs::is_directory(os(m_dossier)))
        return refuse(m_dossier, genre);
    if (!(genre = name_kind_refusal(os(chemin_verrou()))).empty())
        return refuse(chemin_verrou(), genre);
    if (const int refus = nom_refuse(m_chemin_audit_trail)) {
        genre = name_kind_refusal(os(m_chemin_audit_trail));
        return refuse(m_chemin_audit_trail, genre.empty() ? std::string(std::strerror(refus)) : genre);
    }
    if (m_trail_refuse)
        return refuse(m_chemin_audit_trail, "it was altered outside the program and could not be archived");
    return true;
}

class CAuditTrail::Unite final : public AuditUnit {
public:
    explicit Unite(CAuditTrail& trail) : m_trail(trail)
    {
        if (m_trail.m_unites_ouvertes == 0) {
            std::error_code ec;
            fs::create_directories(os(m_trail.m_dossier), ec);
            m_verrou.emplace(os(m_trail.chemin_verrou()));
        }
    }
    ~Unite() override
    {
        if (m_compte)
            --m_trail.m_unites_ouvertes;
        m_verrou.reset();
        m_tenue.reset();
        if (m_trail.m_unites_ouvertes == 0 && m_trail.m_refus_unite) {
            const auto [fichier, cause] = *std::exchange(m_trail.m_refus_unite, std::nullopt);
            if (!end_requested())
                message_box(IDS_TRACE_IMPOSSIBLE, MB_ICONERROR, {fichier, cause});
        }
    }
    // False, with why, when the lock could not be taken.
    bool tenue(CString& refus)
    {
        if (m_verrou && !m_verrou->locked()) {
            refus = CString::FromUtf8(m_verrou->refusal());
            return false;
        }
        m_compte = true;
        ++m_trail.m_unites_ouvertes;
        m_tenue.emplace();
        return true;
    }
    bool write(const std::vector<AuditLine>& lines) override { return m_trail.ajoute_lignes(lines, true); }

private:
    CAuditTrail& m_trail;
    std::optional<FileLock> m_verrou;
    bool m_compte = false;
    std::optional<AuditUnitHold> m_tenue;
};

std::unique_ptr<AuditUnit> CAuditTrail::open_unit()
{
    CString fichier, cause;
    if (!ecriture_possible(fichier, cause)) {
        message_box(IDS_TRACE_IMPOSSIBLE, MB_ICONERROR, {fichier, cause});
        return nullptr;
    }
    // The lock held by another process: waited for, and the user may give
    // up the command (never the program) rather than record it untraced.
    const CommandLockWait attente_commande;
    auto unite = std::make_unique<Unite>(*this);
    CString refus;
    if (unite->tenue(refus))
        return unite;
    message_box(IDS_TRACE_IMPOSSIBLE, MB_ICONERROR, {chemin_verrou(), refus});
    return nullptr;
}

bool CAuditTrail::trace_possible() { return open_unit() != nullptr; }

void CAuditTrail::retient_etat_fichier()
{
    struct stat st{};
    if (::stat(os(m_chemin_audit_trail).c_str(), &st) != 0) {
        m_etat_connu = EtatFichier{};
        return;
    }
    m_etat_connu = {static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                    static_cast<long long>(st.st_mtim.tv_nsec)};
}

bool CAuditTrail::fichier_change() const
{
    struct stat st{};
    if (::stat(os(m_chemin_audit_trail).c_str(), &st) != 0)
        return true;
    const EtatFichier actuel{static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                             static_cast<long long>(st.st_mtim.tv_nsec)};
    return !(actuel == m_etat_connu);
}

bool CAuditTrail::ecrit_ligne_audit_trail(const CString& nouvelle_empreinte, const CString& ancienne_empreinte,
                                          const CString& entree)
{
    const auto echec = [this](int fd) {
        m_erreur = errno;
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    const fs::path dossier(os(m_dossier));
    std::error_code ec;
    // Whatever else has the folder's name is not the program's to delete.
    if (fs::exists(fs::symlink_status(dossier, ec)) && !fs::is_directory(dossier, ec)) {
        errno = ENOTDIR;
        return echec(-1);
    }
    if (!fs::is_directory(dossier, ec)) {
        if (!fs::create_directories(dossier, ec)) {
            errno = ec ? ec.value() : EIO;
            return echec(-1);
        }
        share_with_program_group(m_dossier);
    }
    const std::string chemin = os(m_chemin_audit_trail);
    const bool existe = ::access(chemin.c_str(), F_OK) == 0;
    const int fd = open_regular(chemin, existe ? O_RDWR : O_RDWR | O_CREAT, 0660);
    if (fd < 0)
        return echec(fd);
    if (!existe) {
        if (!ecrit_tout(fd, std::string("\xFF\xFE", 2)))
            return echec(fd);
        share_with_program_group(m_chemin_audit_trail);
    }
    const off_t fin = ::lseek(fd, 0, SEEK_END);
    if (fin < 0)
        return echec(fd);
    const AjoutPrevu ajout{fin, octets_ligne(ancienne_empreinte), octets_ligne(nouvelle_empreinte), octets_ligne(entree)};
    const std::string prevu = os(chemin_ajout_prevu());
    if (!ecrit_ajout_prevu(prevu, ajout)) {
        // Without the record the append still goes on where there is room;
        // that a cut append could not be finished is said once.
        const int erreur = errno;
        efface_ajout_prevu(prevu);
        errno = erreur;
        if (erreur == ENOSPC || erreur == EDQUOT)
            return echec(fd);
        signale_ajout_prevu_refuse(prevu, erreur);
    }
    // The entry first, then the digest that covers it.
    if (!ecrit_en_deux_temps(fd, fin, ajout.entree, 3)) {
        const int erreur = errno;
        (void)::ftruncate(fd, fin); // drop a partly written entry
        efface_ajout_prevu(prevu);
        errno = erreur;
        return echec(fd);
    }
    if (!coupure(4) || !ecrit_en_deux_temps(fd, k_position_empreinte, ajout.nouvelle, 5) ||
        (::fdatasync(fd) != 0 && errno != EINVAL)) {
        // The file keeps its former digest, without the entry.
        const int erreur = errno;
        (void)::ftruncate(fd, fin);
        ecrit_a(fd, k_position_empreinte, ajout.ancienne);
        efface_ajout_prevu(prevu);
        errno = erreur;
        return echec(fd);
    }
    (void)coupure(6);
    efface_ajout_prevu(prevu);
    (void)coupure(7);
    if (::close(fd) != 0) {
        m_erreur = errno;
        return false;
    }
    return true;
}

void CAuditTrail::acheve_ajout_interrompu()
{
    const std::string prevu = os(chemin_ajout_prevu());
    std::string texte;
    if (!lit_octets(prevu, texte))
        return;
    AjoutPrevu ajout;
    const int fd = lit_ajout_prevu(texte, ajout)
                       ? open_regular(os(m_chemin_audit_trail), O_RDWR | O_NOFOLLOW)
                       : -1;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size >= ajout.debut) {
        std::string stockee(ajout.nouvelle.size(), '\0');
        const bool lue = ::pread(fd, stockee.data(), stockee.size(), k_position_empreinte) ==
                         static_cast<ssize_t>(stockee.size());
        // The digest line as the append left it: the old one, the new one, or
        // the new one's start over the old one's end (a write cut in two).
        size_t commun = 0;
        while (commun < stockee.size() && stockee[commun] == ajout.nouvelle[commun])
            ++commun;
        const bool sien = lue && ajout.ancienne.size() == ajout.nouvelle.size() &&
                          stockee.compare(commun, std::string::npos, ajout.ancienne, commun) == 0;
        if (sien) {
            const bool fini = ::ftruncate(fd, ajout.debut) == 0 && ecrit_a(fd, ajout.debut, ajout.entree) &&
                              ecrit_a(fd, k_position_empreinte, ajout.nouvelle) &&
                              (::fdatasync(fd) == 0 || errno == EINVAL);
            if (!fini) {
                (void)::ftruncate(fd, ajout.debut);
                ecrit_a(fd, k_position_empreinte, ajout.ancienne);
            }
        }
    }
    if (fd >= 0)
        ::close(fd);
    efface_ajout_prevu(prevu);
}

CString CAuditTrail::calcule_hash_audit_trail(const CString& chemin)
{
    m_hash.Reset();
    std::string octets;
    if (lit_octets(os(chemin), octets))
        hache_lignes_audit_trail(octets, m_hash);
    return m_hash.GetHashString();
}

CString CAuditTrail::lit_hash_audit_trail(const CString& chemin)
{
    std::string octets;
    if (!lit_octets(os(chemin), octets)) {
        debug_output(u"Impossible d'ouvrir le fichier audit-trail\n");
        return CString();
    }
    return empreinte_stockee_audit_trail(octets);
}

bool CAuditTrail::verifie_audit_trail(const CString& chemin)
{
    std::string octets;
    if (!lit_octets(os(chemin), octets)) {
        // Unreadable: no digest stored, the empty trail's computed.
        debug_output(u"Impossible d'ouvrir le fichier audit-trail\n");
        m_hash.Reset();
        return true;
    }
    return audit_trail_altere(octets, m_hash);
}

bool CAuditTrail::trouve_audit_trail(FileTime& derniere_ecriture)
{
    m_chemin_audit_trail = chemin_dans_dossier(k_nom_trail);
    struct stat st{};
    if (::stat(os(m_chemin_audit_trail).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    derniere_ecriture = std::chrono::system_clock::from_time_t(st.st_mtime);
    return true;
}

bool CAuditTrail::changement_de_mois(FileTime derniere_ecriture) const
{
    const std::tm fichier = heure_locale(derniere_ecriture);
    const std::tm maintenant = heure_locale(clock_service().now());
    return fichier.tm_mon != maintenant.tm_mon || fichier.tm_year != maintenant.tm_year;
}

bool CAuditTrail::archive_audit_trail(bool corrompu, FileTime derniere_ecriture)
{
    CString nom;
    if (!corrompu) {
        const std::tm t = heure_locale(derniere_ecriture);
        nom.Format(u"zent_audit_trail_%d-%s.log", t.tm_year + 1900, deux_chiffres(t.tm_mon + 1));
    } else {
        const std::tm t = heure_locale(clock_service().now());
        nom.Format(u"zent_audit_trail_%d-%s-%s_%s-%s-%s_C.log", t.tm_year + 1900, deux_chiffres(t.tm_mon + 1),
                   deux_chiffres(t.tm_mday), deux_chiffres(t.tm_hour), deux_chiffres(t.tm_min),
                   deux_chiffres(t.tm_sec));
    }
    std::string octets;
    if (!lit_octets(os(m_chemin_audit_trail), octets))
        return false;
    // An archive is evidence: never replace one, take the next free name.
    const CString base = chemin_dans_dossier(nom);
    for (int n = 1; n < 1000; ++n) {
        const CString cible = nom_avec_suffixe(base, n);
        if (ecrit_fichier_entier(os(cible), octets, false)) {
            share_with_program_group(cible);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CAuditTrail::cree_audit_trail()
{
    const CString entete = Cmd5Hash::digest(k_ligne_produit) + u"\n" + k_ligne_produit + u"\n";
    std::error_code ec;
    fs::create_directories(os(m_dossier), ec);
    const bool ok = ecrit_fichier_entier(os(m_chemin_audit_trail), std::string("\xFF\xFE", 2) + octets_ligne(entete), true);
    if (ok)
        share_with_program_group(m_chemin_audit_trail);
    return ok;
}

void CAuditTrail::controle_anciens_audit_trails()
{
    std::error_code ec;
    for (const auto& entree : fs::directory_iterator(os(m_dossier), ec)) {
        if (!entree.is_regular_file(ec))
            continue;
        const std::string nom = entree.path().filename().string();
        if (!finit_par_log(nom) || nom == "zent_audit_trail.log" || nom.find("_C") != std::string::npos)
            continue;
        const CString chemin = chemin_dans_dossier(CString::FromUtf8(nom));
        if (!verifie_audit_trail(chemin))
            continue;
        debug_output(u"File corrupted");
        const CString base = chemin.Left(chemin.GetLength() - 4) + u"_C.log";
        bool renomme = false;
        for (int n = 1; n < 1000 && !renomme; ++n) {
            const CString cible = nom_avec_suffixe(base, n);
            // link + unlink: a rename that never replaces an existing archive.
            if (::link(os(chemin).c_str(), os(cible).c_str()) == 0) {
                renomme = ::unlink(os(chemin).c_str()) == 0;
                if (!renomme)
                    ::unlink(os(cible).c_str());
                break;
            }
            if (errno != EEXIST)
                break;
        }
        debug_output(renomme ? u"File renamed" : u"Could not rename file");
    }
}

void CAuditTrail::sauvegarde_audit_trail()
{
    std::string octets;
    if (!lit_octets(os(chemin_dans_dossier(k_nom_trail)), octets))
        return;
    // Temporary file and rename: the backup is whole. In the shared folder
    // only its owner may replace it: another user's backup there stays, and
    // this user's goes beside it.
    const CString sauvegarde = sauvegarde_audit_trail_utilisateur(m_sauvegarde);
    if (ecrit_fichier_entier(os(sauvegarde), octets, true)) {
        share_with_program_group(sauvegarde);
        return;
    }
    // No backup written: said, with the name and why.
    const int erreur = errno;
    const std::string genre = name_kind_refusal(os(sauvegarde));
    if (!end_requested())
        message_box(IDS_FICHIER_NON_ECRIT, MB_ICONWARNING,
                    {sauvegarde, CString::FromUtf8(genre.empty() ? std::strerror(erreur) : genre)});
}

void CAuditTrail::verification_demarrage()
{
    // The lock lies in the trail's folder, made first when missing.
    make_shared_folder(m_dossier);
    FileLock verrou(os(chemin_verrou()));
    if (!verrou.locked()) {
        // Verifying, archiving or recreating without the lock could take
        // another copy's append for tampering: reported, nothing touched
        // (the user who ended the program waiting for it knows).
        if (end_requested())
            return;
        m_hote.ferme_ecran_accueil();
        message_box(CString(u"Failing write to audit-trail") + u"\n\n" + refus_verrou(chemin_verrou(), verrou),
                    MB_ICONERROR);
        m_echec_signale = true;  // told: the entries that fail go without a box each
        return;
    }
    acheve_ajout_interrompu();
    // Something else at the trail's name (a dangling link, a device...) is
    // neither taken for a deleted trail nor replaced: it is named, and left.
    m_chemin_audit_trail = chemin_dans_dossier(k_nom_trail);
    if (const int refus = nom_refuse(m_chemin_audit_trail)) {
        m_hote.ferme_ecran_accueil();
        message_box(IDS_AUDIT_TRAIL_REFUSE, MB_ICONERROR,
                    {m_chemin_audit_trail, CString::FromUtf8(std::strerror(refus))});
        m_echec_signale = true;  // told: the entries that fail go without a box each
        return;
    }
    FileTime ecriture{};
    const bool trouve = trouve_audit_trail(ecriture);
    int etat = 2;
    bool nouveau = false;
    if (trouve) {
        etat = verifie_audit_trail(m_chemin_audit_trail) ? 1 : 0;
        if (changement_de_mois(ecriture)) {
            // Said once the archive is known to be made or not.
            const bool archivee = archive_audit_trail(false, ecriture);
            if (archivee)
                cree_audit_trail();
            if (etat == 1) {
                m_hote.ferme_ecran_accueil();
                if (archivee)
                    signale_corruption();
                else
                    signale_corruption_non_archivee();
            } else if (!archivee) {
                signale_echec_archive();
            }
            etat = 0;
        }
        nouveau = etat == 1;
    }
    if (!trouve || nouveau) {
        m_hote.ferme_ecran_accueil();
        if (etat == 1) {
            // The corrupted file is evidence: it is replaced only once copied.
            if (!archive_audit_trail(true, ecriture)) {
                signale_corruption_non_archivee();
                controle_anciens_audit_trails();
                return;
            }
            signale_corruption();
        } else {
            message_box(IDS_AUDIT_TRAIL_EFFACE, MB_ICONEXCLAMATION);
        }
        if (!cree_audit_trail() && m_hote.fenetre_principale_existe())
            message_box(CString(u"Failing write to audit-trail"), MB_ICONERROR);
    }
    controle_anciens_audit_trails();
}

// Without an instrument's serial number the line names none, rather than
// ending on an empty "S/N".
void CAuditTrail::entree_demarrage(const CString& user, const CString& numero_serie)
{
    ajoute_audit_trail(user, numero_serie.IsEmpty() ? load_string(IDS_DEMARRAGE_ZENT_SANS_INSTRUMENT)
                                                    : format_message(load_string(IDS_DEMARRAGE_ZENT), {numero_serie}));
}

void CAuditTrail::sortie(const CString& user, const CString& numero_serie)
{
    ajoute_audit_trail(user, numero_serie.IsEmpty() ? load_string(IDS_QUITTE_ZENT_SANS_INSTRUMENT)
                                                    : format_message(load_string(IDS_QUITTE_ZENT), {numero_serie}));
    sauvegarde_audit_trail();
}
