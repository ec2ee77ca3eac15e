#include "security/audit/audit_trail.h"

#include "platform/core/clock_time.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/horodatage.h"
#include "platform/core/shared_access.h"
#include "platform/core/trace.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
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
    std::FILE* f = std::fopen(chemin.c_str(), "rb");
    if (!f)
        return false;
    octets.clear();
    char tampon[65536];
    size_t lus;
    while ((lus = std::fread(tampon, 1, sizeof tampon, f)) > 0)
        octets.append(tampon, lus);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// The file's text without its byte order mark, with CR LF read back as LF
// (what a text-mode read gives).
bool lit_texte(const CString& chemin, std::u16string& texte)
{
    std::string octets;
    if (!lit_octets(os(chemin), octets))
        return false;
    std::u16string brut = from_utf16le(octets);
    size_t debut = (!brut.empty() && brut[0] == 0xFEFF) ? 1 : 0;
    texte.clear();
    texte.reserve(brut.size());
    for (size_t i = debut; i < brut.size(); ++i) {
        if (brut[i] == u'\r' && i + 1 < brut.size() && brut[i + 1] == u'\n')
            continue;
        texte += brut[i];
    }
    return true;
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

// Whether the file has the exact form the writer extends: byte order mark,
// a digest line of 32 units, every line closed by CR LF. Any other form (no
// mark, LF alone) would be damaged by the in-place rewrite of the digest at
// byte 2, so it is treated as an altered trail, never appended to.
bool forme_extensible(const std::string& chemin)
{
    std::string octets;
    if (!lit_octets(chemin, octets))
        return false;
    if (octets.size() < 2 || octets.size() % 2 != 0 || static_cast<unsigned char>(octets[0]) != 0xFF ||
        static_cast<unsigned char>(octets[1]) != 0xFE)
        return false;
    const std::u16string texte = from_utf16le(std::string_view(octets).substr(2));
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

bool ecrit_a(int fd, off_t position, const std::string& octets)
{
    return ::lseek(fd, position, SEEK_SET) == position && ecrit_tout(fd, octets);
}

// Writes a whole file under a temporary name in the same folder, then gives
// it `cible`; with `remplace` false an existing file is never replaced.
bool ecrit_fichier_entier(const std::string& cible, const std::string& octets, bool remplace)
{
    const std::string temporaire = cible + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0660);
    if (fd < 0)
        return false;
    bool ok = ecrit_tout(fd, octets) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        if (remplace)
            ok = ::rename(temporaire.c_str(), cible.c_str()) == 0;
        else
            ok = ::link(temporaire.c_str(), cible.c_str()) == 0; // fails when cible exists
    }
    ::unlink(temporaire.c_str());
    return ok;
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

void CAuditTrail::ajoute_audit_trail(CString user, CString message)
{
    // An entry is one line whatever the caller passes: a line break inside a
    // name or message would make the next start-up see a corrupted trail.
    for (CString* t : {&user, &message}) {
        t->Replace(u'\r', u' ');
        t->Replace(u'\n', u' ');
    }
    const CHorodatage maintenant;
    const CString ligne = maintenant.date_texte() + u" - " + maintenant.heure_texte() + u" - " + user + u" - " + message;

    std::error_code ec;
    fs::create_directories(os(m_dossier), ec);
    FileLock verrou(os(chemin_verrou()));
    if (!verrou.locked()) {
        // Another copy may be appending: the entry is not written blind.
        if (m_hote.fenetre_principale_existe())
            message_box(CString(u"Failing write to audit-trail"), MB_ICONERROR);
        return;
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
            return;
        }
    }
    const CString ancienne = m_hash.GetHashString() + u"\n";
    m_hash.AddData(ligne);
    const CString nouvelle = m_hash.GetHashString() + u"\n";
    const bool ecrit = ecrit_ligne_audit_trail(nouvelle, ancienne, ligne + u"\n");
    retient_etat_fichier();
    if (!ecrit && m_hote.fenetre_principale_existe())
        message_box(CString(u"Failing write to audit-trail"), MB_ICONERROR);
}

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
    const fs::path dossier(os(m_dossier));
    std::error_code ec;
    if (fs::exists(dossier, ec) && !fs::is_directory(dossier, ec))
        fs::remove(dossier, ec);
    if (!fs::is_directory(dossier, ec)) {
        if (!fs::create_directories(dossier, ec))
            return false;
        share_with_program_group(m_dossier);
    }
    const std::string chemin = os(m_chemin_audit_trail);
    const bool existe = ::access(chemin.c_str(), F_OK) == 0;
    const int fd = ::open(chemin.c_str(), existe ? O_RDWR | O_CLOEXEC : O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0)
        return false;
    if (!existe) {
        ecrit_tout(fd, std::string("\xFF\xFE", 2));
        share_with_program_group(m_chemin_audit_trail);
    }
    if (!ecrit_a(fd, k_position_empreinte, octets_ligne(nouvelle_empreinte))) {
        ::close(fd);
        return false;
    }
    const off_t fin = ::lseek(fd, 0, SEEK_END);
    if (fin < 0 || !ecrit_tout(fd, octets_ligne(entree))) {
        // The entry is not there: the file keeps its former digest.
        if (fin >= 0) {
            const int r = ::ftruncate(fd, fin); // drop a partly written entry
            (void)r;
        }
        ecrit_a(fd, k_position_empreinte, octets_ligne(ancienne_empreinte));
        ::close(fd);
        return false;
    }
    return ::close(fd) == 0;
}

