/*
 * Produces the bytes of an inhibition-zone record field by field, with the version deciding which
 * fields are present, in what order and in what type. The order is the contract with the reader:
 * the archive holds no field names, so one value too many or too few shifts what follows it.
 */
#pragma once
// Inhibition-zone sample records in the layouts older sessions held, for the
// tests of the record and of the session file.

#include "archives.h"
#include "model/echantillons/echantillon_antibio.h"

// Writes a record the way a session of `version` held it.
inline Octets ecrit_echantillon_antibio_ancien(const CEchantillon_antibio& e, int version)
{
    return ecrit_archive([&](CArchive& ar) {
        // Layouts before 332 hold six disks and no antibiotic set, so a source with 12 loses its
        // last six.
        const int n = version >= 332 ? e.m_parametre.m_nombre_antibiotiques : 6;
        if (version >= 332) {
            const_cast<Cparametre_antibio&>(e.m_parametre).Serialize(ar);
            ar << e.m_numero << e.m_rayon_disques << e.m_nombre_zones << 0 << false << e.m_commentaire;
        } else {
            ar << e.m_numero << e.m_commentaire << e.m_rayon_disques;
        }
        for (int i = 0; i < n; ++i) {
            const CDisque_antibiotique& d = e.m_disques[i];
            ar << d.x << d.y << d.angle;
            // Before 336 the radius is a whole number: 40.125 is stored as 40.
            if (version >= 336)
                ar << d.rayon_zone;
            else
                ar << static_cast<int>(d.rayon_zone);
            ar << d.categorie << true;
            // The disk flags grew in steps: one at first, three from 331, four from 333. The
            // fifth, from 334, follows the disks in a loop of its own.
            if (version >= 331)
                ar << true << true;
            ar << e.m_rayons_zones[i] << e.m_noms_antibiotiques[i] << e.m_codes_antibiotiques[i]
               << e.m_interpretations[i] << e.m_seuils_bas[i] << e.m_seuils_haut[i];
            if (version >= 333)
                ar << true;
            if (version >= 337)
                ar << e.m_remarques[i];
            if (version >= 338)
                ar << e.m_seuils_bas_2[i] << e.m_seuils_haut_2[i] << e.m_notes_regles[i];
        }
        ar << CString(u"old.bmp") << 0 << e.m_hauteur_image << e.m_largeur_image << e.m_date_analyse
           << e.m_heure_analyse;
        if (version >= 332)
            ar << e.m_champ_mm;
        if (version >= 334) {
            ar << e.m_norme << e.m_libelle_regles;
            for (int i = 0; i < n; ++i)
                ar << true;
        }
    });
}
