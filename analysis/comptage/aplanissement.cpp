// The counting engine's flattened picture: the background of the smoothed
// picture evened out, the grid flag and the background colour measured on it.

#include "analysis/comptage/comptage_colonies.h"

#include "analysis/aplanissement/aplanissement_fond.h"
#include "analysis/comptage/masques.h"
#include "analysis/image/simple_image_dib.h"

#include <memory>
#include <stdexcept>

void CComptage_colonies::aplanit_fond(const CSimple_image_DIB& image)
{
    if (m_mire == nullptr)
        throw std::logic_error("aplanit_fond: no dish outline");
    const int W = image.largeur(), H = image.hauteur();
    // The filter size the engine always uses, three times larger for the
    // multi-resolution medium, whose large colonies must not be taken for
    // background; that medium gets no radial levelling.
    const bool multiresolution = m_parametre.m_milieu == MILIEU_YM;
    int taille = H < 960 ? H / 6 : H / 4;
    if (multiresolution)
        taille *= 3;
    m_image_aplanie.reset();
    m_image_aplanie = std::make_unique<CSimple_image_DIB>(W, H, 24);
    {
        CAplanissement_fond aplanissement(&image, m_mire, taille, *m_tampons_aplanissement);
        m_grille = aplanissement.aplanit(!multiresolution, *m_image_aplanie);
    }
    // The flattening's buffers go before the detector's or the
    // segmentation's come, rather than stay beside them and between counts;
    // but where no detector follows, the spectrum (64 MiB at 2048 pixels)
    // stays for the next count: the segmentation beside it holds less than
    // the flattening, and the next flattening finds its pages made.
    CTampons_aplanissement& tampons = *m_tampons_aplanissement;
    MappedVector<float>().swap(tampons.image);
    LargeVector<float>().swap(tampons.travail);
    if (schema_detecteurs(m_parametre.m_milieu, H).nombre > 0)
        tampons.fourier.libere();
    couleur_fond(*m_image_aplanie, *m_mire, m_couleur_fond, nullptr);
}
