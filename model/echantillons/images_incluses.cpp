#include "model/echantillons/images_incluses.h"

#include "analysis/image/decodage.h"
#include "model/fichiers/images_notees.h"
#include "platform/core/archive.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr UINT TAILLE_BLOC = 64 * 1024;

// A loaded record keeps the picture path its file gave, which may name any
// file: only a picture of the format the record expects (PNG for a ".png"
// path, BMP otherwise) is carried into a session.
bool est_image_attendue(const CString& chemin)
{
    OctetsBruts octets;
    CString erreur;
    if (!lit_fichier_image(chemin, octets, erreur))
        return false;
    ImageDecodee image;
    return type_image(chemin) == 1 ? decode_png(octets.data(), octets.size(), image)
                                   : decode_bmp(octets.data(), octets.size(), image);
}

}  // namespace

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

void CImage_sortante::prepare(const CString& chemin, int taille, bool incluse)
{
    m_chemin = CString();
    m_taille = 0;
    m_fichier.reset();
    if (!incluse || taille <= 0 || !est_image_attendue(chemin))
        return;
    auto fichier = std::make_unique<CFile>();
    if (!fichier->Open(chemin, CFile::modeRead | CFile::shareDenyWrite))
        return;
    std::uint64_t longueur = 0;
    try {
        longueur = fichier->GetLength();
    } catch (const CException&) {
        return;
    }
    m_taille = static_cast<int>(std::min<std::uint64_t>(longueur, static_cast<std::uint64_t>(taille)));
    if (m_taille == 0)
        return;
    m_chemin = chemin;
    m_fichier = std::move(fichier);
}

void CImage_sortante::ecrit_octets(CArchive& ar)
{
    std::vector<std::uint8_t> bloc(std::min<UINT>(TAILLE_BLOC, static_cast<UINT>(m_taille)));
    UINT reste = static_cast<UINT>(m_taille);
    while (reste > 0) {
        const UINT n = std::min<UINT>(reste, static_cast<UINT>(bloc.size()));
        UINT lus = 0;
        if (m_fichier) {
            try {
                lus = m_fichier->Read(bloc.data(), n);
            } catch (const CException&) {
                lus = 0;
            }
        }
        std::fill(bloc.begin() + lus, bloc.begin() + n, std::uint8_t{0});
        ar.Write(bloc.data(), n);
        reste -= n;
    }
    m_fichier.reset();
}

void lit_image_incluse(CArchive& ar, int taille, const CString& destination)
{
    if (taille == 0)
        return;
    ar.check_count(taille, 1);
    CFile fichier;
    bool ecrit = !destination.IsEmpty() &&
                 fichier.Open(destination,
                              // A copy the session file can give again at every open,
                              // made in the program's folder: a link of its name is
                              // replaced itself, never written through.
                              CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::osNoSync |
                                  CFile::modeNoFollow);
    std::vector<std::uint8_t> bloc(std::min<UINT>(TAILLE_BLOC, static_cast<UINT>(taille)));
    UINT reste = static_cast<UINT>(taille);
    while (reste > 0) {
        const UINT n = std::min<UINT>(reste, static_cast<UINT>(bloc.size()));
        ar.read_exact(bloc.data(), n);
        if (ecrit) {
            try {
                fichier.Write(bloc.data(), n);
            } catch (const CException&) {
                fichier.Abort();
                ecrit = false;
            }
        }
        reste -= n;
    }
    if (ecrit) {
        try {
            fichier.Close();
            note_image_ecrite(destination);
        } catch (const CException&) {
            fichier.Abort();
        }
    }
}
