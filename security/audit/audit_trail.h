#pragma once
// The audit trail: the tamper-evident journal through which every traced
// change passes. A UTF-16LE file whose first line is the MD5 of all later
// lines; appends rewrite that fixed-width line in place and add the entry at
// the end, so the file is never reread while the running digest agrees.

#include "platform/core/cstring.h"
#include "platform/core/file_lock.h"
#include "platform/core/services.h"
#include "security/audit/md5.h"
#include "resource_ids.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What the trail needs of the running application.
class AuditTrailHost {
public:
    virtual ~AuditTrailHost() = default;
    // True once the main window exists: messages and the close request need it.
    virtual bool fenetre_principale_existe() const = 0;
    // Asks the main window to close (the trail was altered behind our back).
    virtual void demande_fermeture() = 0;
    // Closes the splash screen before a start-up message.
    virtual void ferme_ecran_accueil() = 0;
};

using FileTime = std::chrono::system_clock::time_point;

// The trail's reading, on its bytes as read from a file (the trail or an
// archive): what the functions of CAuditTrail on a path give once they have
// read it.

// The digest stored in the first line; empty when there is none.
CString empreinte_stockee_audit_trail(std::string_view octets);
// Starts `hash` again with every line after the digest line.
void hache_lignes_audit_trail(std::string_view octets, Cmd5Hash& hash);
// Whether the bytes have the exact form an append extends in place: byte
// order mark, a digest line of 32 units, every line closed by CR LF.
bool forme_extensible_audit_trail(std::string_view octets);
// True when the trail is CORRUPTED: its stored digest is not its lines', or
// an append could not extend it. `hash` is left with its lines.
bool audit_trail_altere(std::string_view octets, Cmd5Hash& hash);

class CAuditTrail final : public AuditSink {
public:
    // dossier: the shared audit folder; sauvegarde: the exit backup's full path.
    CAuditTrail(CString dossier, CString sauvegarde, AuditTrailHost& hote);

    // The product line every trail starts with, and the live trail's file name.
    static const char16_t* const k_ligne_produit;
    static const char16_t* const k_nom_trail;

    // Appends "date - time - user - message" (line breaks inside either become
    // spaces) and the new digest, under the lock shared by every copy of the
    // program. When the file no longer matches its digest nothing is written;
    // with the main window up, the user is told and the program asked to close.
    // True when the line was written; a failure is told once (a full disk
    // would otherwise stop every audited action on its own box).
    bool ajoute_audit_trail(CString user, CString message) override;
    // Appends `entree` at the end, then writes `nouvelle_empreinte` over the
    // digest line; creates the folder and the file when missing. What it is
    // about to do is recorded first, so that an append cut short is finished
    // by the next one (or the next start). When a write fails, the partial
    // entry is cut off and `ancienne_empreinte` put back, so the file stays
    // consistent. True when both writes succeeded.
    bool ecrit_ligne_audit_trail(const CString& nouvelle_empreinte, const CString& ancienne_empreinte,
                                 const CString& entree);
    // The MD5 of every line after the digest line of the file at `chemin`
    // (the empty-input digest when it cannot be read). Resets the running
    // digest to it.
    CString calcule_hash_audit_trail(const CString& chemin);
    // The digest stored in the first line of the file at `chemin`; empty when
    // the file cannot be read or is empty.
    CString lit_hash_audit_trail(const CString& chemin);
    // True when the file at `chemin` is CORRUPTED: its stored digest differs
    // from the one computed over its lines. False means intact.
    bool verifie_audit_trail(const CString& chemin);
    // Points the live trail path into the folder; true when a trail file is
    // there, with its last write time in `derniere_ecriture`.
    bool trouve_audit_trail(FileTime& derniere_ecriture);
    // True when `derniere_ecriture` falls in another month (or year) than now,
    // both in local time.
    bool changement_de_mois(FileTime derniere_ecriture) const;
    // Copies the live trail to a new archive: "zent_audit_trail_YYYY-MM.log"
    // for a month's end, "..._YYYY-MM-DD_hh-mm-ss_C.log" for a corrupted
    // trail. Never replaces an existing file (takes the next "_n" name).
    // Returns false (and leaves the trail as it is) when the copy failed.
    bool archive_audit_trail(bool corrompu, FileTime derniere_ecriture);
    // Writes a fresh trail (digest line and product line), replacing the live
    // file as a whole. True when written.
    bool cree_audit_trail();
    // Renames every older, not yet marked archive of the folder that fails
    // its digest to "<name>_C.log" (never over an existing file).
    void controle_anciens_audit_trails();
    // Copies the live trail whole to the exit backup path; nothing when the
    // trail cannot be read.
    void sauvegarde_audit_trail();

