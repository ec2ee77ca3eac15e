#pragma once
// The one store of session files for both modes: a whole save and an append
// of a record, each a traced edit (applique_modification) whose undo leaves
// the file and its digest file (empreinte_session) exactly as they were
// before the command, whatever refused the line (the trail's lock given up,
// a full disk, a write error).
//
// A session reached through a link (allowed by the file rule: a folder only
// its owner writes, a link to a regular file) is written where the link
// leads: the former bytes set aside and put back are the target's, and the
// link itself stays. The set-aside copies are listed while they live
// (copies_de_cote), so that a stop between making one and the line leaves
// none for good.

#include "model/echantillons/images_incluses.h"
#include "model/modification_tracee.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The file that was at one name, kept aside under another name of the same
// folder (a second link to it, else a whole copy) until it is put back or
// let go.
class CopieDeCote {
public:
    CopieDeCote() = default;
    CopieDeCote(const CopieDeCote&) = delete;
    CopieDeCote& operator=(const CopieDeCote&) = delete;
    // Lets go of the copy unless it could not be put back.
    ~CopieDeCote();
    // Sets aside the regular file at `original` (already resolved: no
    // link). True when there is none, or it is set aside; false (the user
    // told) when it could not be.
    bool met_de_cote(const std::string& original);
    bool present() const { return !m_copie.empty(); }
    // Puts the former file back under its name. False (the user told where
    // it is kept) when that failed: the copy then stays.
    bool remet();
    void lache();

private:
    std::string m_original;
    std::string m_copie;
    bool m_gardee = false;
};

// A file written whole at `chemin` by `ecrit` (false: not written, the user
// told why), replacing it under its name as every whole-file write of the
// program does (a temporary file, then a rename), traced by `lignes`. The
// file that was there, and its digest file, are kept aside until the lines
// are written: put back when they cannot be (a file, or a digest, that was
// not there is removed), let go once they are. The write replaces the name
// before the lines are written, so a line always follows the file it
// names; a former file that cannot be put back is left where it was set
// aside, and the user told where. Used for the session files and for the
// program's other traced whole-file writes (a parameter file reset).
class ModificationFichierSession final : public ModificationTracee {
public:
    ModificationFichierSession(CString chemin, std::function<bool()> ecrit, std::vector<AuditLine> lignes);
    bool applique() override;
    std::vector<AuditLine> lignes() const override { return m_lignes; }
    void annule() override;
    bool valide() override;

private:
    CString m_chemin;
    std::function<bool()> m_ecrit;
    std::vector<AuditLine> m_lignes;
    std::string m_cible;  // the file the write replaces: the name, or where its link leads
    CopieDeCote m_fichier;
    CopieDeCote m_empreinte;
    bool m_empreinte_absente = false;  // no digest file before: one made by the write goes
    bool m_ecrit_fait = false;
};

// A file written for the user (an export, the trail's PDF, a picture, a
// copy) as one traced edit: `ecrit` writes it whole at `chemin` (false: not
// written; it shows nothing, the caller tells why once this returns), and
// the file is left only with its `lignes`; when they cannot be written the
// file that was there before is put back (none: the new one removed).
IssueModification ecrit_fichier_trace(AuditSink& audit, const CString& chemin, std::function<bool()> ecrit,
                                      std::vector<AuditLine> lignes);

// The append of a record to a session file in place: `ecrit` writes the
// record after the former end `debut` and then the record count (4 bytes at
// `position_compte`); false when it was refused or failed (the user told,
// or the caller falls back to a whole save). On a failure, and when the
// line cannot be written, the file is cut back to the very bytes it had
// (its count first, then its length), and `remet` puts back the session's
// own file state (true: the file is as it was; false: its state is not
// known, the next save must be a whole one). Once the line is written the
// digest file follows the bytes appended.
class ModificationAjoutSession final : public ModificationTracee {
public:
    ModificationAjoutSession(CString chemin, std::uint64_t debut, std::uint64_t position_compte,
                             std::function<bool()> ecrit, std::function<void(bool)> remet,
                             std::vector<AuditLine> lignes);
    bool applique() override;
    std::vector<AuditLine> lignes() const override { return m_lignes; }
    void annule() override;
    bool valide() override;

    // Where the session's pictures stand in the file follows the cut-back:
    // the bytes before `debut` are the ones they were, so the places the
    // session noted there (in the file before the write, or just after it)
    // are moved to the file as the cut leaves it, by `reporte` (from the
    // file as it was, to the file as it is, up to `debut`). Without it, a
    // picture read from there could be had only from its working file.
    using ReporteImages = std::function<void(const OrigineImage& de, const OrigineImage& vers, std::uint64_t jusqua)>;
    void reporte_images_apres_coupe(ReporteImages reporte) { m_reporte = std::move(reporte); }

private:
    bool coupe();

    CString m_chemin;
    std::uint64_t m_debut;
    std::uint64_t m_position_compte;
    std::function<bool()> m_ecrit;
    std::function<void(bool)> m_remet;
    std::vector<AuditLine> m_lignes;
    bool m_etat_lu = false;  // the length and count below were read before the write
    std::uint64_t m_longueur = 0;
    std::uint8_t m_compte[4] = {};
    bool m_ajoute = false;
    ReporteImages m_reporte;
    // The file as it was before the write, and just after it.
    std::optional<OrigineImage> m_avant_ecriture;
    std::optional<OrigineImage> m_apres_ecriture;
};
