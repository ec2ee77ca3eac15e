#pragma once
// The inhibition-zone session file (.bio): a header string with the format
// version, the parameter set's name, the sample count, four creation strings
// and the sample records one after another.
//
// Three ways to write it, none of which ever leaves a half-written file:
// the full save builds a new file and renames it over the old one; the
// append writes the new record after the last counted one (cutting whatever
// an interrupted append left there), puts it on disk, and only then rewrites
// the count; the rewrite of the last record builds a new file from the old
// bytes up to that record and renames it over.

#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class CArchive;

// Format versions of the session file.
enum : int {
    VERSION_SESSION_ANTIBIO = 338,   // the layout every store writes
    VERSION_SANS_ENTETE = 100,       // files from before the header
    VERSION_CHAINE_ROBOT = 335,      // below: an extra string after the header when no robot is configured
    VERSION_CREATION = 332,          // from: the four creation strings
};

// What the file says about the session besides its samples.
struct EnteteSessionAntibio {
    int version = VERSION_SESSION_ANTIBIO;
    bool a_nom_parametre = true;  // false: a file without header names no set
    CString nom_parametre;
    bool a_creation = true;       // false: a file below VERSION_CREATION
    CString date_creation;
    CString heure_creation;
    CString utilisateur_creation;
    CString commentaire_creation;
};

// Where the document's own file keeps what the incremental writes touch.
struct PositionsSessionAntibio {
    int version = 0;             // layout of the file (0: no file yet)
    int echantillons = 0;        // records the file holds
    std::uint64_t nombre = 0;    // offset of the sample count
    std::uint64_t dernier = 0;   // offset of the last record
    std::uint64_t fin = 0;       // end of the last record
};

struct SessionAntibioLue {
    EnteteSessionAntibio entete;
    std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
    PositionsSessionAntibio positions;
    std::vector<CString> images_ecrites;  // embedded pictures written back to files
};

// Writes a whole session onto a storing archive; the positions are those of
// the archive's file. doc.m_version becomes the written version.
PositionsSessionAntibio ecrit_session_antibio(CArchive& ar, const EnteteSessionAntibio& entete,
                                              const std::vector<const CEchantillon_antibio*>& echantillons,
                                              CDocument_echantillons& doc);

// Reads a whole session. `robot_configure` is the running program's robot
// setting, which decides whether a file below VERSION_CHAINE_ROBOT carries
// the extra string; when that reading fails the other one is tried, so a
// file opens alike on every machine. Throws CArchiveException (the first
// reading's error) when neither reads. Pictures written back by a failed
// attempt are removed.
SessionAntibioLue lit_session_antibio(CFile& fichier, bool robot_configure, const CDocument_echantillons& doc);
// The same over a file's bytes with nothing written back: the entry point
// for damaged and random input.
SessionAntibioLue lit_session_antibio(std::span<const std::uint8_t> octets, bool robot_configure);

// Opens a file; tests inject failing files through it.
using OuvreFichier = std::function<std::unique_ptr<CFile>(const CString& chemin, UINT drapeaux)>;
std::unique_ptr<CFile> ouvre_fichier_disque(const CString& chemin, UINT drapeaux);

// Full save: a new file renamed over `chemin`. Throws CFileException when
// the file cannot be replaced (before anything is written) or written (the
// former file then stays as it was).
PositionsSessionAntibio enregistre_session_antibio(const CString& chemin, const EnteteSessionAntibio& entete,
                                                   const std::vector<const CEchantillon_antibio*>& echantillons,
                                                   CDocument_echantillons& doc,
                                                   const OuvreFichier& ouvre = ouvre_fichier_disque);

// The incremental writes take the session's list and write its last
// sample; every record's picture is then noted as had again from the file
// written (the earlier records' from the bytes kept), so that a later save
// finds it there.

// The pictures of `echantillons` that stood before `jusqua` in the session
// file as `de` describes it can be had from it as `vers` describes it now.
void reporte_images_session(const std::vector<const CEchantillon_antibio*>& echantillons, const OrigineImage& de,
                            const OrigineImage& vers, std::uint64_t jusqua);

// Appends the last of `echantillons` to a file whose positions are
// `positions` (a file in the latest layout, holding the others) and updates
// them. On a failure the file still holds its counted records and the
// positions are unchanged; the bytes written past them are cut back by the
// session store (ModificationAjoutSession).
void ajoute_echantillon_session(const CString& chemin, const std::vector<const CEchantillon_antibio*>& echantillons,
                                CDocument_echantillons& doc, PositionsSessionAntibio& positions,
                                const OuvreFichier& ouvre = ouvre_fichier_disque);

// Replaces the file's last record by the last of `echantillons` (longer or
// shorter) and updates the positions; on a failure the former file stays.
void reecrit_dernier_echantillon_session(const CString& chemin,
                                         const std::vector<const CEchantillon_antibio*>& echantillons,
                                         CDocument_echantillons& doc, PositionsSessionAntibio& positions,
                                         const OuvreFichier& ouvre = ouvre_fichier_disque);
