/*
 * Writes working pictures as PNG files and remembers, per path, a digest of the pixels and the
 * size written. A repeated request returns the remembered size when path and digest match and the
 * file is still the one written; otherwise the picture is encoded again and the entry replaced.
 */
#include "counter/images_travail_ecrites.h"

#include "analysis/image/simple_image_dib.h"
#include "platform/core/written_files.h"
#include "security/audit/md5.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// What the encoding depends on: the picture's size and every pixel byte.
CString empreinte_pixels(const CSimple_image_DIB& image)
{
    Cmd5Hash h;
    // Hashed ahead of the pixels so that the same bytes laid out as 200 x 100 and as 100 x 200
    // give different digests.
    const std::int32_t dimensions[] = {image.largeur(), image.hauteur(), image.bits()};
    h.AddBytes(dimensions, sizeof dimensions);
    h.AddBytes(image.pixels(), static_cast<std::size_t>(image.hauteur()) * static_cast<std::size_t>(image.largeur()) *
                                   static_cast<std::size_t>(image.octets_par_pixel()));
    return h.GetHashString();
}

// Whether `chemin` still holds the file this run wrote there.
bool fichier_ecrit_intact(const CString& chemin)
{
    const int fd = open_written_file(chemin.ToUtf8());
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

int ImagesTravailEcrites::enregistre(const CSimple_image_DIB& image, const CString& chemin)
{
    const auto trouvee = std::find_if(m_ecrites.begin(), m_ecrites.end(),
                                      [&](const Ecrite& e) { return e.chemin == chemin; });
    // An empty picture has no digest, so it is neither matched nor recorded.
    const CString empreinte = image.est_vide() ? CString() : empreinte_pixels(image);
    if (trouvee != m_ecrites.end()) {
        if (!empreinte.IsEmpty() && trouvee->empreinte == empreinte && fichier_ecrit_intact(chemin))
            return trouvee->taille;
        // Dropped before the write: a failed write leaves no entry, and a path never has two.
        m_ecrites.erase(trouvee);
    }
    const int taille = image.enregistre_image(chemin, FORMAT_IMAGE_PNG);
    if (taille != 0 && !empreinte.IsEmpty())
        m_ecrites.push_back({chemin, empreinte, taille});
    return taille;
}
