// Import of plate pictures, the sample-picture readers and the BMP, PNG and
// JPEG writers (rules in regles_fichiers_image.h).
#include "analysis/image/decodage.h"
#include "analysis/image/encodage.h"
#include "analysis/image/import_silencieux.h"
#include "analysis/image/octets_le.h"
#include "analysis/image/reechantillonnage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "resource_ids.h"
#include "platform/core/error_report.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/written_files.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace {

// Imports of this thread told nothing (ImportSilencieux), and why the last
// one refused was.
thread_local int silence = 0;
// Outlives the silence that set it, until the next outermost one on this thread empties it.
thread_local CString cause_silencieuse;

// The messages of importe_image, lit_bmp and lit_png all pass here, so a silence on the thread
// hushes the two readers as well.
void signale(int id, int titre, const CString& insertion = CString())
{
    if (silence > 0)
        return;
    ui_services().message_box(format_message(load_string(id), {insertion}), MB_ICONINFORMATION, id,
                              load_string(titre));
}

// On false, errno holds the reason. It is set here because the exception that carried it ends in
// this function.
bool ecrit_fichier(const CString& chemin, const std::vector<unsigned char>& octets)
{
    try {
        // A picture the program makes: a link of its name (a photo of the
        // user's reached by it) is replaced itself, never written through.
        atomic_write(chemin, std::span<const std::uint8_t>(octets.data(), octets.size()), CFile::modeNoFollow);
        // Read back later only as the file written here.
        (void)note_written_file(chemin.ToUtf8(), octets.size());
        // The result of the record is not looked at: the file is in place, so the write counts as
        // done.
        return true;
    } catch (const CFileException& e) {
        // The caller tells the system's reason.
        errno = e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : EIO;
        return false;
    } catch (const CException&) {
        errno = EIO;
        return false;
    }
}

// Writes the 40 bytes field by field, in the order the BMP format lays them down, so neither the
// machine's byte order nor structure padding reaches the file. Negative heights go out as two's
// complement.
void ajoute_entete_info(std::vector<unsigned char>& o, const BITMAPINFOHEADER& e)
{
    ajoute_u32_le(o, e.biSize);
    ajoute_u32_le(o, static_cast<std::uint32_t>(e.biWidth));
    ajoute_u32_le(o, static_cast<std::uint32_t>(e.biHeight));
    ajoute_u16_le(o, e.biPlanes);
    ajoute_u16_le(o, e.biBitCount);
    ajoute_u32_le(o, e.biCompression);
    ajoute_u32_le(o, e.biSizeImage);
    ajoute_u32_le(o, static_cast<std::uint32_t>(e.biXPelsPerMeter));
    ajoute_u32_le(o, static_cast<std::uint32_t>(e.biYPelsPerMeter));
    ajoute_u32_le(o, e.biClrUsed);
    ajoute_u32_le(o, e.biClrImportant);
}

// 40 is what ajoute_entete_info appends. This sum is also the pixel offset ecrit_bmp declares and
// the smallest one lit_bmp accepts.
constexpr std::uint32_t TAILLE_ENTETES_BMP = BMP_FILE_HEADER_SIZE + 40;

}  // namespace

ImportSilencieux::ImportSilencieux()
{
    // A nested silence keeps the cause already noted; just the outermost one starts afresh.
    if (silence++ == 0)
        cause_silencieuse.Empty();
}
// The counter belongs to the thread, so the object must end on the thread where it began.
ImportSilencieux::~ImportSilencieux() { --silence; }
CString ImportSilencieux::cause() const { return cause_silencieuse; }

