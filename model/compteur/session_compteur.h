#pragma once
// What a colony-counter session file (.sca) holds at session level, and its
// reading and writing: the header with the format version, the current set's
// name, the session's exclusion zones, the sample count, the creation strings
// and the sample records one after another (each written by the record
// itself). Also the append of one recorded sample to a file that holds the
// others, which changes the count in place and adds the record at the end.
//
// No window and no application state here: what the records need of the
// document comes in m_document, the set list for the name lookup is given.

#include "model/echantillons/document_echantillons.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/liste_echantillons.h"
#include "model/exclusion.h"
#include "platform/core/cstring.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <span>
#include <vector>

class CArchive;
class CFile;
class Cliste_parametre;

class CSession_compteur;
// The recorded samples of a counter session: read only above the model.
using ListeEchantillonsCompteur = ListeEchantillons<CEchantillon_compteur, CSession_compteur>;

class CSession_compteur {
public:
    // The layout every store writes.
    static constexpr int VERSION_FICHIER = 641;
    // The first 14 characters of the header string; the version follows.
    static constexpr std::u16string_view MAGIE = u"\x19\tTOLVERAN__ V";

    CSession_compteur() = default;
    CSession_compteur(const CSession_compteur&) = delete;
    CSession_compteur& operator=(const CSession_compteur&) = delete;

    // The version written in a header string; nothing when the string is
    // not a header.
    static std::optional<int> version_entete(const CString& entete);

    int nombre() const { return static_cast<int>(m_echantillons.size()); }

    // The recorded samples, read only; a change of one goes through
    // echantillons().modifie() (the model's edits: revision_compteur.h,
    // historique_compteur.h, ligne_validation_lims.h).
    const ListeEchantillonsCompteur& echantillons() const { return m_echantillons; }
    ListeEchantillonsCompteur& echantillons() { return m_echantillons; }

    CListe_exclusions m_exclusions;
    CString m_date_creation;
    CString m_heure_creation;
    CString m_utilisateur_creation;
    CString m_commentaire_creation;
    int m_index_parametre = 0;
    // Version of the file last read or written.
    int m_version_fichier = 0;
    // Where the sample count stands in that file, and how long the file was
    // when the last load, store or append left it (0: unknown).
    std::uint64_t m_position_nombre = 0;
    std::uint64_t m_longueur_fichier = 0;
    int m_nombre_images = 0;
    // Stores embed the samples' picture files.
    bool m_images_incorporees = false;
    // Loaded samples get their thumbnails.
    bool m_vignettes = true;
    // What the records are handed (version, data folder, user, numbers).
    CDocument_echantillons m_document;
    // Picture files that loads of this session wrote back into the data
    // folder: this session's own, to be deleted with it.
    std::vector<CString> m_fichiers_ecrits;
    // Where the last store put the records' pictures (note_images_ecrites).
    std::vector<PlaceImageEcrite> m_places_images;

    // The session's writers: its document's traced commands alone reach
    // them (and the model, and the tests' and benchmarks' own builds).
#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_TESTS)
public:
#else
private:
#endif
    // Writes the whole session. `echelle` is the coordinate scale of the
    // exclusion zones (the displayed image's width; 0 when there is none,
    // which stands for 10000). Records m_version_fichier, the count's
    // position and the length written.
    // With pictures kept, every picture the session holds is stored whole:
    // one that can be had from nowhere refuses the write before a byte is
    // written (CImageIntrouvable, naming the sample), unless `images_exigees`
    // is false (a recovery copy keeps what it can). The places of the
    // pictures written are kept for note_images_ecrites.
    void ecrit(CArchive& ar, const CString& nom_parametre, int echelle, bool images_exigees = true);
    // Once the file the last ecrit wrote is final at `chemin`: each record's
    // picture can be had again from there.
    void note_images_ecrites(const CString& chemin);
    // The pictures that stood before `jusqua` in the session file as `de`
    // describes it can be had from it as `vers` describes it now.
    void reporte_images(const OrigineImage& de, const OrigineImage& vers, std::uint64_t jusqua);
    // Reads a whole session, by the rules of the version its header gives
    // (no header: version 100). `liste` names the sets (null: set 0); a set
    // name it lacks selects set 0. Throws CArchiveException on a damaged
    // file, one with bytes after its last record included; the samples read
    // so far stay in the list. The exception says what the file is
    // (CSessionRefusee) or which record holds impossible figures.
    void lit(CArchive& ar, const Cliste_parametre* liste, int echelle);
    // Full save, atomically: the former file stays as it was until the new
    // one is complete. Throws CFileException or CArchiveException.
    void enregistre(const CString& chemin, const CString& nom_parametre, int echelle);
    // Appends the last sample of the list to the file that holds the
    // others: the record first, then the count. False, with the file as it
    // was, when the file is not as the last load, store or append left it
    // (other length, count field not the previous count) or when writing
    // fails. No exception escapes.
    bool ajoute_dernier_echantillon(const CString& chemin);
    bool ajoute_dernier_echantillon(CFile& fichier);
    // Takes a sample at the end of the list; a sample with a picture A gets
    // its 64- and 32-pixel thumbnails (when m_vignettes) and counts in
    // m_nombre_images.
    void ajoute_a_la_liste(std::unique_ptr<CEchantillon_compteur> echantillon);
    // Deletes the samples (not their files); m_nombre_images = 0.
    void vide();

private:
    friend class CCompteurDoc;
#ifdef ZENT_TESTS
    // Test fixtures set records up directly (tests/support/recorded_samples.h):
    // the tests' own build alone knows them.
    friend struct RecordedSamplesAccess;
#endif
    CEchantillon_compteur& enregistrement(std::size_t i) { return *m_echantillons.m_elements.at(i); }

    ListeEchantillonsCompteur m_echantillons;
    // lit() without telling what a file it cannot read is; `entete`: the
    // file began with a session header.
    void lit_tout(CArchive& ar, const Cliste_parametre* liste, int echelle, bool& entete);
    void ajoute_sans_vignettes(std::unique_ptr<CEchantillon_compteur> echantillon);
    void cree_vignettes_depuis(size_t premier);
};

// Reads a session from the bytes of a file, as opening it would, but writes
// no picture file and makes no thumbnail (what a fuzzer or a checking tool
// calls). Throws CArchiveException on a damaged file.
void lit_session_compteur(std::span<const std::uint8_t> octets, CSession_compteur& session,
                          const Cliste_parametre* liste = nullptr);