    // The start-up sequence: verify, archive at a new month, archive and
    // replace a corrupted trail, recreate a missing one, check older files.
    void verification_demarrage();

    // The first entry of a run (IDS_DEMARRAGE_ZENT) and the exit: entry
    // IDS_QUITTE_ZENT, then the backup copy; the exit runs also after a
    // failed start-up.
    void entree_demarrage(const CString& user, const CString& numero_serie);
    void sortie(const CString& user, const CString& numero_serie);

    // Fault-injection point for tests: called between the steps of an
    // append's write (1, 2: the record of the append, half then whole; 3, 4:
    // the entry; 5, 6: the digest line; 7: the record removed); a test may
    // end the process there, or return an errno to make that write fail (0:
    // go on). Null in the program.
    static int (*s_coupure)(int etape);

    // False, with the file that stands in the way and why in words, while no
    // line could be written: the trail's folder, its lock or the trail
    // itself is a name of another kind (a link for the lock, a folder, a
    // pipe...), or the trail was refused at the start.
    bool ecriture_possible(CString& fichier, CString& cause) const;
    // The same, telling the user which file stands in the way and why; a
    // lock held by another process is waited for, and a wait the user gives
    // up refuses the command that asked.
    bool trace_possible() override;
    // The same check, then the lock kept until the unit goes: its lines are
    // written under that one take, all in one append, and a line that
    // cannot be written (a full disk, any write error) is told each time,
    // naming the trail and the cause, for the change it refuses. A unit
    // opened while another is alive in this program shares its lock.
    std::unique_ptr<AuditUnit> open_unit() override;

    // The live trail's full path (set by trouve_audit_trail) and its folder.
    const CString& chemin_audit_trail() const { return m_chemin_audit_trail; }
    CString dossier() const { return m_dossier; }

private:
    class Unite;
    friend class Unite;
    // Appends `lignes` as one entry, under the lock a unit holds, else one
    // taken here. `pour_unite`: a failure is told every time, naming the
    // trail, rather than once.
    bool ajoute_lignes(std::vector<AuditLine> lignes, bool pour_unite);
    int m_unites_ouvertes = 0;  // units alive: the lock is held by the first
    // A unit's lines refused: the file and why, told once the trail is let go.
    std::optional<std::pair<CString, CString>> m_refus_unite;

    CString chemin_dans_dossier(const CString& nom) const;
    CString chemin_verrou() const;
    // The record of the append in progress, beside the trail.
    CString chemin_ajout_prevu() const;
    // Finishes an append its writer did not (killed half-way), from its
    // record; under the lock, before the trail is read.
    void acheve_ajout_interrompu();
    // `detail`, when given, names the file and the cause instead of the
    // error's own words.
    void signale_echec_ecriture(int erreur, const CString& detail = {});
    void signale_corruption();
    void signale_ajout_prevu_refuse(const std::string& prevu, int erreur);
    void signale_echec_archive();
    void signale_corruption_non_archivee();

    // Size and time of the live trail as this program last wrote or read it:
    // a change behind its back is then caught at the next append, not only
    // at the next start, without rereading the file each time.
    void retient_etat_fichier();
    bool fichier_change() const;

    struct EtatFichier {
        long long taille = -1;
        long long secondes = 0;
        long long nanosecondes = 0;
        friend bool operator==(const EtatFichier&, const EtatFichier&) = default;
    };
    EtatFichier m_etat_connu;

    CString m_dossier;
    CString m_sauvegarde;
    CString m_chemin_audit_trail;
    AuditTrailHost& m_hote;
    Cmd5Hash m_hash; // meant to equal MD5 over lines 2..n of the live trail
    int m_erreur = 0; // errno of the last failed write
    bool m_echec_signale = false;
    bool m_boite_echec_ouverte = false;
    bool m_ajout_prevu_signale = false;
    // The start found a trail it can neither use nor replace, and said so:
    // nothing can be traced, and each entry asks the program to close
    // without saying it again.
    bool m_trail_refuse = false;
};