bool lit_fichier_image(const CString& chemin, OctetsBruts& octets, CString& erreur)
{
    try {
        CFile fichier;
        CFileException exception;
        if (!fichier.Open(chemin, CFile::modeRead | CFile::shareDenyWrite, &exception)) {
            erreur = exception.GetErrorMessage();
            return false;
        }
        const std::uint64_t longueur = fichier.GetLength();
        // Refused before the buffer is sized, so an oversized file costs no memory. erreur is left
        // as it was, and importe_image then falls back on its general cause.
        if (longueur > static_cast<std::uint64_t>(OCTETS_MAX_FICHIER_IMAGE))
            return false;
        octets.resize(static_cast<size_t>(longueur));
        size_t lus = 0;
        while (lus < octets.size()) {
            // Reads at most 16 MiB at a time, which also keeps the count within a UINT. A read may
            // return less, hence the loop.
            const UINT n = fichier.Read(octets.data() + lus, static_cast<UINT>(std::min<size_t>(octets.size() - lus, 1 << 24)));
            if (n == 0)
                break;
            lus += n;
        }
        // If the file ended early, the buffer is cut to what was read and the call still succeeds;
        // judging the content is left to the decoder.
        octets.resize(lus);
        return true;
    } catch (const CException& e) {
        erreur = e.GetErrorMessage();
        return false;
    }
}

// Accepts just a file this run recorded in ecrit_fichier. On failure erreur already starts with
// the path, so lit_bmp and lit_png show it unchanged.
bool lit_image_ecrite(const CString& chemin, OctetsBruts& octets, CString& erreur)
{
    std::vector<std::uint8_t> lus;
    int os_error = 0;
    if (!read_written_file(chemin.ToUtf8(), lus, os_error, static_cast<std::size_t>(OCTETS_MAX_FICHIER_IMAGE))) {
        // ESTALE and EPERM are the written-files record's own answers (another
        // file at the name, or none this run wrote): told as such, since the
        // system's text for them would mislead.
        const bool autre = os_error == ESTALE || os_error == EPERM;
        erreur = chemin + u"\n" + (autre ? load_string(IDS_IMAGE_CAUSE_AUTRE_FICHIER) : system_error_text(os_error));
        return false;
    }
    octets.resize(lus.size());
    std::copy(lus.begin(), lus.end(), octets.begin());
    return true;
}

// Reads, decodes, crops to a centred square and shrinks if needed. The new picture is built aside
// and moved in at the end, so a refused import leaves the current one as it was.
bool CSimple_image_DIB::importe_image(const CString& chemin, bool avise_recadrage)
{
    ImageDecodee image;
    // Why the picture is refused, told under its path.
    CString cause;
    {
        // Scoped so that the file's bytes are released before the cropped picture is allocated.
        OctetsBruts octets;
        CString erreur;
        if (!lit_fichier_image(chemin, octets, erreur))
            cause = erreur.IsEmpty() ? load_string(IDS_IMAGE_CAUSE_FICHIER) : erreur;
        else if (!decode_image(octets, image))
            cause = load_string(image.cause);
        // A picture narrower than the smallest side would crop to nothing.
        else if (image.largeur < COTE_MIN_IMAGE || image.hauteur < COTE_MIN_IMAGE)
            cause = format_message(load_string(IDS_IMAGE_CAUSE_PETITE), {CString::Formatted(u"%d", COTE_MIN_IMAGE)});
    }
    if (!cause.IsEmpty()) {
        // Kept without the path, and just during a silence; otherwise the box below tells it.
        if (silence > 0)
            cause_silencieuse = cause;
        signale(IDS_ECHEC_OUVERTURE_IMAGE, IDS_ERREUR_SYSTEME, chemin + u"\n" + cause);
        return false;
    }
    if (image.largeur != image.hauteur && avise_recadrage)
        signale(IDS_IMAGE_NON_CARREE, IDS_ATTENTION);
    // A side that is a multiple of 4 makes 24-bit rows a multiple of 4 bytes, with no padding. A
    // 1003 x 801 picture gives side 800, 101 columns dropped on the left and, since 1 / 2 is 0, no
    // row at the top.
    const int cote = std::min(image.largeur, image.hauteur) / 4 * 4;
    const int gauche = (image.largeur - cote) / 2;
    const int haut = (image.hauteur - cote) / 2;
    // At most the cropped side, so a picture is shrunk or kept but not enlarged.
    const int cible = std::min(cote, COTE_MAX_IMAGE);

    // A square picture of the kept size is taken over as decoded.
    CSimple_image_DIB nouvelle;
    if (image.largeur == cote && image.hauteur == cote && cote == cible) {
        // The decoded buffer is handed over, which avoids holding two copies of a large picture.
        nouvelle = CSimple_image_DIB(cote, cote, std::move(image.bgr));
    } else {
        nouvelle = CSimple_image_DIB(cible, cible, 24);
        const long long pas = static_cast<long long>(image.largeur) * 3;
        // First pixel of the crop. The step between rows stays that of the full decoded width.
        const unsigned char* source = image.bgr.data() + haut * pas + 3LL * gauche;
        if (cote > cible) {
            reechantillonne_bicubique(source, pas, cote, nouvelle.pixels(), cible);
        } else {
            // Copied row by row because a source row may be wider than the crop.
            for (int y = 0; y < cote; ++y)
                std::memcpy(nouvelle.ligne(y), source + y * pas, static_cast<size_t>(cote) * 3);
        }
    }
    // Brought in line with the final buffer because ecrit_bmp copies this header into top-down
    // files.
    nouvelle.m_entete.biSizeImage = static_cast<DWORD>(nouvelle.taille_octets());
    *this = std::move(nouvelle);
    return true;
}

