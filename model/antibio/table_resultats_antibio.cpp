/*
 * Turns a list of samples into a grid of texts and figures, then into tab-separated text for
 * copying. construit_table_resultats_antibio picks the titles by mode, which fixes the column
 * count, and fills one row per sample; the multi-line mode adds a row under it for each placed
 * disc. Each row keeps the index of its sample, and lignes_zones maps a sample and disc to its
 * row, so a selection can be traced both ways. The zone functions make the cell texts from the
 * record's parallel per-disc arrays, and effet_marque decides which remark suffixes and footnotes
 * go with them.
 */
#include "model/antibio/table_resultats_antibio.h"

#include "model/antibio/corrections_antibio.h"

#include "model/antibio/export_resultats_antibio.h"
#include "model/antibio/cellules_tableur_antibio.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/cellule_csv.h"
#include "model/echantillons/drapeaux_disque.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <optional>

namespace {

// The count comes from the record, so it is clamped before it bounds loops over the per-disc
// arrays or sizes the columns. A negative count gives 0.
int nombre_antibiotiques(const CEchantillon_antibio& e)
{
    return std::clamp(e.m_parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
}

// Zones the sample shows: those below its number of discs found.
int zones_trouvees(const CEchantillon_antibio& e) { return std::clamp(e.m_nombre_zones, 0, nombre_antibiotiques(e)); }

// A breakpoint of 0 means none is set and shows as dashes.
CString seuil(int valeur) { return valeur == 0 ? CString(u"--") : CString::Formatted(u"%d", valeur); }

// The cell shows a figure: its text with '.', and the figure.
void pose(LigneResultatAntibio& l, int colonne, const ChiffreResultat& chiffre)
{
    l.textes[static_cast<size_t>(colonne)] = texte_chiffre(chiffre, u".");
    l.chiffres[static_cast<size_t>(colonne)] = chiffre;
}

// A date or time text of the grid and, when it reads as one, its serial
// value (a workbook's dates are numbers).
void pose_date(LigneResultatAntibio& l, int colonne, const CString& texte)
{
    l.textes[static_cast<size_t>(colonne)] = texte;
    // A text that does not read as a date stays in the cell as it is, and the figure keeps its
    // default.
    if (const std::optional<double> serie = lit_date_tableur(texte, load_string(IDS_FORMAT_DATE)))
        l.chiffres[static_cast<size_t>(colonne)] = {ChiffreResultat::Genre::date, *serie, u"", false};
}
void pose_heure(LigneResultatAntibio& l, int colonne, const CString& texte)
{
    l.textes[static_cast<size_t>(colonne)] = texte;
    if (const std::optional<double> serie = lit_heure_tableur(texte))
        l.chiffres[static_cast<size_t>(colonne)] = {ChiffreResultat::Genre::heure, *serie, u"", false};
}

// The last history entry names who validated and when; without one, the
// sample's own date and time.
void ecrit_fin(LigneResultatAntibio& l, int premiere, const CEchantillon_antibio& e)
{
    // Fills six consecutive columns from premiere, so the caller's row must already be sized to
    // hold them. Without history the sixth, the user, stays empty.
    std::vector<CString>& t = l.textes;
    t[premiere] = e.m_parametre.m_nom;
    t[premiere + 1] = texte_norme(e);
    t[premiere + 2] = commentaire_affiche_antibio(e);
    if (e.m_historique.empty()) {
        pose_date(l, premiere + 3, e.m_date_analyse);
        pose_heure(l, premiere + 4, e.m_heure_analyse);
    }
    else {
        const CEntree_historique& h = e.m_historique.back();
        pose_date(l, premiere + 3, h.m_date);
        pose_heure(l, premiere + 4, h.m_heure);
        t[premiere + 5] = h.m_utilisateur;
    }
}

} // namespace

int nombre_colonnes_details_antibio(int antibiotiques)
{
    // The 2 is for sample number and organism, the 3 for name, diameter and category. Three
    // antibiotics give 2 + 9 = 11 columns before the closing ones.
    return 2 + 3 * std::clamp(antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX) + NB_COLONNES_FIN_ANTIBIO;
}

// Gives the suffix to print and the footnotes it calls for, from remark m and category c. A "^"
// counts only in category 1 and a "!" in every category but 0, while "*" and "b" always count. So
// "*^" prints whole with both notes in category 1, but as "*" with the star note alone in category
// 2.
EffetMarque effet_marque(const CString& m, int c)
{
    const bool pas_r = c != 0, intermediaire = c == 1;
    if (m == u"!")
        return pas_r ? EffetMarque{u"!", NOTE_EXCLAMATION} : EffetMarque{};
    if (m == u"^")
        return intermediaire ? EffetMarque{u"^", NOTE_CIRCONFLEXE} : EffetMarque{};
    if (m == u"*^")
        return intermediaire ? EffetMarque{u"*^", NOTE_ETOILE | NOTE_CIRCONFLEXE} : EffetMarque{u"*", NOTE_ETOILE};
    if (m == u"*!")
        return pas_r ? EffetMarque{u"*!", NOTE_ETOILE | NOTE_EXCLAMATION} : EffetMarque{u"*", NOTE_ETOILE};
    // "sdd" is not printed as such: it shares the star and its note.
    if (m == u"*" || m == u"sdd")
        return {u"*", NOTE_ETOILE};
    if (m == u"b")
        return {u"b", NOTE_B};
    if (m == u"*b")
        return {u"*b", NOTE_ETOILE | NOTE_B};
    if (m == u"^b")
        return intermediaire ? EffetMarque{u"^b", NOTE_B | NOTE_CIRCONFLEXE} : EffetMarque{u"b", NOTE_B};
    if (m == u"*^b")
        return intermediaire ? EffetMarque{u"*^b", NOTE_ETOILE | NOTE_B | NOTE_CIRCONFLEXE}
                             : EffetMarque{u"*b", NOTE_ETOILE | NOTE_B};
    // An empty or unknown remark adds no suffix and no note.
    return {};
}

const CString& LigneResultatAntibio::texte(int colonne) const
{
    // A static empty text lets the function return a reference even for a column outside the row;
    // -1 is accepted and reads as empty.
    static const CString vide;
    return colonne >= 0 && colonne < static_cast<int>(textes.size()) ? textes[colonne] : vide;
}

const ChiffreResultat& LigneResultatAntibio::chiffre(int colonne) const
{
    static const ChiffreResultat aucun;
    return colonne >= 0 && colonne < static_cast<int>(chiffres.size()) ? chiffres[colonne] : aucun;
}

int TableResultatsAntibio::ligne_echantillon(long indice) const
{
    // A sample's own row is added before its zone rows, which carry the same index, so the first
    // match is the sample row. The search relies on that order.
    for (size_t i = 0; i < lignes.size(); ++i)
        if (lignes[i].donnee == indice)
            return static_cast<int>(i);
    return -1;
}

int TableResultatsAntibio::ligne_zone(long indice, int zone) const
{
    // Gives -1 where no zone row was built: a deleted sample, an unplaced disc, or a mode without
    // zone rows.
    const auto it = lignes_zones.find({indice, zone});
    return it == lignes_zones.end() ? -1 : it->second;
}

bool zone_interpretee(const CEchantillon_antibio& e, int z) { return e.m_disques[z].drapeaux[DISQUE_INTERPRETE] != 0; }

ChiffreResultat chiffre_diametre_zone(const CEchantillon_antibio& e, int z)
{
    // The record stores radii: 9.25 is shown as 18.5. The retained diameter below starts from the
    // same doubled radius but is made a whole number by diametre_entier.
    return chiffre_simple(2 * e.m_rayons_zones[z], u"%.1f");
}

ChiffreResultat chiffre_diametre_retenu(const CEchantillon_antibio& e, int z)
{
    return {ChiffreResultat::Genre::entier, static_cast<double>(diametre_entier(2 * e.m_rayons_zones[z])), u"%d", false};
}

CString texte_diametre_zone(const CEchantillon_antibio& e, int z) { return texte_chiffre(chiffre_diametre_zone(e, z), u"."); }

CString texte_diametre_retenu(const CEchantillon_antibio& e, int z)
{
    return texte_chiffre(chiffre_diametre_retenu(e, z), u".");
}

CString texte_seuils_zone(const CEchantillon_antibio& e, int z)
{
    // Low and high breakpoints of 0 and 18 give "-- / 18", followed by the suffix the remark earns
    // in the disc's category.
    return seuil(e.m_seuils_bas[z]) + u" / " + seuil(e.m_seuils_haut[z]) +
           effet_marque(e.m_remarques[z], e.m_disques[z].categorie).suffixe;
}

CString texte_incertitude_zone(const CEchantillon_antibio& e, int z)
{
    // The cell is blank only when both bounds are 0. A single 0 is printed as a number, as in "0 /
    // 17", unlike the dashes used for the breakpoints.
    if (e.m_seuils_bas_2[z] == 0 && e.m_seuils_haut_2[z] == 0)
        return {};
    return CString::Formatted(u"%d / %d", e.m_seuils_bas_2[z], e.m_seuils_haut_2[z]);
}

CString texte_auto_manuel(const CEchantillon_antibio& e, int z)
{
    return load_string(e.m_disques[z].drapeaux[DISQUE_ZONE_EDITEE] ? IDS_ZONE_MANUELLE : IDS_ZONE_AUTO);
}

CString texte_norme(const CEchantillon_antibio& e) { return e.m_norme + e.m_libelle_regles; }

unsigned notes_echantillon(const CEchantillon_antibio& e)
{
    // Each footnote is a bit, so a note called for by several discs is set once. Discs that are
    // not interpreted call for none.
    unsigned notes = 0;
    for (int z = 0; z < zones_trouvees(e); ++z)
        if (zone_interpretee(e, z))
            notes |= effet_marque(e.m_remarques[z], e.m_disques[z].categorie).notes;
    return notes;
}

std::vector<CString> titres_multilignes_antibio()
{
    // The order must follow the COL_ constants, since titles and cells are both reached through
    // them. Too short a list would still compile, its last ids being 0.
    static constexpr int ids[NB_COLONNES_MULTILIGNES_ANTIBIO] = {
        IDS_NUMERO_ECHANTILLON, IDS_RAPPORT_BACTERIE, IDS_COLONNE_ANTIBIOTIQUE, IDS_COLONNE_DIAMETRE_CALCULE,
        IDS_COLONNE_DIAMETRE_RETENU, IDS_COLONNE_CATEGORIE, IDS_RAPPORT_MIN_MAX, IDS_COLONNE_ATU_ZIT,
        IDS_COLONNE_PARAMETRES, IDS_RAPPORT_NORME, IDS_COLONNE_COMMENTAIRE, IDS_COLONNE_DATE,
        IDS_COLONNE_HEURE, IDS_RAPPORT_VALIDE_PAR};
    std::vector<CString> t;
    for (int id : ids)
        t.push_back(load_string(id));
    return t;
}

std::vector<CString> titres_details_antibio(int antibiotiques)
{
    const std::vector<CString> m = titres_multilignes_antibio();
    std::vector<CString> t{m[COL_NUMERO], m[COL_BACTERIE]};
    const CString antibiotique = load_string(IDS_RAPPORT_ANTIBIOTIQUE_N);
    const CString diametre = load_string(IDS_COLONNE_DIAMETRE_N);
    // Antibiotics are numbered from 1 in the titles but from 0 in the record: disc 0 has columns 2
    // to 4, disc 1 columns 5 to 7. The category title carries no number.
    for (int k = 1; k <= std::clamp(antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX); ++k) {
        t.push_back(format_message(antibiotique, {k}));
        t.push_back(format_message(diametre, {k}));
        t.push_back(m[COL_CATEGORIE]);
    }
    for (int c = COL_PARAMETRES; c <= COL_VALIDE_PAR; ++c)
        t.push_back(m[c]);
    return t;
}

TableResultatsAntibio construit_table_resultats_antibio(
    const std::vector<std::unique_ptr<CEchantillon_antibio>>& echantillons, int mode)
{
    // The pointers are borrowed for the call only; the rows refer to samples by index, so the
    // list's order must not change while the table is in use.
    std::vector<const CEchantillon_antibio*> liste;
    for (const auto& e : echantillons)
        liste.push_back(e.get());
    return construit_table_resultats_antibio(liste, mode);
}

TableResultatsAntibio construit_table_resultats_antibio(const std::vector<const CEchantillon_antibio*>& echantillons,
                                                        int mode)
{
    TableResultatsAntibio table;
    table.mode = mode;
    if (mode == MODE_DETAILS) {
        int k = 0;
        // The widest sample sets the columns for all, so the column of any zone shown, being below
        // its own sample's count, exists in every row.
        for (const auto& e : echantillons)
            k = std::max(k, nombre_antibiotiques(*e));
        table.titres = titres_details_antibio(k);
    }
    else
        table.titres = titres_multilignes_antibio();
    table.nombre_colonnes = static_cast<int>(table.titres.size());
    const int n = table.nombre_colonnes;
    // An estimate of eight rows a sample in multi-line mode, not a limit: more rows make the
    // vector grow.
    table.lignes.reserve(echantillons.size() * (mode == MODE_MULTILIGNES ? 8 : 1));

    for (size_t indice = 0; indice < echantillons.size(); ++indice) {
        const CEchantillon_antibio& e = *echantillons[indice];
        LigneResultatAntibio& l = table.lignes.emplace_back();
        l.textes.resize(static_cast<size_t>(n));
        l.chiffres.resize(static_cast<size_t>(n));
        l.donnee = static_cast<long>(indice);
        l.supprime = e.m_supprime;
        if (e.m_supprime)
            l.image = {ImageResultat::FIXE, IMAGE_ANTIBIO_SUPPRIME};
        else if (!e.m_chemin_image.IsEmpty())
            l.image = {ImageResultat::VIGNETTE, static_cast<long>(indice)};
        l.textes[COL_NUMERO] = e.m_numero;
        // Icon mode needs only the number and picture; the other cells stay empty, though the row
        // has the full multi-line width.
        if (mode == MODE_ICONES)
            continue;
        l.textes[COL_BACTERIE] = e.m_parametre.m_bacterie;
        if (e.m_supprime)
            l.fond = FOND_ANTIBIO_SUPPRIME;
        else if (mode == MODE_MULTILIGNES)
            l.fond = FOND_ANTIBIO_ECHANTILLON;

        if (mode == MODE_DETAILS) {
            for (int z = 0; z < zones_trouvees(e); ++z) {
                if (e.m_disques[z].x < 2)
                    continue;
                // A disc not yet interpreted still shows its measured diameter, but no name or
                // category.
                if (zone_interpretee(e, z)) {
                    l.textes[static_cast<size_t>(colonne_antibiotique_details(z))] = e.m_noms_antibiotiques[z];
                    l.textes[static_cast<size_t>(colonne_categorie_details(z))] = e.m_interpretations[z];
                }
                pose(l, colonne_diametre_details(z), chiffre_diametre_zone(e, z));
            }
            // Counted from the right edge, because the number of antibiotic columns varies with
            // the list.
            ecrit_fin(l, n - NB_COLONNES_FIN_ANTIBIO, e);
            continue;
        }
        ecrit_fin(l, COL_PARAMETRES, e);
        // A deleted sample keeps its own row with the closing columns but gets no zone rows.
        if (e.m_supprime)
            continue;
        for (int z = 0; z < zones_trouvees(e); ++z) {
            if (e.m_disques[z].x <= 1)
                continue;
            // The size before the row is added is the index it will have: the first disc of the
            // first sample gets row 1, after the sample row 0.
            table.lignes_zones[{static_cast<long>(indice), z}] = static_cast<int>(table.lignes.size());
            // Adding a row may move the others in memory, so l must not be used from here on. The
            // sample row is complete by then.
            LigneResultatAntibio& lz = table.lignes.emplace_back();
            lz.textes.resize(static_cast<size_t>(n));
            lz.chiffres.resize(static_cast<size_t>(n));
            lz.donnee = static_cast<long>(indice);
            lz.zone = z;
            lz.image = {ImageResultat::FIXE, -1};
            pose(lz, COL_DIAMETRE, chiffre_diametre_zone(e, z));
            pose(lz, COL_RETENU, chiffre_diametre_retenu(e, z));
            lz.textes[COL_COMMENTAIRE] = texte_auto_manuel(e, z);
            if (zone_interpretee(e, z)) {
                lz.textes[COL_ANTIBIOTIQUE] = e.m_noms_antibiotiques[z];
                lz.textes[COL_CATEGORIE] = e.m_interpretations[z];
                lz.textes[COL_SEUILS] = texte_seuils_zone(e, z);
                lz.textes[COL_INCERTITUDE] = texte_incertitude_zone(e, z);
                // Notes are gathered from the zone rows that show a suffix, so they stay unset in
                // the other modes.
                table.notes |= effet_marque(e.m_remarques[z], e.m_disques[z].categorie).notes;
            }
        }
    }
    return table;
}

CString texte_copie_resultats_antibio(const TableResultatsAntibio& table, const Locale& locale)
{
    CString texte;
    const int n = table.nombre_colonnes;
    // Titles are separated by tabs and followed by an empty line; in the rows below, every cell,
    // the last included, is followed by a tab.
    for (int c = 0; c < n; ++c)
        texte += table.titres[static_cast<size_t>(c)] + (c + 1 < n ? u"\t" : u"\r\n\r\n");
    for (const LigneResultatAntibio& l : table.lignes) {
        // A deleted sample leaves an empty line in its place, without any of its values.
        if (l.supprime) {
            texte += u"\r\n";
            continue;
        }
        for (int c = 0; c < n; ++c) {
            CString cellule = texte_affiche_resultats_antibio(l, c, locale);
            const bool plage = table.mode == MODE_MULTILIGNES && (c == COL_SEUILS || c == COL_INCERTITUDE);
            // A line break inside the comment would split the row in two when pasted.
            if (c == table.colonne_commentaire())
                cellule.Replace(u"\r\n", u" ");
            if (plage) {
                // Texts the program makes from two integers: never a formula.
                if (!cellule.IsEmpty())
                    cellule += u".";
            }
            else
                cellule = protege_formule_csv(cellule);
            texte += cellule + u"\t";
        }
        texte += u"\r\n";
    }
    return texte;
}
