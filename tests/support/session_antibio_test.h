#pragma once
// Inhibition-zone samples built by the tests: a sample of K antibiotics
// whose zones are all found and interpreted, with their rule values, and a
// session of such samples.

#include "model/echantillons/echantillon_antibio.h"

#include <memory>
#include <vector>

// Zone z: disc at x = 100 + 50z, zone diameter 20 + z mm (radius in pixels
// from a 100 mm field over 1000 pixels), rule "A<z>" with breakpoints 18/25,
// interpreted "S" (code 2).
inline std::unique_ptr<CEchantillon_antibio> echantillon_antibio_test(const CString& numero, int antibiotiques)
{
    auto e = std::make_unique<CEchantillon_antibio>();
    e->m_numero = numero;
    e->m_commentaire = u"ok";
    e->m_parametre.m_nom = u"Set AB";
    e->m_parametre.m_bacterie = u"E. coli";
    e->m_parametre.m_nombre_antibiotiques = antibiotiques;
    e->m_parametre.m_norme = 2;
    e->m_norme = u"EUCAST";
    e->m_libelle_regles = u" v13";
    e->m_hauteur_image = 1000;
    e->m_largeur_image = 1000;
    e->m_champ_mm = 100.0f;
    e->m_nombre_zones = antibiotiques;
    e->m_rayon_disques = 30;
    e->m_date_analyse = u"01/02/2026";
    e->m_heure_analyse = u"10:11:12";
    e->m_nombre_modifications = 1;
    CEntree_historique h;
    h.m_date = u"01/02/2026";
    h.m_heure = u"10:11:13";
    h.m_utilisateur = u"bob";
    h.m_texte = u"analysed";
    e->m_historique.push_back(h);
    for (int z = 0; z < antibiotiques; ++z) {
        const float diametre = 20.0f + static_cast<float>(z);
        e->m_rayons_zones[z] = diametre / 2;
        CDisque_antibiotique& d = e->m_disques[z];
        d.x = 100 + 50 * z;
        d.y = 200;
        d.rayon_zone = diametre / 2 * 10.0;
        d.categorie = 2;
        d.drapeaux[0] = 1;
        e->m_codes_antibiotiques[z] = CString::Formatted(u"A%d", z);
        e->m_noms_antibiotiques[z] = CString::Formatted(u"A%d Name%d", z, z);
        e->m_interpretations[z] = u"S";
        e->m_seuils_bas[z] = 18;
        e->m_seuils_haut[z] = 25;
    }
    return e;
}
