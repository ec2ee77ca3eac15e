/*
 * Builds the lines the audit trail keeps for a colony-counter parameter set. The nom_ functions
 * turn codes into words, and lignes_audit_parametre compares the saved set with its earlier copy
 * field by field. Lines of changed values give the new value before the old one, and each line
 * carries a tag from ligne_parametre, with an index where a field has several entries. The header
 * is added without a test, so a comparison that finds no difference still returns one line.
 */
#include "parameters/compteur/audit_parametre.h"

#include "model/reglages/audit_parametres.h"
#include "model/reglages/champs_decrits_parametre.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"
#include "resource_ids.h"

namespace {

// The trail is shared by every desktop of the machine: its numbers take a
// point whatever the user's decimal sign.
CString nombre_audit(double valeur)
{
    // %g keeps six significant digits and drops trailing zeros: 90.0 is written "90" and 0.05
    // stays "0.05".
    return CString::Formatted(u"%g", valeur);
}

CString ligne(int id, std::initializer_list<FormatArg> args)
{
    return ligne_audit(id, args);
}

// The codes are the values of m_type_marquage, the same 0 to 2 that the editor's style buttons
// stand for.
CString nom_marquage(int style)
{
    return nom_table(style, {{0, IDS_MARQUAGE_PLEIN}, {1, IDS_MARQUAGE_BORD}, {2, IDS_MARQUAGE_CADRE}});
}

CString nom_couleur_marquage(int couleur)
{
    return nom_table(couleur, {{0, IDS_COULEUR_ORANGE},
                               {1, IDS_COULEUR_VERT},
                               {2, IDS_COULEUR_BLEU},
                               {3, IDS_COULEUR_JAUNE},
                               {4, IDS_COULEUR_ROSE}});
}

CString nom_grille(bool standard)
{
    return load_string(standard ? IDS_GRILLE_STANDARD : IDS_GRILLE_ENTIERE);
}

// These three widen a colour's byte to int, so that the format arguments take it as a number.
int r(COLORREF c) { return GetRValue(c); }
int g(COLORREF c) { return GetGValue(c); }
int b(COLORREF c) { return GetBValue(c); }

}  // namespace

CString nom_type_ensemencement(int type)
{
    return nom_table(type, {{ENSEMENCEMENT_SPIRALE, IDS_TYPE_SPIRALE},
                            {ENSEMENCEMENT_MANUEL, IDS_TYPE_MANUEL},
                            {ENSEMENCEMENT_PETRIFILM, IDS_TYPE_PETRIFILM},
                            {ENSEMENCEMENT_SANITA_KUN, IDS_TYPE_SANITA_KUN},
                            {ENSEMENCEMENT_INCORPORATION, IDS_TYPE_INCORPORATION},
                            {ENSEMENCEMENT_COMPACT_DRY, IDS_TYPE_COMPACT_DRY},
                            {ENSEMENCEMENT_MEMBRANES, IDS_TYPE_MEMBRANES},
                            {ENSEMENCEMENT_SUPPORT_53, IDS_TYPE_EASY_PLATE}});
}

CString nom_milieu(int code, int genre_colonies)
{
    // The customised medium has one code for three colony kinds, so the code alone cannot name it.
    if (code == MILIEU_PERSONNALISE)
        return nom_table(genre_colonies, {{0, IDS_MILIEU_PERSO_CLAIRES},
                                          {1, IDS_MILIEU_PERSO_FONCEES},
                                          {2, IDS_MILIEU_PERSO_DEUX}});
    // Relies on string ids that run in the same order as the codes, without a gap: the code four
    // after MILIEU_PCA_TSA loads the string four after IDS_MILIEU_2. A medium inserted in the
    // middle needs its string at the same place.
    if (code >= MILIEU_PCA_TSA && code <= MILIEU_RAPID_ENTERO)
        return load_string(IDS_MILIEU_2 + code - MILIEU_PCA_TSA);
    // The later media have their own first id, so their strings need not continue the block above.
    if (code >= MILIEU_COMPASS_CEREUS && code <= MILIEU_EASY_PLATE_SA)
        return load_string(IDS_MILIEU_27 + code - MILIEU_COMPASS_CEREUS);
    // A code outside both ranges is written as its number, so the line still tells which value was
    // stored.
    return CString::Formatted(u"%d", code);
}

