#pragma once
// Picture files carried inside a session archive: the store copies a
// sample's picture file after its fields, the load copies those bytes back
// into a file of the data folder. Shared by the records of both modes.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CArchive;
struct CDocument_echantillons;

// A copy of `texte` usable in a file name: \ / " : ? * < > | become '-'.
CString nettoie_nom_fichier(const CString& texte);

// The first of base, base_2, base_3, ... under which no file base + suffix
// exists for any of `suffixes`: files written per sample never replace an
// earlier one. A path that cannot be looked into counts as free (the write
// will say why).
CString nom_libre(const CString& base, std::initializer_list<CString> suffixes);

// 1 when the text after the last '.' of the path is "PNG" (any case), else 2.
int type_image(const CString& chemin);

// The file name of a picture written back from a session:
// debut + numero + fin, numero being the sample number, already cleaned.
// A long sample number is cut so that the name fits the file-name limit
// (255 bytes once in UTF-8); the picture is kept under the shorter name
// rather than dropped.
CString nom_image_reecrite(const CString& debut, const CString& numero, const CString& fin);

// The last three characters of a stored picture path (the whole path when it
// is shorter), cleaned like any other name taken from a file.
CString extension_image(const CString& chemin);

// A picture a session file gave that no file of the program's holds (none
// could be written for it): kept in memory with the path the file gave, and
// stored again from there. Never changed once made: records share it.
struct ImageEnMemoire {
    CString chemin;
    std::vector<std::uint8_t> octets;
};

// Where a picture's bytes stand in a session file the program read them
// from or wrote them to, and that file as it was then (device, inode,
// length, modification time): when the working picture is no longer the
// file the program wrote, a save takes the bytes again from there, as long
// as that file is still the one it was.
struct OrigineImage {
    std::string session;
    std::uint64_t appareil = 0;
    std::uint64_t inode = 0;
    std::uint64_t longueur = 0;
    std::int64_t modification_ns = 0;
    std::uint64_t position = 0;
    int taille = 0;
};

// The places a record's picture can be had again, the latest first; a few
// are kept (a save that is undone puts the former file back).
using OriginesImage = std::vector<OrigineImage>;
void ajoute_origine(OriginesImage& origines, OrigineImage origine);

// After a write that left the bytes before `jusqua` of the session file
// `avant` describes as they were (a record appended after them, or a new
// file made of them and a rewritten last record, now `apres`): the pictures
// that stood there can be had again from the file as it is now.
void reporte_origines(OriginesImage& origines, const OrigineImage& avant, const OrigineImage& apres,
                      std::uint64_t jusqua);

// The file at `session` as it is now, for an origin: false when it cannot
// be looked at.
bool identite_session(const std::string& session, OrigineImage& origine);

// One picture entry on its way into a storing archive. prepare() decides what
// the entry's path and size fields say; ecrit_octets() later writes exactly
// that many bytes.
class CImage_sortante {
public:
    // Without `incluse`, or when the size is 0, the file is not the one this
    // program wrote at the path in this run (lit_image_ecrite) or is not a
    // picture of the format its path announces (PNG for ".png", else BMP),
    // the entry is an empty path and size 0. A file shorter than the recorded
    // size is stored with the size it has, so the archive holds only real
    // bytes and stays readable; a longer one gives only the recorded size.
    // Without a path, a picture kept in memory (`memoire`) is stored from
    // there, under the path its file gave.
    // When the file at the path is not the one the program wrote, the
    // picture is taken from the first of `origines` still as it was; when
    // none is, the picture is lost to this store (perdue()).
    void prepare(const CString& chemin, int taille, bool incluse,
                 const std::shared_ptr<const ImageEnMemoire>& memoire = nullptr,
                 const OriginesImage* origines = nullptr);
    const CString& chemin() const { return m_chemin; }
    int taille() const { return m_taille; }
    // A picture the record holds that can be had from nowhere.
    bool perdue() const { return m_perdue; }
    // Writes the entry's bytes, as read by prepare; `place`, when given,
    // receives where they stand in the file written (position, size).
    void ecrit_octets(CArchive& ar, OrigineImage* place = nullptr);

private:
    CString m_chemin;
    int m_taille = 0;
    bool m_perdue = false;
    std::shared_ptr<const ImageEnMemoire> m_memoire;
};

// At the very write of a record: a picture it holds that can be had from
// nowhere any more (lost since the session's check) refuses the write,
// naming the sample, rather than leave an empty entry where it was; a
// store that keeps what it can (a recovery copy) writes the entry empty.
void refuse_image_perdue(const CImage_sortante& image, const CArchive& ar, const CDocument_echantillons& doc,
                         const CString& numero);

// Whether the picture a record holds (its working file `chemin` of `taille`
// bytes, its bytes in memory, its origins) can be stored whole.
bool image_disponible(const CString& chemin, int taille, const std::shared_ptr<const ImageEnMemoire>& memoire,
                      const OriginesImage& origines);

// The refusal of a session write holding a picture that can be had from
// nowhere (its working file replaced or gone, the session file it came
// from changed): names the sample; nothing was written.
class CImageIntrouvable : public CArchiveException {
public:
    CImageIntrouvable(const CString& fichier, const CString& numero)
        : CArchiveException(genericException, fichier), m_numero(numero)
    {
    }
    CString GetErrorMessage() const override;

    CString m_numero;
};

// Reads the `taille` bytes of an embedded picture (nothing when 0). A
// negative size raises badIndex and one beyond the end of the archive
// endOfFile, before anything is allocated. With a non-empty `destination`
// the bytes go to a new file made for them at that name, or the next free
// one ("<name>_2.<ext>", ...): never a file already there, never through a
// link. The path written is returned once the file is checked to be the one
// written (same device, inode and size) and noted as the program's; a file
// not written whole is removed. Otherwise the path is empty and, with
// `memoire`, the bytes are kept there under `chemin_fichier` (the path the
// session file gave).
// `origines`, when given, receives where the bytes stand in the file read
// (a file on disk only).
CString lit_image_incluse(CArchive& ar, int taille, const CString& destination,
                          std::shared_ptr<const ImageEnMemoire>* memoire = nullptr,
                          const CString& chemin_fichier = CString(), OriginesImage* origines = nullptr);
