#pragma once
// A zone record for the record dialog's and the edits' tests, and the
// canvas's table after a disc added by hand.

#include "model/antibio/fiche_antibio.h"
#include "model/antibio/revue_antibio.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echantillons/echantillon_antibio.h"

#include <algorithm>
#include <iterator>

// A record of sample `numero` with six antibiotics (EUCAST) and four discs,
// zones of 18 to 24 mm on a picture of 1000 rows over 100 mm.
inline CEchantillon_antibio fiche_quatre_disques(const CString& numero = u"12")
{
    CEchantillon_antibio e;
    e.m_numero = numero;
    e.m_parametre.m_nombre_antibiotiques = 6;
    e.m_parametre.m_norme = NORME_EUCAST;
    e.m_nombre_zones = 4;
    e.m_hauteur_image = 1000;
    e.m_champ_mm = 100.0f;
    const char16_t* noms[] = {u"AMP Ampicillin", u"CN Gentamicin", u"NOR Norfloxacin", u"VA Vancomycin"};
    const char16_t* codes[] = {u"AMP", u"CN", u"NOR", u"VA"};
    for (int i = 0; i < 4; ++i) {
        e.m_noms_antibiotiques[i] = noms[i];
        e.m_codes_antibiotiques[i] = codes[i];
        e.m_disques[i].x = 200 + 100 * i;
        e.m_disques[i].y = 300;
        e.m_disques[i].drapeaux[DISQUE_INTERPRETE] = 1;
        e.m_rayons_zones[i] = 9.0f + static_cast<float>(i);
        e.m_disques[i].rayon_zone = 10.0 * e.m_rayons_zones[i];
        e.m_seuils_bas[i] = 17, e.m_seuils_haut[i] = 20;
    }
    return e;
}

// As the canvas adds a disc by hand in the fifth place (16 mm).
inline bool ajoute_cinquieme_disque(CEchantillon_antibio& e, OrigineDisques& origine)
{
    CDisque_antibiotique disques[NOMBRE_ANTIBIOTIQUES_MAX];
    std::copy(std::begin(e.m_disques), std::end(e.m_disques), disques);
    disques[4].x = 600, disques[4].y = 300, disques[4].rayon_zone = 80.0;
    disques[4].drapeaux[DISQUE_AJOUTE] = 1;
    origine = origine_disques(e.m_disques, disques, nombre_antibiotiques_fiche(e));
    applique_disques(e, disques, 0, nullptr);
    return true;
}