CString nom_ensemenceur(int code)
{
    // The code is added with no start subtracted, so the strings are laid out for codes counted
    // from zero. A code out of range is written as a number.
    if (code >= ENSEMENCEUR_GYRELLO_PLUS && code <= ENSEMENCEUR_GYRELLO_DILUTE)
        return load_string(IDS_ENSEMENCEUR_GYRELLO_PLUS + code);
    return CString::Formatted(u"%d", code);
}

CString nom_mode_depot(int mode)
{
    // Same layout as the spreaders: the mode itself is the offset from the first string.
    if (mode >= MODE_DEPOT_EXPONENTIEL && mode <= MODE_DEPOT_CERCLES)
        return load_string(IDS_MODE_EXPONENTIEL + mode);
    return CString::Formatted(u"%d", mode);
}

// `n` is the set as saved and `a` the earlier copy; `nom_courant` serves the header only.
std::vector<LigneDecrite> lignes_audit_parametre(const Cparametre& n, const Cparametre& a, const CString& nom_courant)
{
    namespace L = ligne_parametre;
    std::vector<LigneDecrite> lignes{{entete_audit_parametre(nom_courant), L::entete}};
    // The names in the braces are built before the call, even when the field did not change. The
    // nom_ functions must therefore accept whatever code a set holds.
    ligne_audit_si(lignes, n.m_type_ensemencement != a.m_type_ensemencement, L::ensemencement,
                   IDS_AUDIT_TYPE_ENSEMENCEMENT,
                   {nom_type_ensemencement(n.m_type_ensemencement), nom_type_ensemencement(a.m_type_ensemencement)});
    // Numbers are compared as stored, not as the rounded text written in the line.
    ligne_audit_si(lignes, n.m_diametre_boite != a.m_diametre_boite, L::diametre_boite, IDS_AUDIT_DIAMETRE,
                   {nombre_audit(n.m_diametre_boite), nombre_audit(a.m_diametre_boite)});
    ligne_audit_si(lignes, n.m_volume_inocule != a.m_volume_inocule, L::volume_inocule, IDS_AUDIT_VOLUME_INOCULE,
                   {nombre_audit(n.m_volume_inocule), nombre_audit(a.m_volume_inocule)});
    ligne_audit_si(lignes, n.m_volume_spirale != a.m_volume_spirale, L::volume_spirale, IDS_AUDIT_VOLUME_SPIRALE,
                   {nombre_audit(n.m_volume_spirale), nombre_audit(a.m_volume_spirale)});
    ligne_audit_si(lignes, n.m_ensemenceur != a.m_ensemenceur, L::ensemenceur, IDS_AUDIT_ENSEMENCEUR,
                   {nom_ensemenceur(n.m_ensemenceur), nom_ensemenceur(a.m_ensemenceur)});
    ligne_audit_si(lignes, n.m_mode_depot != a.m_mode_depot, L::mode_depot, IDS_AUDIT_MODE_DEPOT,
                   {nom_mode_depot(n.m_mode_depot), nom_mode_depot(a.m_mode_depot)});
    ligne_audit_si(lignes, n.m_grille_standard != a.m_grille_standard, L::grille, IDS_AUDIT_GRILLE,
                   {nom_grille(n.m_grille_standard), nom_grille(a.m_grille_standard)});
    // A reader counts sectors from 1 while the tag keeps the array index: the first sector is
    // written as 1 and tagged 0.
    for (int s = 0; s < NOMBRE_VOLUMES_SECTEURS; ++s)
        ligne_audit_si(lignes, n.m_volumes_secteurs[s] != a.m_volumes_secteurs[s], L::volume_secteur,
                       IDS_AUDIT_VOLUME_SECTEUR,
                       {s + 1, nombre_audit(n.m_volumes_secteurs[s]), nombre_audit(a.m_volumes_secteurs[s])}, s);
    ligne_audit_si(lignes,
                   // the colony kind only names a customised medium
                   n.m_milieu != a.m_milieu || (n.m_milieu == MILIEU_PERSONNALISE &&
                                                n.m_type_milieu_personnalise != a.m_type_milieu_personnalise),
                   L::milieu, IDS_AUDIT_MILIEU,
                   {nom_milieu(n.m_milieu, n.m_type_milieu_personnalise),
                    nom_milieu(a.m_milieu, a.m_type_milieu_personnalise)});
    ligne_audit_si(lignes, n.m_type_marquage != a.m_type_marquage, L::type_marquage, IDS_AUDIT_TYPE_MARQUAGE,
                   {nom_marquage(n.m_type_marquage), nom_marquage(a.m_type_marquage)});
    ligne_audit_si(lignes, n.m_couleur_marquage != a.m_couleur_marquage, L::couleur_marquage,
                   IDS_AUDIT_COULEUR_MARQUAGE,
                   {nom_couleur_marquage(n.m_couleur_marquage), nom_couleur_marquage(a.m_couleur_marquage)});
    // Stops before the excluded colour, whose entry has a flag of its own and is handled after the
    // loop.
    for (int i = 0; i < INDICE_COULEUR_EXCLUE; ++i) {
        const CClasse_couleur& cn = n.m_classes[i];
        const CClasse_couleur& ca = a.m_classes[i];
        const COLORREF vn = cn.m_couleur, va = ca.m_couleur;
        // Captures the loop's index, so each line of a class is tagged with its entry.
        const auto classe = [&](int id, std::initializer_list<FormatArg> args) {
            lignes.push_back({ligne(id, args), L::classe, i});
        };
        // The three branches exclude each other: an entry that appears or disappears gives that
        // one line and no colour change beside it.
        if (cn.m_presente && !ca.m_presente)
            classe(IDS_AUDIT_AJOUT_COULEUR, {cn.m_nom, r(vn), g(vn), b(vn)});
        else if (!cn.m_presente && ca.m_presente)
            classe(IDS_AUDIT_RETRAIT_COULEUR, {ca.m_nom, r(va), g(va), b(va)});
        else if (vn != va)
            classe(IDS_AUDIT_CHANGE_COULEUR, {cn.m_nom, r(vn), g(vn), b(vn), r(va), g(va), b(va)});
        // Tested apart from the colour, so a class recoloured and renamed in one edit gives two
        // lines. Both flags are required, because the line of an added or removed class already
        // carries its name.
        if (cn.m_presente && ca.m_presente && cn.m_nom != ca.m_nom)
            classe(IDS_AUDIT_RENOMME_COULEUR, {cn.m_nom, ca.m_nom});
    }
    if (n.m_couleur_exclue != a.m_couleur_exclue) {
        // The colour is read from the set that has the exclusion on: the new one when it was
        // added, the earlier copy when it was removed.
        const COLORREF v = (n.m_couleur_exclue ? n : a).m_classes[INDICE_COULEUR_EXCLUE].m_couleur;
        lignes.push_back(
            {ligne(n.m_couleur_exclue ? IDS_AUDIT_AJOUT_EXCLUE : IDS_AUDIT_RETRAIT_EXCLUE, {r(v), g(v), b(v)}),
             L::couleur_exclue});
    }
    ligne_audit_si(lignes, n.m_sensibilite_couleur != a.m_sensibilite_couleur, L::sensibilite_couleur,
                   IDS_AUDIT_SENSIBILITE_COULEUR, {n.m_sensibilite_couleur, a.m_sensibilite_couleur});
    lignes_audit_eclairage(lignes, L::eclairage, n.m_eclairage_haut, a.m_eclairage_haut, n.m_eclairage_bas,
                           a.m_eclairage_bas, n.m_fond, a.m_fond);
    return lignes;
}

CString ligne_creation_parametre(const Cparametre& nouveau)
{
    return ligne_audit_creation(nouveau.m_nom);
}
