// The square culture support of a ready-made medium: searched on the
// quarter-size picture by the detector's square search, with the nominal
// size of the support kind.

#include "analysis/comptage/comptage_colonies.h"

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/numeric.h"

#include <stdexcept>

bool CComptage_colonies::detecte_support(int centre[2], double& taille_mm)
{
    if (m_image_source == nullptr || m_image_source->bits() != 24 || m_image_source->est_vide())
        throw std::logic_error("detecte_support: no 24-bit source picture");
    struct Support {
        double nominal;
        double minimum, maximum;  // side range of the search; 0: the band search
    };
    Support s;
    switch (m_parametre.m_type_ensemencement) {
    case ENSEMENCEMENT_PETRIFILM: s = {50.9, 53.3, 59.7}; break;
    case ENSEMENCEMENT_SANITA_KUN: s = {m_modele_k40 ? 45.0 : 48.0, 0.0, 0.0}; break;
    case ENSEMENCEMENT_COMPACT_DRY: s = {52.6, 56.0, 60.0}; break;
    case ENSEMENCEMENT_MEMBRANES: s = {46.9, 45.5, 49.1}; break;
    case ENSEMENCEMENT_SUPPORT_53: s = {53.0, 55.3, 61.7}; break;
    default: return false;  // round dishes have no square support
    }
    if (!(m_cote_mm > 0.0f))
        return false;

    const int W = m_image_source->largeur(), H = m_image_source->hauteur();
    CSimple_image_DIB demi(W / 2, H / 2, 24), quart(W / 4, H / 4, 24);
    m_image_source->reduit_moitie(demi);
    demi.reduit_moitie(quart);
    if (quart.est_vide())
        return false;
    CDetecteur_colonies detecteur(quart, 1, nullptr);
    auto pixels = [&](double mm) { return to_int_trunc(mm / m_cote_mm * (W / 4) + 0.5); };
    const CPoint c = s.minimum > 0.0 ? detecteur.cherche_carre(pixels(s.minimum), pixels(s.maximum))
                                     : detecteur.cherche_carre_bande(pixels(s.nominal));
    centre[0] = 4 * c.x + 2;
    centre[1] = 4 * c.y + 2;
    taille_mm = s.nominal;
    return true;
}
