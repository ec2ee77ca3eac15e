#include "model/echantillons/images_incluses.h"

#include "analysis/image/decodage.h"
#include "model/echantillons/document_echantillons.h"
#include "model/fichiers/images_notees.h"
#include "platform/core/archive.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "platform/core/written_files.h"

#include "platform/core/file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT TAILLE_BLOC = 64 * 1024;

// A loaded record keeps the picture path its file gave, which may name any
// file: only a picture of the format the record expects (PNG for a ".png"
// path, BMP otherwise) is carried into a session.
bool est_image_attendue(const CString& chemin, const OctetsBruts& octets)
{
    ImageDecodee image;
    return type_image(chemin) == 1 ? decode_png(octets.data(), octets.size(), image)
                                   : decode_bmp(octets.data(), octets.size(), image);
}

// The bytes of `origine` when its session file is still the one it was.
bool lit_origine(const OrigineImage& origine, OctetsBruts& octets)
{
    if (origine.taille <= 0 || origine.session.empty())
        return false;
    const int fd = open_regular(origine.session, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat etat {};
    bool lu = ::fstat(fd, &etat) == 0 && static_cast<std::uint64_t>(etat.st_dev) == origine.appareil &&
              static_cast<std::uint64_t>(etat.st_ino) == origine.inode &&
              static_cast<std::uint64_t>(etat.st_size) == origine.longueur &&
              etat.st_mtim.tv_sec * 1'000'000'000LL + etat.st_mtim.tv_nsec == origine.modification_ns &&
              origine.position + static_cast<std::uint64_t>(origine.taille) <= origine.longueur;
    if (lu) {
        octets.resize(static_cast<std::size_t>(origine.taille));
        std::size_t fait = 0;
        while (lu && fait < octets.size()) {
            const ssize_t n = ::pread(fd, octets.data() + fait, octets.size() - fait,
                                      static_cast<off_t>(origine.position + fait));
            if (n < 0 && errno == EINTR)
                continue;
            lu = n > 0;
            fait += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    }
    ::close(fd);
    return lu;
}

}  // namespace

void ajoute_origine(OriginesImage& origines, OrigineImage origine)
{
    constexpr std::size_t GARDEES = 4;
    std::erase_if(origines, [&](const OrigineImage& o) {
        return o.session == origine.session && o.inode == origine.inode && o.appareil == origine.appareil &&
               o.modification_ns == origine.modification_ns;
    });
    origines.insert(origines.begin(), std::move(origine));
    if (origines.size() > GARDEES)
        origines.resize(GARDEES);
}

void reporte_origines(OriginesImage& origines, const OrigineImage& avant, const OrigineImage& apres,
                      std::uint64_t jusqua)
{
    // The same file changed in place never comes back as it was; a new
    // file may give way to the former one again (a write undone), whose
    // places then stay behind the new ones.
    const bool sur_place = apres.appareil == avant.appareil && apres.inode == avant.inode;
    OriginesImage reportees;
    for (OrigineImage& o : origines)
        if (o.appareil == avant.appareil && o.inode == avant.inode && o.longueur == avant.longueur &&
            o.modification_ns == avant.modification_ns && o.position + static_cast<std::uint64_t>(o.taille) <= jusqua) {
            OrigineImage r = apres;
            r.position = o.position;
            r.taille = o.taille;
            if (sur_place)
                o = std::move(r);
            else
                reportees.push_back(std::move(r));
        }
    for (auto r = reportees.rbegin(); r != reportees.rend(); ++r)
        ajoute_origine(origines, std::move(*r));
}

bool identite_session(const std::string& session, OrigineImage& origine)
{
    struct stat etat {};
    if (session.empty() || ::stat(session.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode))
        return false;
    origine.session = session;
    origine.appareil = static_cast<std::uint64_t>(etat.st_dev);
    origine.inode = static_cast<std::uint64_t>(etat.st_ino);
    origine.longueur = static_cast<std::uint64_t>(etat.st_size);
    origine.modification_ns = etat.st_mtim.tv_sec * 1'000'000'000LL + etat.st_mtim.tv_nsec;
    return true;
}

CString nettoie_nom_fichier(const CString& texte)
{
    CString nom = texte;
    for (const char16_t c : {u'\\', u'/', u'"', u':', u'?', u'*', u'<', u'>', u'|'})
        nom.Replace(c, u'-');
    return nom;
}

CString nom_libre(const CString& base, std::initializer_list<CString> suffixes)
{
    const auto existe = [](const CString& chemin) {
        std::error_code erreur;
        return std::filesystem::exists(to_fs_path(chemin), erreur) && !erreur;
    };
    for (int rang = 1;; ++rang) {
        const CString nom = rang == 1 ? base : base + CString::Formatted(u"_%d", rang);
        if (std::none_of(suffixes.begin(), suffixes.end(), [&](const CString& s) { return existe(nom + s); }))
            return nom;
    }
}

int type_image(const CString& chemin)
{
    const int point = chemin.ReverseFind(u'.');
    const CString extension = point < 0 ? CString() : chemin.Mid(point + 1);
    return extension.CompareNoCase(CString(u"PNG")) == 0 ? 1 : 2;
}

CString nom_image_reecrite(const CString& debut, const CString& numero, const CString& fin)
{
    constexpr size_t limite = 255;  // bytes of one file name
    std::u16string n(numero.view());
    auto longueur = [&] { return (debut + CString(n) + fin).ToUtf8().size(); };
    while (!n.empty() && longueur() > limite) {
        n.pop_back();
        if (!n.empty() && n.back() >= 0xD800 && n.back() <= 0xDBFF)
            n.pop_back();  // never half a character
    }
    return debut + CString(n) + fin;
}

CString extension_image(const CString& chemin)
{
    return nettoie_nom_fichier(chemin.GetLength() > 3 ? chemin.Right(3) : chemin);
}

void CImage_sortante::prepare(const CString& chemin, int taille, bool incluse,
                              const std::shared_ptr<const ImageEnMemoire>& memoire, const OriginesImage* origines)
{
    m_chemin = CString();
    m_taille = 0;
    m_perdue = false;
    m_memoire.reset();
    if (incluse && taille > 0 && chemin.IsEmpty() && memoire && !memoire->octets.empty()) {
        m_taille = static_cast<int>(std::min<std::size_t>(memoire->octets.size(), static_cast<std::size_t>(taille)));
        m_chemin = memoire->chemin;
        m_memoire = memoire;
        return;
    }
    if (!incluse || taille <= 0)
        return;
    // Only the file this program wrote there: another put at its name since
    // is never carried into a session. The picture is then taken again from
    // a session file it came from, still as it was.
    OctetsBruts octets;
    CString erreur;
    bool lue = !chemin.IsEmpty() && lit_image_ecrite(chemin, octets, erreur);
    if (!lue && origines)
        for (const OrigineImage& origine : *origines)
            if ((lue = lit_origine(origine, octets)))
                break;
    if (!lue) {
        m_perdue = true;
        return;
    }
    if (!est_image_attendue(chemin, octets))
        return;
    m_taille = static_cast<int>(std::min<std::size_t>(octets.size(), static_cast<std::size_t>(taille)));
    if (m_taille == 0)
        return;
    m_chemin = chemin;
    m_memoire = std::make_shared<const ImageEnMemoire>(
        ImageEnMemoire{chemin, std::vector<std::uint8_t>(octets.begin(), octets.begin() + m_taille)});
}

void CImage_sortante::ecrit_octets(CArchive& ar, OrigineImage* place)
{
    if (m_memoire && m_taille > 0) {
        if (place && ar.GetFile()) {
            ar.Flush();
            place->position = ar.GetFile()->GetPosition();
            place->taille = m_taille;
        }
        ar.Write(m_memoire->octets.data(), static_cast<UINT>(m_taille));
    }
    m_memoire.reset();
}

void refuse_image_perdue(const CImage_sortante& image, const CArchive& ar, const CDocument_echantillons& doc,
                         const CString& numero)
{
    if (image.perdue() && doc.m_images_exigees)
        throw CImageIntrouvable(ar.GetFile() ? ar.GetFile()->GetFilePath() : CString(), numero);
}

bool image_disponible(const CString& chemin, int taille, const std::shared_ptr<const ImageEnMemoire>& memoire,
                      const OriginesImage& origines)
{
    CImage_sortante image;
    image.prepare(chemin, taille, true, memoire, &origines);
    return !image.perdue();
}

CString CImageIntrouvable::GetErrorMessage() const
{
    return format_message(load_string(IDS_IMAGE_INTROUVABLE), {m_strFileName, m_numero});
}

namespace {

// `base` with "_<rang>" before its extension.
CString nom_rang(const CString& base, int rang)
{
    if (rang == 1)
        return base;
    const int point = base.ReverseFind(u'.');
    const int barre = base.ReverseFind(u'/');
    const CString suffixe = CString::Formatted(u"_%d", rang);
    return point > barre ? base.Left(point) + suffixe + base.Mid(point) : base + suffixe;
}

// Writes `octets` into a new file at `destination` or the next free name;
// the path written, checked to be the file this call made; empty when none
// could be (errno tells why).
CString ecrit_image_nouvelle(const CString& destination, const std::vector<std::uint8_t>& octets)
{
    constexpr int RANGS_MAX = 100;
    for (int rang = 1; rang <= RANGS_MAX; ++rang) {
        const CString chemin = nom_rang(destination, rang);
        const std::string nom = chemin.ToUtf8();
        const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0640);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        struct stat ecrit {};
        bool entier = write_all(fd, std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size())) &&
                      ::fstat(fd, &ecrit) == 0;
        const int erreur = entier ? 0 : errno;
        ::close(fd);
        struct stat nomme {};
        const bool meme = ::lstat(nom.c_str(), &nomme) == 0 && nomme.st_dev == ecrit.st_dev &&
                          nomme.st_ino == ecrit.st_ino && S_ISREG(nomme.st_mode) &&
                          static_cast<std::uint64_t>(nomme.st_size) == octets.size();
        if (entier && meme) {
            note_written_file(nom, nomme);
            note_image_ecrite(chemin);
            return chemin;
        }
        // Made by this call: never left half-written.
        if (!entier)
            (void)::unlink(nom.c_str());
        errno = erreur != 0 ? erreur : EIO;
        return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace

CString lit_image_incluse(CArchive& ar, int taille, const CString& destination,
                          std::shared_ptr<const ImageEnMemoire>* memoire, const CString& chemin_fichier,
                          OriginesImage* origines)
{
    if (taille == 0)
        return {};
    ar.check_count(taille, 1);
    if (origines && ar.GetFile()) {
        OrigineImage origine;
        if (identite_session(ar.GetFile()->GetFilePath().ToUtf8(), origine)) {
            origine.position = origine.longueur - ar.bytes_left();
            origine.taille = taille;
            ajoute_origine(*origines, std::move(origine));
        }
    }
    // Grown as the bytes come: a size the file only claims costs nothing.
    std::vector<std::uint8_t> octets;
    for (UINT reste = static_cast<UINT>(taille); reste > 0;) {
        const UINT n = std::min(reste, TAILLE_BLOC);
        const std::size_t debut = octets.size();
        octets.resize(debut + n);
        ar.read_exact(octets.data() + debut, n);
        reste -= n;
    }
    if (!destination.IsEmpty())
        if (CString ecrit = ecrit_image_nouvelle(destination, octets); !ecrit.IsEmpty())
            return ecrit;
    if (memoire)
        *memoire = std::make_shared<const ImageEnMemoire>(ImageEnMemoire{chemin_fichier, std::move(octets)});
    return {};
}

void note_places_images(std::vector<PlaceImageEcrite>& places, const CString& chemin)
{
    OrigineImage fichier;
    if (!places.empty() && identite_session(chemin.ToUtf8(), fichier))
        for (const PlaceImageEcrite& place : places) {
            OrigineImage origine = fichier;
            origine.position = place.position;
            origine.taille = place.taille;
            if (place.origines)
                ajoute_origine(*place.origines, std::move(origine));
        }
    places.clear();
}