// Loads pixels into a picture that already exists with the same size; it does not create one. The
// copy starts after the last test, so a refusal leaves the pixels untouched.
bool CSimple_image_DIB::lit_bmp(const CString& chemin)
{
    OctetsBruts o;
    CString erreur;
    if (!lit_image_ecrite(chemin, o, erreur)) {
        signale(IDS_ECHEC_OUVERTURE_IMAGE, IDS_ERREUR_SYSTEME, erreur);
        return false;
    }
    // Headers that cannot describe a picture of ours are refused before any
    // size in them is used.
    bool valide = o.size() >= TAILLE_ENTETES_BMP && o[0] == 'B' && o[1] == 'M';
    std::uint32_t taille_declaree = 0, debut_pixels = 0;
    if (valide) {
        taille_declaree = lit_u32_le(&o[2]);
        debut_pixels = lit_u32_le(&o[10]);
        // Runs once the length test has passed, so these fixed offsets lie inside the buffer. A
        // longer info header is accepted, since the pixels are found through their declared
        // offset.
        valide = lit_u32_le(&o[14]) >= 40 && debut_pixels >= TAILLE_ENTETES_BMP && lit_u16_le(&o[28]) == 24 &&
                 lit_u32_le(&o[30]) == BI_RGB;
    }
    if (!valide) {
        signale(IDS_ECHEC_OUVERTURE_IMAGE, IDS_ERREUR_SYSTEME, chemin);
        return false;
    }
    const std::int32_t largeur = lit_i32_le(&o[18]);
    const std::int32_t hauteur = lit_i32_le(&o[22]);
    // Widened first: negating the smallest 32-bit height would overflow.
    const long long h = hauteur < 0 ? -static_cast<long long>(hauteur) : hauteur;
    // The picture in memory holds its height as a negative number, for top-down rows, so the
    // file's height is compared without its sign and either row order matches.
    if (est_vide() || bits() != 24 || largeur != this->largeur() || -h != m_entete.biHeight) {
        signale(IDS_DIMENSIONS_IMAGE, IDS_ERREUR_SYSTEME);
        return false;
    }
    // A bottom-up file is an ordinary bitmap, its rows padded to 4 bytes; a
    // top-down one is the program's own, rows end to end. The pixels must lie
    // within both the declared size and the real one; a file shorter than it
    // declares was cut.
    const size_t pas = static_cast<size_t>(largeur) * 3;
    const size_t pas_fichier = hauteur < 0 ? pas : (pas + 3) / 4 * 4;
    // The last row's padding may be absent. Width 5 and height 2, bottom-up, have 15 bytes of
    // pixels in rows of 16, so 2 * 16 - 1 = 31 bytes are needed.
    const size_t besoin = pas_fichier * static_cast<size_t>(h) - (pas_fichier - pas);
    const size_t fin = taille_declaree;
    // The order matters: these sizes are unsigned, so fin must be known to reach debut_pixels
    // before the subtraction, which would otherwise wrap to a huge number.
    if (fin > o.size() || fin < debut_pixels || fin - debut_pixels < besoin) {
        signale(IDS_ECHEC_OUVERTURE_IMAGE, IDS_ERREUR_SYSTEME, chemin);
        return false;
    }
    for (long long y = 0; y < h; ++y) {
        // A bottom-up file stores its top row last.
        const long long ligne_fichier = hauteur < 0 ? y : h - 1 - y;
        std::memcpy(ligne(static_cast<int>(y)), &o[debut_pixels + static_cast<size_t>(ligne_fichier) * pas_fichier],
                    pas);
    }
    return true;
}

