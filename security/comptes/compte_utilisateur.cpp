#include "security/comptes/compte_utilisateur.h"

#include "platform/core/audit_unit_hold.h"
#include "platform/core/clock_time.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/regular_file.h"
#include "platform/core/shared_access.h"
#include "platform/core/textfile.h"
#include "security/audit/md5.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const char16_t* const k_compte_integre = u"velmorantics";
const char16_t* const k_date_changement_force = u"0000-00-00 00:00:00";

const char16_t* const k_empreinte_integre_usine = u"2bd2b6f6beb284feab131c06aaedba75";
const char16_t* const k_section_securite = u"Security";
const char16_t* const k_cle_empreinte_integre = u"Built-in account password digest";

namespace {

constexpr int k_nb_niveaux = 6;

CString empreinte_valeur(const CString& utilisateur, int valeur)
{
    return Cmd5Hash::digest(utilisateur + CString::Formatted(u"%d", valeur));
}

CString ligne_compte(const CCompte_utilisateur& c)
{
    return c.m_nom_utilisateur + u";" + c.m_mot_de_passe + u";" + empreinte_valeur(c.m_nom_utilisateur, c.m_niveau_acces) +
           u";" + c.m_date_mot_de_passe + u";" + empreinte_valeur(c.m_nom_utilisateur, c.m_verrouille) + u";" +
           empreinte_valeur(c.m_nom_utilisateur, c.m_nb_tentatives);
}

// The value among 0..nb-1 whose digest matches; 0 when none does.
int valeur_par_empreinte(const CString& utilisateur, const CString& empreinte, int nb)
{
    for (int v = 0; v < nb; ++v)
        if (empreinte_valeur(utilisateur, v) == empreinte)
            return v;
    return 0;
}

bool ligne_valide(const CString& texte)
{
    return texte.Find(u';') < 0 && texte.Find(u'\r') < 0 && texte.Find(u'\n') < 0;
}

std::tm champs_utc(std::chrono::system_clock::time_point t)
{
    return utc_calendar(std::chrono::system_clock::to_time_t(t));
}

// Both moments go through the same calendar normalisation (a day past the
// month's end rolls into the next month), so only their fields are compared.
std::int64_t moment(std::tm champs) { return from_utc_calendar(champs).value_or(0); }

std::string chemin_verrou(const CString& magasin)
{
    return (to_fs_path(magasin).parent_path() / ".zent_user_account.lock").string();
}

const CCompte_utilisateur* trouve(const std::vector<CCompte_utilisateur>& comptes, const CString& nom)
{
    for (const CCompte_utilisateur& c : comptes)
        if (c.m_nom_utilisateur == nom)
            return &c;
    return nullptr;
}

// Every field of an account but its name, with the word that names it.
template <class Fonction>
void pour_chaque_champ(Fonction&& f)
{
    f(&CCompte_utilisateur::m_mot_de_passe, u"password");
    f(&CCompte_utilisateur::m_niveau_acces, u"level");
    f(&CCompte_utilisateur::m_date_mot_de_passe, u"password date");
    f(&CCompte_utilisateur::m_verrouille, u"locked");
    f(&CCompte_utilisateur::m_nb_tentatives, u"failed attempts");
}

// The store's text: the digest of the record lines, then the lines, in
// UTF-16LE with its byte order mark.
std::string texte_magasin(const std::vector<CCompte_utilisateur>& comptes)
{
    CString lignes, texte;
    for (const CCompte_utilisateur& c : comptes) {
        const CString ligne = ligne_compte(c);
        lignes += ligne;
        texte += ligne + u"\r\n";
    }
    texte = Cmd5Hash::digest(lignes) + u"\r\n" + texte;
    return std::string("\xFF\xFE", 2) + to_utf16le(texte.view());
}

} // namespace

