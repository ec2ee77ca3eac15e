#include "model/echantillons/images_incluses.h"

#include "platform/core/archive.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT TAILLE_BLOC = 64 * 1024;

}  // namespace

CString nettoie_nom_fichier(const CString& texte)
{
    CString nom = texte;
    for (const char16_t c : {u'\\', u'/', u'"', u':', u'?', u'*', u'<', u'>', u'|'})
        nom.Replace(c, u'-');
    return nom;
}

int type_image(const CString& chemin)
{
    const int point = chemin.ReverseFind(u'.');
    const CString extension = point < 0 ? CString() : chemin.Mid(point + 1);
    return extension.CompareNoCase(CString(u"PNG")) == 0 ? 1 : 2;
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
    if (!incluse || taille <= 0)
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
                              // A copy the session file can give again at every open.
                              CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::osNoSync);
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
        } catch (const CException&) {
            fichier.Abort();
        }
    }
}