bool CSimple_image_DIB::lit_png(const CString& chemin)
{
    OctetsBruts octets;
    CString erreur;
    ImageDecodee image;
    if (!lit_image_ecrite(chemin, octets, erreur)) {
        signale(IDS_ECHEC_OUVERTURE_IMAGE, IDS_ERREUR_SYSTEME, erreur);
        return false;
    }
    if (!decode_png(octets.data(), octets.size(), image)) {
        signale(IDS_ECHEC_OUVERTURE_IMAGE, IDS_ERREUR_SYSTEME, chemin);
        return false;
    }
    // Matching dimensions are what let the decoded bytes be copied below in one block.
    if (est_vide() || bits() != 24 || image.largeur != largeur() || image.hauteur != hauteur()) {
        signale(IDS_DIMENSIONS_IMAGE, IDS_ERREUR_SYSTEME);
        return false;
    }
    std::memcpy(pixels(), image.bgr.data(), image.bgr.size());
    return true;
}

// Returns the file's size in bytes, or 0 on failure. errno is set when the write fails, but not
// when the picture is empty or not 24-bit.
int CSimple_image_DIB::ecrit_bmp(const CString& chemin, LignesBmp lignes) const
{
    if (est_vide() || bits() != 24)
        return 0;
    const bool montantes = lignes == LignesBmp::de_bas_en_haut;
    const size_t pas = static_cast<size_t>(largeur()) * 3;
    const size_t pas_fichier = montantes ? (pas + 3) / 4 * 4 : pas;
    const std::uint32_t pixels = static_cast<std::uint32_t>(montantes ? pas_fichier * hauteur() : taille_octets());
    // A copy, so the picture keeps its own negative height while a bottom-up file gets a positive
    // one, the sign by which lit_bmp tells the two apart.
    BITMAPINFOHEADER entete = m_entete;
    if (montantes) {
        entete.biHeight = hauteur();
        entete.biSizeImage = pixels;
    }
    std::vector<unsigned char> o;
    o.reserve(TAILLE_ENTETES_BMP + pixels);
    o.push_back('B');
    o.push_back('M');
    // The whole file's length, which lit_bmp later checks against the bytes really present.
    ajoute_u32_le(o, TAILLE_ENTETES_BMP + pixels);
    ajoute_u32_le(o, 0);
    ajoute_u32_le(o, TAILLE_ENTETES_BMP);
    ajoute_entete_info(o, entete);
    if (montantes) {
        for (int y = hauteur() - 1; y >= 0; --y) {
            o.insert(o.end(), ligne(y), ligne(y) + pas);
            // Zero bytes bring each row to a multiple of 4, as an ordinary bitmap requires; none
            // are added when the width is a multiple of 4.
            o.insert(o.end(), pas_fichier - pas, 0);
        }
    } else {
        o.insert(o.end(), this->pixels(), this->pixels() + pixels);
    }
    return ecrit_fichier(chemin, o) ? static_cast<int>(o.size()) : 0;
}

int CSimple_image_DIB::enregistre_image(const CString& chemin, int format) const
{
    if (est_vide() || bits() != 24)
        return 0;
    std::vector<unsigned char> octets;
    bool ok = false;
    if (format == FORMAT_IMAGE_PNG) {
        // One long side is enough to trade file size for speed; the pixels are the same either
        // way, since PNG is lossless.
        const bool rapide = largeur() > LARGEUR_PNG_COMPRESSION_RAPIDE || hauteur() > LARGEUR_PNG_COMPRESSION_RAPIDE;
        ok = encode_png(pixels(), largeur(), hauteur(), rapide ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION, octets);
    } else if (format == FORMAT_IMAGE_JPEG) {
        ok = encode_jpeg(pixels(), largeur(), hauteur(), QUALITE_JPEG, octets);
    }
    // The picture is fully encoded in memory first, so a failed encoding or an unknown format
    // returns 0 without touching a file already at that name.
    return ok && ecrit_fichier(chemin, octets) ? static_cast<int>(octets.size()) : 0;
}