std::vector<CCompte_utilisateur> applique_changements(const std::vector<CCompte_utilisateur>& lus,
                                                      const std::vector<CCompte_utilisateur>& voulus,
                                                      const std::vector<CCompte_utilisateur>& sur_disque,
                                                      ConflitsComptes* conflits)
{
    ConflitsComptes trouves;
    // Only the built-in entry was known here, and this copy adds the one
    // account beside it: it is making the first administrator.
    const bool premier = lus.size() <= 1 && voulus.size() == 2 && voulus[0].m_nom_utilisateur == k_compte_integre;
    if (premier && sur_disque.size() > 1)
        trouves.premier_pris = true;
    std::vector<CCompte_utilisateur> resultat;
    for (const CCompte_utilisateur& disque : sur_disque) {
        const CCompte_utilisateur* avant = trouve(lus, disque.m_nom_utilisateur);
        const CCompte_utilisateur* apres = trouve(voulus, disque.m_nom_utilisateur);
        if (avant && !apres)
            continue; // deleted here
        if (apres && !avant) {
            // Added here, and by the other copy meanwhile: the store's stays.
            // (A copy that never read the store writes it as it holds it.)
            if (!lus.empty() && !(premier && disque.m_nom_utilisateur == k_compte_integre))
                trouves.noms_pris.push_back(disque.m_nom_utilisateur);
            resultat.push_back(disque);
            continue;
        }
        // As the other copy left it, with the fields changed here.
        CCompte_utilisateur c = disque;
        if (apres) {
            bool change = false;
            pour_chaque_champ([&](auto CCompte_utilisateur::*champ, const char16_t* nom) {
                if (apres->*champ == avant->*champ)
                    return;
                if (disque.*champ != avant->*champ && disque.*champ != apres->*champ) {
                    trouves.champs.push_back(disque.m_nom_utilisateur + u": " + nom);
                    change = true;
                }
                c.*champ = apres->*champ;
            });
            if (change)
                trouves.comptes_changes.push_back(disque.m_nom_utilisateur);
        }
        resultat.push_back(c);
    }
    for (const CCompte_utilisateur& c : voulus)
        if (!trouve(lus, c.m_nom_utilisateur) && !trouve(sur_disque, c.m_nom_utilisateur))
            resultat.push_back(c); // added here
    if (conflits)
        *conflits = trouves;
    return resultat;
}

CString empreinte_mot_de_passe(const CString& utilisateur, const CString& mot_de_passe)
{
    return Cmd5Hash::digest(utilisateur + mot_de_passe);
}

