/*
 * Turns setting codes into display names and builds the audit lines of a changed parameter set.
 * The name functions pass a code to nom_table with a table of codes and string resources. The line
 * builder starts with the heading, then compares the new set with the old one field by field and
 * gives each comparison to ligne_audit_si with its kind of change and both values, new before old.
 * The lines therefore follow the order of these calls, not the order of the user's edits.
 */
#include "model/antibio/audit_parametre_antibio.h"

#include "model/reglages/audit_parametres.h"
#include "model/reglages/champs_decrits_parametre.h"
#include "resource_ids.h"

CString nom_norme(int norme)
{
    return nom_table(norme, {{1, IDS_NORME_CASFM},
                             {2, IDS_NORME_EUCAST},
                             {3, IDS_NORME_PERSONNELLE},
                             {4, IDS_NORME_VETERINAIRE},
                             {5, IDS_NORME_CLSI}});
}

CString nom_gelose(int gelose)
{
    return nom_table(gelose, {{1, IDS_GELOSE_MUELLER_HINTON}, {2, IDS_GELOSE_SANG}, {3, IDS_GELOSE_CHOCOLAT}});
}

CString nom_type_disque(int type)
{
    return nom_table(type,
                     {{0, IDS_DISQUE_PAPIER}, {1, IDS_DISQUE_PUITS}, {2, IDS_AVEC_CYLINDRE_PENI}, {3, IDS_SANS_CYLINDRE_PENI}});
}

CString nom_diametre_disque(int code)
{
    return nom_table(code, {{0, IDS_DIAMETRE_DISQUE_INDEFINI},
                            {1, IDS_DIAMETRE_DISQUE_6},
                            {2, IDS_DIAMETRE_DISQUE_9},
                            {3, IDS_DIAMETRE_DISQUE_12},
                            {4, IDS_DIAMETRE_DISQUE_15}});
}

std::vector<LigneDecrite> lignes_audit_parametre_antibio(const Cparametre_antibio& n, const Cparametre_antibio& a,
                                                         const CString& nom_courant)
{
    namespace L = ligne_antibio;
    // The heading goes in without any test, so it is there even when both sets are equal.
    std::vector<LigneDecrite> lignes{{entete_audit_parametre(nom_courant), L::entete}};
    // Both names are looked up whether or not the field changed, since arguments are evaluated
    // before the call; the condition only settles whether there is a line.
    ligne_audit_si(lignes, n.m_gelose != a.m_gelose, L::gelose, IDS_AUDIT_GELOSE,
                   {nom_gelose(n.m_gelose), nom_gelose(a.m_gelose)});
    ligne_audit_si(lignes, n.m_norme != a.m_norme, L::norme, IDS_AUDIT_NORME,
                   {nom_norme(n.m_norme), nom_norme(a.m_norme)});
    ligne_audit_si(lignes, n.m_type_disque != a.m_type_disque, L::type_disque, IDS_AUDIT_TYPE_DISQUE,
                   {nom_type_disque(n.m_type_disque), nom_type_disque(a.m_type_disque)});
    ligne_audit_si(lignes, n.m_diametre_disque != a.m_diametre_disque, L::diametre_disque, IDS_AUDIT_DIAMETRE_DISQUE,
                   {nom_diametre_disque(n.m_diametre_disque), nom_diametre_disque(a.m_diametre_disque)});
    ligne_audit_si(lignes, n.m_nombre_antibiotiques != a.m_nombre_antibiotiques, L::nombre_antibiotiques,
                   IDS_AUDIT_NOMBRE_ANTIBIOTIQUES, {n.m_nombre_antibiotiques, a.m_nombre_antibiotiques});
    ligne_audit_si(lignes, n.m_bacterie != a.m_bacterie, L::bacterie, IDS_AUDIT_BACTERIE, {n.m_bacterie, a.m_bacterie});
    // The whole fixed array is compared, past m_nombre_antibiotiques too, so a name dropped from
    // the end is still seen. The text takes p + 1 and the line keeps p: slot 0 reads as number 1.
    for (int p = 0; p < NOMBRE_ANTIBIOTIQUES_MAX; ++p)
        ligne_audit_si(lignes, n.m_antibiotiques[p] != a.m_antibiotiques[p], L::antibiotique, IDS_AUDIT_ANTIBIOTIQUE,
                       {p + 1, n.m_antibiotiques[p], a.m_antibiotiques[p]}, p);
    lignes_audit_eclairage(lignes, L::eclairage, n.m_eclairage_haut, a.m_eclairage_haut, n.m_eclairage_bas,
                           a.m_eclairage_bas, n.m_fond, a.m_fond);
    return lignes;
}
