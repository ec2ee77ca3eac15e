/*
 * Turns the differences between two states of a parameter set into the text of audit lines. A
 * value gets its name from a table of string ids, that name goes as an argument into a format
 * string loaded from the resources, and the result joins the caller's list only when the value
 * changed.
 */
#include "model/reglages/audit_parametres.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

namespace {

CString nom_eclairage(int allume)
{
    return nom_table(allume, {{0, IDS_ECLAIRAGE_ETEINT}, {1, IDS_ECLAIRAGE_ALLUME}});
}

CString nom_fond(int blanc)
{
    return nom_table(blanc, {{0, IDS_FOND_SOMBRE}, {1, IDS_FOND_BLANC_AUDIT}});
}

}  // namespace

// The search stops at the first match, so a repeated value would keep its first string. With the
// lighting table, 1 gives the string of IDS_ECLAIRAGE_ALLUME and 2, which has no pair, gives "2".
CString nom_table(int valeur, std::initializer_list<std::pair<int, int>> table)
{
    for (const auto& [v, id] : table)
        if (v == valeur)
            return load_string(id);
    return CString::Formatted(u"%d", valeur);
}

CString ligne_audit(int id, std::initializer_list<FormatArg> args)
{
    return format_message(load_string(id), args);
}

void ligne_audit_si(std::vector<LigneDecrite>& lignes, bool change, std::uint64_t genres, int id,
                    std::initializer_list<FormatArg> args, int entree)
{
    // The caller has already built args by now, so names are looked up even when no line is added.
    if (change)
        lignes.push_back({ligne_audit(id, args), genres, entree});
}

CString entete_audit_parametre(const CString& nom_courant)
{
    return ligne_audit(IDS_AUDIT_MODIF_PARAMETRE, {nom_courant});
}

void lignes_audit_eclairage(std::vector<LigneDecrite>& lignes, std::uint64_t genres, int haut, int haut_avant, int bas,
                            int bas_avant, int fond, int fond_avant)
{
    ligne_audit_si(lignes, haut != haut_avant, genres, IDS_AUDIT_ECLAIRAGE_HAUT,
                   {nom_eclairage(haut), nom_eclairage(haut_avant)});
    ligne_audit_si(lignes, bas != bas_avant, genres, IDS_AUDIT_ECLAIRAGE_BAS,
                   {nom_eclairage(bas), nom_eclairage(bas_avant)});
    ligne_audit_si(lignes, fond != fond_avant, genres, IDS_AUDIT_FOND, {nom_fond(fond), nom_fond(fond_avant)});
}

CString ligne_audit_creation(const CString& nom)
{
    return ligne_audit(IDS_AUDIT_CREATION_PARAMETRE, {nom});
}