CString date_utc_texte(std::chrono::system_clock::time_point t)
{
    const std::tm tm = champs_utc(t);
    // Zero-padded, as the store's older entries and its forced-change mark
    // ("0000-00-00 00:00:00") are.
    return CString::Formatted(u"%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                              tm.tm_hour, tm.tm_min, tm.tm_sec);
}

CString empreinte_compte_integre(const CString& chemin_ini)
{
    CString e = GetPrivateProfileString(k_section_securite, k_cle_empreinte_integre, k_empreinte_integre_usine, chemin_ini);
    e.MakeLower();
    // Anything but 32 hex digits would lock the built-in account out for good.
    if (e.GetLength() != 32 || e.SpanIncluding(u"0123456789abcdef").GetLength() != 32)
        return k_empreinte_integre_usine;
    return e;
}

CCompte_utilisateur compte_integre(const CString& empreinte, std::chrono::system_clock::time_point maintenant)
{
    CCompte_utilisateur c;
    c.m_nom_utilisateur = k_compte_integre;
    c.m_mot_de_passe = empreinte;
    c.m_niveau_acces = 0;
    c.m_date_mot_de_passe = date_utc_texte(maintenant);
    return c;
}

CComptesUtilisateurs::CComptesUtilisateurs(CString chemin) : m_chemin_comptes(std::move(chemin)) {}

bool CComptesUtilisateurs::enregistre_comptes_utilisateurs()
{
    m_comptes.resize(static_cast<size_t>(std::clamp<int>(m_nb_comptes, 0, static_cast<int>(m_comptes.size()))));
    // Another copy may have saved since this one read the store: its changes
    // are kept, and only this copy's own are applied to them. A field both
    // changed is asked with no lock held, then the save tries again.
    for (int essai = 0;; ++essai) {
        ConflitsComptes conflits;
        std::vector<CCompte_utilisateur> disque;
        // A save that meets another copy's changes writes nothing and keeps
        // this copy's changes to try again.
        const std::vector<CCompte_utilisateur> voulus = m_comptes, lus = m_lus;
        const bool ecrit = ecrit_sous_verrou([&](const std::vector<CCompte_utilisateur>* sur_disque)
                                                 -> std::optional<std::vector<CCompte_utilisateur>> {
            if (!sur_disque)
                return m_comptes; // no store yet: nothing of another copy's to keep
            std::vector<CCompte_utilisateur> resultat = applique_changements(m_lus, m_comptes, *sur_disque, &conflits);
            if (!conflits.vide()) {
                disque = *sur_disque;
                return std::nullopt;
            }
            return resultat;
        });
        if (!ecrit)
            return false;
        if (conflits.vide())
            return true;
        m_comptes = voulus;
        m_lus = lus;
        m_nb_comptes = static_cast<int>(m_comptes.size());
        if (conflits.premier_pris || !conflits.noms_pris.empty() || essai >= 2)
            // Refused: what is held is the store as it is.
            adopte(disque);
        if (conflits.premier_pris) {
            message_box(texte_premier_administrateur_pris(), MB_ICONERROR);
            return false;
        }
        if (!conflits.noms_pris.empty()) {
            message_box(texte_nom_compte_pris(conflits.noms_pris.front()), MB_ICONERROR);
            return false;
        }
        if (essai >= 2) {
            message_box(u"The user accounts were not saved: other programs went on changing the same accounts. "
                        u"Make the change again.",
                        MB_ICONERROR);
            return false;
        }
        const bool mien = message_box(texte_champs_comptes_changes(conflits.champs), MB_YESNO | MB_ICONQUESTION) == IDYES;
        // Both ways the account is rebased on the store: a field not changed
        // here takes the store's value, and what this copy last knew is the
        // store's. Mine: the fields changed here stay changes; theirs: a
        // field both changed takes the store's value too.
        for (const CString& nom : conflits.comptes_changes) {
            const CCompte_utilisateur* la = trouve(disque, nom);
            CCompte_utilisateur* lu = nullptr;
            for (CCompte_utilisateur& c : m_lus)
                if (c.m_nom_utilisateur == nom)
                    lu = &c;
            if (!la || !lu)
                continue;
            for (CCompte_utilisateur& c : m_comptes) {
                if (c.m_nom_utilisateur != nom)
                    continue;
                pour_chaque_champ([&](auto CCompte_utilisateur::*champ, const char16_t*) {
                    if (c.*champ == lu->*champ || !mien)
                        c.*champ = la->*champ;
                });
            }
            *lu = *la;
        }
    }
}

bool CComptesUtilisateurs::modifie(const std::function<bool(std::vector<CCompte_utilisateur>&)>& change)
{
    return ecrit_sous_verrou([&change](const std::vector<CCompte_utilisateur>* sur_disque)
                                 -> std::optional<std::vector<CCompte_utilisateur>> {
        // Without the store as it is now there is nothing to change safely.
        if (!sur_disque)
            return std::nullopt;
        std::vector<CCompte_utilisateur> comptes = *sur_disque;
        if (!change(comptes))
            return std::nullopt;
        return comptes;
    });
}

bool CComptesUtilisateurs::modifie_avec(const std::function<bool(std::vector<CCompte_utilisateur>&)>& change,
                                        const std::function<bool()>& accompagne)
{
    return ecrit_sous_verrou(
        [&change](const std::vector<CCompte_utilisateur>* sur_disque) -> std::optional<std::vector<CCompte_utilisateur>> {
            std::vector<CCompte_utilisateur> comptes = sur_disque ? *sur_disque : std::vector<CCompte_utilisateur>{};
            if (!change(comptes))
                return std::nullopt;
            return comptes;
        },
        accompagne);
}

bool CComptesUtilisateurs::ecrit_sous_verrou(
    const std::function<std::optional<std::vector<CCompte_utilisateur>>(const std::vector<CCompte_utilisateur>*)>&
        a_ecrire,
    const std::function<bool()>& accompagne)
{
    bool accompagnement_refuse = false;
    const fs::path chemin = to_fs_path(m_chemin_comptes);
    const CString dossier = from_fs_path(chemin.parent_path());
    std::error_code ec;
    bool ecrit = make_shared_folder(dossier) || fs::is_directory(chemin.parent_path(), ec);
    CString cause;
    CString nom_refuse;
    if (ecrit) {
        // Without the lock another copy may be writing: an error, never a
        // write left to chance.
        const std::string nom_verrou = chemin_verrou(m_chemin_comptes);
        FileLock verrou(nom_verrou);
        if (!verrou.locked()) {
            ecrit = false;
            cause = CString::Formatted(u" Its lock %s cannot be used: %s.", CString::FromUtf8(nom_verrou),
                                       CString::FromUtf8(verrou.refusal()));
        } else try {
            CComptesUtilisateurs sur_disque(m_chemin_comptes);
            const bool lu = sur_disque.lit_magasin();
            // A store that stands there but cannot be read as the program
            // writes it (another user's bytes, a damaged file) is never
            // written over from what this copy holds: it is left for whoever
            // may restore it. Only a missing store is written from here.
            const bool absent = !lu && sur_disque.m_erreur_lecture == ENOENT;
            const std::optional<std::vector<CCompte_utilisateur>> comptes =
                lu || absent ? a_ecrire(lu ? &sur_disque.m_comptes : nullptr) : std::nullopt;
            if (!comptes) {
                // Nothing to write: what is held is the store as it is now,
                // when it could be read.
                if (lu)
                    adopte(sur_disque.m_comptes);
                else {
                    ecrit = false;
                    cause = CString::Formatted(u" It could not be read again: %s. It is left as it is.",
                                               sur_disque.m_cause_lecture.IsEmpty()
                                                   ? CString(u"it does not match its digest")
                                                   : sur_disque.m_cause_lecture);
                }
            } else {
                for (const CCompte_utilisateur& c : *comptes)
                    if (!ligne_valide(c.m_nom_utilisateur) || !ligne_valide(c.m_mot_de_passe) ||
                        !ligne_valide(c.m_date_mot_de_passe))
                        nom_refuse = c.m_nom_utilisateur;
                if (nom_refuse.IsEmpty()) {
                    atomic_write(m_chemin_comptes, texte_magasin(*comptes));
                    share_with_program_group(m_chemin_comptes);
                    adopte(*comptes);
                    note_etat_fichier();
                    if (accompagne && !accompagne()) {
                        // Still under the lock: nobody read the change alone.
                        accompagnement_refuse = true;
                        ecrit = false;
                        if (lu) {
                            atomic_write(m_chemin_comptes, texte_magasin(sur_disque.m_comptes));
                            adopte(sur_disque.m_comptes);
                        } else {
                            fs::remove(chemin, ec);
                            adopte({});
                        }
                        note_etat_fichier();
                    }
                }
            }
        } catch (const std::exception&) {
            ecrit = false;
        }
    }
    // Told with no lock held, and once the trail's unit that asked for the
    // change (a lock-out and its line) has let the trail go.
    if (!nom_refuse.IsEmpty()) {
        after_audit_unit([nom_refuse] {
            message_box(CString::Formatted(
                            u"The user name \"%s\" cannot be stored: it contains a ';' or a line break.", nom_refuse),
                        MB_ICONERROR);
        });
        return false;
    }
    if (!ecrit && !accompagnement_refuse)
        after_audit_unit([texte = CString::Formatted(u"The user accounts could not be saved in %s.", m_chemin_comptes) +
                                  cause] { message_box(texte, MB_ICONERROR); });
    return ecrit;
}

CComptesUtilisateurs::EtatFichier CComptesUtilisateurs::etat_fichier(const CString& chemin)
{
    EtatFichier e;
    struct stat st {};
    if (::stat(chemin.ToUtf8().c_str(), &st) != 0)
        return e;
    e.inode = st.st_ino;
    e.taille = static_cast<unsigned long long>(st.st_size);
    e.secondes = st.st_mtim.tv_sec;
    e.nanosecondes = st.st_mtim.tv_nsec;
    return e;
}

void CComptesUtilisateurs::note_etat_fichier() { m_etat_fichier = etat_fichier(m_chemin_comptes); }

bool CComptesUtilisateurs::change_depuis_lecture() const { return !(etat_fichier(m_chemin_comptes) == m_etat_fichier); }

void CComptesUtilisateurs::adopte(const std::vector<CCompte_utilisateur>& comptes)
{
    ++m_generation;
    m_comptes = comptes;
    m_nb_comptes = static_cast<int>(m_comptes.size());
    m_lus = m_comptes;
}

bool CComptesUtilisateurs::relit()
{
    CComptesUtilisateurs sur_disque(m_chemin_comptes);
    const bool lu = sur_disque.charge_comptes_utilisateurs();
    m_erreur_lecture = sur_disque.m_erreur_lecture;
    m_cause_lecture = sur_disque.m_cause_lecture;
    m_etat_fichier = sur_disque.m_etat_fichier;
    if (!lu) {
        if (m_cause_lecture.IsEmpty())
            m_cause_lecture = u"it does not match its digest: it was changed outside the program";
        return false;
    }
    adopte(sur_disque.m_comptes);
    return true;
}

bool CComptesUtilisateurs::charge_comptes_utilisateurs()
{
    // Read under the writers' lock: a save of another copy in progress
    // holds the file, and a read then would fail as a damaged store. Where
    // the lock cannot be made (a folder this user cannot write), the read
    // goes on without it.
    // A lock that is there but cannot be used (a folder, a pipe, a link, a
    // file without rights) is told as the store would be, with its file and
    // why: the accounts are not read without it.
    std::error_code ec;
    std::optional<FileLock> verrou;
    if (fs::is_directory(to_fs_path(m_chemin_comptes).parent_path(), ec)) {
        const std::string nom_verrou = chemin_verrou(m_chemin_comptes);
        verrou.emplace(nom_verrou);
        const int erreur = errno;
        struct stat etat {};
        if (!verrou->locked() && ::lstat(nom_verrou.c_str(), &etat) == 0) {
            m_nb_comptes = 0;
            m_comptes.clear();
            m_erreur_lecture = erreur ? erreur : EACCES;
            m_cause_lecture = CString::Formatted(u"its lock %s cannot be used: %s", CString::FromUtf8(nom_verrou),
                                                 CString::FromUtf8(verrou->refusal()));
            return false;
        }
    }
    return lit_magasin();
}

bool CComptesUtilisateurs::lit_magasin()
{
    m_nb_comptes = 0;
    m_comptes.clear();
    m_erreur_lecture = 0;
    m_cause_lecture.Empty();
    const auto refuse = [this](int erreur, const std::string& cause) {
        m_erreur_lecture = erreur;
        const std::string genre = name_kind_refusal(m_chemin_comptes.ToUtf8());
        m_cause_lecture = CString::FromUtf8(!cause.empty() ? cause : !genre.empty() ? genre : std::strerror(erreur));
        return false;
    };
    note_etat_fichier();
    const int fd = open_regular(m_chemin_comptes.ToUtf8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refuse(errno, {});
    // A lock another process holds on the store itself is no damage: the
    // read below would fail on it, and the file is intact.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        const std::string detenteur = lock_holder(fd);
        ::close(fd);
        return refuse(EWOULDBLOCK, "it is held by " + (detenteur.empty() ? std::string("another process") : detenteur));
    }
    ::close(fd);
    CTextFileRead lecteur(m_chemin_comptes);
    if (!lecteur.IsOpen())
        return refuse(errno ? errno : EIO, {});
    bool entier = false;
    try {
        entier = lit_comptes_utilisateurs(lecteur, m_comptes);
    } catch (...) {
        // A read cut short keeps the records read so far, counted.
        m_nb_comptes = static_cast<int>(m_comptes.size());
        throw;
    }
    m_nb_comptes = static_cast<int>(m_comptes.size());
    m_lus = m_comptes;
    return entier;
}

bool lit_comptes_utilisateurs(CTextFileRead& lecteur, std::vector<CCompte_utilisateur>& comptes)
{
    CString empreinte_stockee;
    lecteur.ReadLine(empreinte_stockee);
    CString lignes;
    bool lisible = true;
    CString ligne;
    while (lecteur.ReadLine(ligne)) {
        if (ligne.IsEmpty())
            continue;
        CCompte_utilisateur c;
        // Fields as a tokenizer gives them: empty fields are passed over, but
        // for the date, which may be empty.
        int pos = 0;
        c.m_nom_utilisateur = ligne.Tokenize(u";", pos);
        c.m_mot_de_passe = ligne.Tokenize(u";", pos);
        const CString niveau = ligne.Tokenize(u";", pos);
        if (pos < 0) {
            lisible = false; // fewer than three fields: a damaged store
        } else {
            c.m_niveau_acces = valeur_par_empreinte(c.m_nom_utilisateur, niveau, k_nb_niveaux);
            if (ligne.GetAt(pos) != u';')
                c.m_date_mot_de_passe = ligne.Tokenize(u";", pos);
            if (c.m_date_mot_de_passe.IsEmpty())
                c.m_date_mot_de_passe = date_utc_texte(std::chrono::system_clock::now());
            const CString verrou = pos >= 0 ? ligne.Tokenize(u";", pos) : CString();
            c.m_verrouille = verrou.IsEmpty() ? 0 : valeur_par_empreinte(c.m_nom_utilisateur, verrou, 2);
            const CString tentatives = pos >= 0 ? ligne.Tokenize(u";", pos) : CString();
            c.m_nb_tentatives = tentatives.IsEmpty() ? 0 : valeur_par_empreinte(c.m_nom_utilisateur, tentatives, 6);
        }
        comptes.push_back(c);
        lignes += ligne;
    }
    return lisible && Cmd5Hash::digest(lignes) == empreinte_stockee;
}

CString texte_nom_compte_pris(const CString& nom)
{
    return u"The user account \"" + nom + u"\" was not created: another program has just created an account of that name.";
}

CString texte_champs_comptes_changes(const std::vector<CString>& champs)
{
    CString texte = u"Another program changed the same fields of these user accounts since you read them:";
    for (const CString& c : champs)
        texte += u"\n" + c;
    return texte + u"\n\nYes: apply your values over theirs.\nNo: keep their values.";
}

CString texte_premier_administrateur_pris()
{
    return u"The first administrator was not created: another program has just created one.\n\nLog in with that "
           u"account, or ask its owner to create yours.";
}

bool mot_de_passe_expire(const CString& date, int politique, std::chrono::system_clock::time_point maintenant)
{
    static const int mois_validite[] = {3, 6, 12};
    const int validite = (politique >= 0 && politique <= 2) ? mois_validite[politique] : 0;
    int a = 0, m = 0, j = 0, h = 0, mi = 0, s = 0;
    const std::string texte = date.ToUtf8();
    std::sscanf(texte.c_str(), "%d-%d-%d %d:%d:%d", &a, &m, &j, &h, &mi, &s);
    if (a == 0 && m == 0 && j == 0) {
        a = 1970;
        m = 1;
        j = 1;
    }
    m += validite;
    if (m > 12) {
        m -= 12;
        a += 1;
    }
    return moment(calendar_of(a, m, j, h, mi, s, 0)) < moment(champs_utc(maintenant));
}
