/*
 * Builds, copies, compares and archives a set of inhibition-zone parameters. Storing writes the
 * current layout, and loading reads the fields in that same order, with a version test and a
 * fallback for those that came later. Copies and loads both clear the rules label, so it has to be
 * picked again afterwards.
 */
#include "model/parametre_antibio.h"

#include "model/parametre.h"

#include "platform/core/archive.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

Cparametre_antibio::Cparametre_antibio()
{
    m_nom = nom_parametres_par_defaut(IDS_PARAMETRES_DEFAUT_ANTIBIO);
}

// Starting from a default set gives the fields that copie preserves their default values:
// m_persistant true and the reserved ints 0.
Cparametre_antibio::Cparametre_antibio(const Cparametre_antibio& autre) : Cparametre_antibio()
{
    copie(autre);
}

Cparametre_antibio& Cparametre_antibio::operator=(const Cparametre_antibio& autre)
{
    if (this != &autre)
        copie(autre);
    return *this;
}

void Cparametre_antibio::copie(const Cparametre_antibio& autre)
{
    // The reserved ints keep the files stable and whether the set is kept in
    // the settings belongs to the list holding it: none of them travels.
    const bool persistant = m_persistant;
    const int reserves[] = {m_reserve_1, m_reserve_2, m_reserve_3};
    Cparametre_antibio_champs::operator=(autre);
    m_persistant = persistant;
    m_reserve_1 = reserves[0];
    m_reserve_2 = reserves[1];
    m_reserve_3 = reserves[2];
    // The label belongs to the rules file the document picks for this set.
    m_version_regles.Empty();
}

bool Cparametre_antibio::est_egal(const Cparametre_antibio& autre) const
{
    if (m_nom != autre.m_nom)
        return false;
    if (m_nombre_antibiotiques != autre.m_nombre_antibiotiques || m_type_disque != autre.m_type_disque ||
        m_diametre_disque != autre.m_diametre_disque || m_indice_bacterie != autre.m_indice_bacterie ||
        m_bacterie != autre.m_bacterie || m_antibiotiques_par_nom != autre.m_antibiotiques_par_nom ||
        m_norme != autre.m_norme || m_gelose != autre.m_gelose)
        return false;
    if (m_eclairage_defini != 0 && (m_eclairage_haut != autre.m_eclairage_haut ||
                                    m_eclairage_bas != autre.m_eclairage_bas || m_fond != autre.m_fond))
        return false;
    // All 16 slots are compared, even those past m_nombre_antibiotiques, so a name left in an
    // unused slot makes two sets differ.
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        if (m_codes_antibiotiques[i] != autre.m_codes_antibiotiques[i] || m_antibiotiques[i] != autre.m_antibiotiques[i])
            return false;
    }
    return true;
}

void Cparametre_antibio::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_version = VERSION;
        ar << m_version << m_nom << m_reserve_1 << m_reserve_2;
        ar << m_nombre_antibiotiques << m_indice_bacterie << m_bacterie;
        ar << m_eclairage_defini << m_eclairage_haut << m_eclairage_bas << m_fond << m_reserve_3;
        // All 16 names are written whatever m_nombre_antibiotiques says, because the reader takes
        // a fixed number of slots. The int codes are not stored.
        for (const CString& nom : m_antibiotiques)
            ar << nom;
        ar << m_type_disque << m_antibiotiques_par_nom << m_norme << m_diametre_disque << m_gelose;
        return;
    }

    ar >> m_version;
    const int V = m_version;
    ar >> m_nom >> m_reserve_1 >> m_reserve_2;
    ar >> m_nombre_antibiotiques >> m_indice_bacterie >> m_bacterie;
    ar >> m_eclairage_defini >> m_eclairage_haut >> m_eclairage_bas >> m_fond >> m_reserve_3;
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        // Each slot holds an int code before version 3 and a name from then on. The array that is
        // not read keeps what the object held.
        if (V < 3)
            ar >> m_codes_antibiotiques[i];
        else
            ar >> m_antibiotiques[i];
    }
    if (V < 2)
        m_type_disque = DISQUE_PAPIER;
    else
        ar >> m_type_disque;
    if (V >= 3)
        ar >> m_antibiotiques_par_nom;
    else
        m_antibiotiques_par_nom = false;
    if (V >= 4)
        ar >> m_norme;
    else
        m_norme = 1;
    // A file before version 5 says nothing of the diameter, so it is marked undefined rather than
    // given the 6 mm default of a new set.
    if (V < 5)
        m_diametre_disque = DIAMETRE_DISQUE_INDEFINI;
    else
        ar >> m_diametre_disque;
    if (V >= 6)
        ar >> m_gelose;
    else
        m_gelose = 1;
    // The label is not in the archive; one left from before the load would describe the previous
    // content.
    m_version_regles.Empty();
    // The object now has the current form whatever was read; V kept the file's own version for the
    // tests above.
    m_version = VERSION;
}