CString CAuditTrail::calcule_hash_audit_trail(const CString& chemin)
{
    m_hash.Reset();
    std::u16string texte;
    if (!lit_texte(chemin, texte))
        return m_hash.GetHashString();
    size_t position = 0;
    std::u16string ligne;
    lit_ligne(texte, position, k_longueur_empreinte + 1, ligne); // the digest line
    while (lit_ligne(texte, position, texte.size(), ligne)) {
        if (!ligne.empty() && ligne.back() == u'\n')
            ligne.pop_back();
        m_hash.AddData(CString(ligne));
    }
    return m_hash.GetHashString();
}

CString CAuditTrail::lit_hash_audit_trail(const CString& chemin)
{
    std::u16string texte;
    if (!lit_texte(chemin, texte)) {
        debug_output(u"Impossible d'ouvrir le fichier audit-trail\n");
        return CString();
    }
    size_t position = 0;
    std::u16string ligne;
    if (!lit_ligne(texte, position, k_longueur_empreinte + 1, ligne))
        return CString();
    ligne.pop_back(); // the line feed, or the 33rd character of an overlong line
    return CString(ligne);
}

bool CAuditTrail::verifie_audit_trail(const CString& chemin)
{
    const CString stockee = lit_hash_audit_trail(chemin);
    return stockee != calcule_hash_audit_trail(chemin) || !forme_extensible(os(chemin));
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
    // Temporary file and rename: the backup is whole, and a link planted at
    // its name is replaced rather than followed.
    // Every user's exit replaces it: a shared file like the trail.
    if (ecrit_fichier_entier(os(m_sauvegarde), octets, true))
        share_with_program_group(m_sauvegarde);
}

void CAuditTrail::verification_demarrage()
{
    // The lock lies in the trail's folder, made first when missing.
    make_shared_folder(m_dossier);
    FileLock verrou(os(chemin_verrou()));
    if (!verrou.locked()) {
        // Verifying, archiving or recreating without the lock could take
        // another copy's append for tampering: reported, nothing touched.
        m_hote.ferme_ecran_accueil();
        message_box(CString(u"Failing write to audit-trail"), MB_ICONERROR);
        return;
    }
    FileTime ecriture{};
    const bool trouve = trouve_audit_trail(ecriture);
    int etat = 2;
    bool nouveau = false;
    if (trouve) {
        etat = verifie_audit_trail(m_chemin_audit_trail) ? 1 : 0;
        if (changement_de_mois(ecriture)) {
            if (etat == 1) {
                m_hote.ferme_ecran_accueil();
                signale_corruption();
            }
            if (archive_audit_trail(false, ecriture))
                cree_audit_trail();
            else
                signale_echec_archive();
            etat = 0;
        }
        nouveau = etat == 1;
    }
    if (!trouve || nouveau) {
        m_hote.ferme_ecran_accueil();
        if (etat == 1) {
            signale_corruption();
            // The corrupted file is evidence: it is replaced only once copied.
            if (!archive_audit_trail(true, ecriture)) {
                signale_echec_archive();
                controle_anciens_audit_trails();
                return;
            }
        } else {
            message_box(IDS_AUDIT_TRAIL_EFFACE, MB_ICONEXCLAMATION);
        }
        if (!cree_audit_trail() && m_hote.fenetre_principale_existe())
            message_box(CString(u"Failing write to audit-trail"), MB_ICONERROR);
    }
    controle_anciens_audit_trails();
}

void CAuditTrail::entree_demarrage(const CString& user, const CString& numero_serie)
{
    ajoute_audit_trail(user, format_message(load_string(IDS_DEMARRAGE_ZENT), {numero_serie}));
}

void CAuditTrail::sortie(const CString& user, const CString& numero_serie)
{
    ajoute_audit_trail(user, format_message(load_string(IDS_QUITTE_ZENT), {numero_serie}));
    sauvegarde_audit_trail();
}
